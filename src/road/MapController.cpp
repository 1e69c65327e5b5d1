#include "road/MapController.h"

#include <algorithm>

#include "history/DailyRoad.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "road/MapPool.h"
#include "road/ObjectPool.h"
#include "run/GameManager.h"
#include "run/Player.h"
#include "run/RunServices.h"

namespace lr::road {

namespace {

// Each list draws its objects from one pool.
struct ListSlot {
    std::vector<Pattern> MapController::*list;
    ObjectPool* MapController::*pool;
};

ListSlot SlotOf(PatternList list) {
    switch (list) {
        case PatternList::Coin:
            return {&MapController::coinPatterns, &MapController::coinsPool};
        case PatternList::SpecialCoin:
            return {&MapController::specialCoinPatterns, &MapController::coinsPool};
        case PatternList::Enemy:
            return {&MapController::enemyPatterns, &MapController::enemiesPool};
        case PatternList::Cone:
            return {&MapController::conePatterns, &MapController::conesPool};
        case PatternList::Boost:
            return {&MapController::boostPatterns, &MapController::boostsPool};
        case PatternList::SapphireGem:
            return {&MapController::sapphireGemPatterns, &MapController::sapphireGemPool};
    }
    return {&MapController::coinPatterns, &MapController::coinsPool};
}

}  // namespace

void MapController::OnCreate() {
    if (!run::ConeMissionOpen()) coneChance = 0;
    sapphireGemChance = sapphireGemChance * run::UpgradeValue(profile::UpgradeId::GemMagnet);
    coinChance = coinChance * run::UpgradeValue(profile::UpgradeId::CoinMagnet);
}

void MapController::OnStart() {
    originalEnemyChance = enemyChance;
    originalCoinChance = coinChance;
    originalSapphireChance = sapphireGemChance;
    originalBoostChance = boostChance;
    originalConeChance = coneChance;
    RegisterPatterns();
}

void MapController::RegisterPatterns() {
    int number = 0;
    for (const SpawnGrid& grid : spawnGrids) {
        const ListSlot slot = SlotOf(grid.list);
        Pattern(grid.grid, this->*slot.pool, this->*slot.list, grid.width);
        (this->*slot.list).back().number = ++number;
    }
    placedBy.reserve(256);
}

int MapController::PatternOf(const platform::SceneObject& placed) const {
    const auto it = std::find_if(placedBy.begin(), placedBy.end(),
                                 [&](const auto& entry) { return entry.first == &placed; });
    return it == placedBy.end() ? 0 : it->second;
}

void MapController::OnUpdate() {
    if (playerComponent && !playerComponent->isDead) MapUpdate();
}

void MapController::ResetChances() {
    sapphireGemChance = originalSapphireChance;
    coinChance = originalCoinChance;
    enemyChance = originalEnemyChance;
    boostChance = originalBoostChance;
    coneChance = originalConeChance;
}

void MapController::SilenceChances() {
    enemyChance = 0;
    coinChance = 0;
    boostChance = 0;
    sapphireGemChance = 0;
    coneChance = 0;
}

void MapController::ClearHazards() {
    for (ObjectPool* pool : {enemiesPool, boostsPool, conesPool})
        if (pool) pool->DisableAllObjects();
}

void MapController::MapUpdate() {
    const float z = player->transform.position().z;
    ObjectStep(z);
    RoadStep(z);
}

float MapController::RowStep() const {
    return itemOffset + (playerComponent->actualSpeed - playerComponent->additionalSpeed) / 100.0f;
}

void MapController::ObjectStep(float z) {
    if (!(objectsDistanceCounter - z < static_cast<float>(maxDistanceInstancing))) return;
    platform::Random& random = history::RoadRandom(world());
    const float roll = random.Range(0.0f, 100.0f);

    const std::vector<Pattern>* list = nullptr;
    float threshold = coinChance;
    if (roll <= threshold) {
        const int k = random.Range(0, 100);
        list = specialCoinChance >= static_cast<float>(k) ? &specialCoinPatterns : &coinPatterns;
    } else if (roll <= (threshold += coneChance)) {
        list = &conePatterns;
    } else if (roll <= (threshold += enemyChance)) {
        list = &enemyPatterns;
    } else if (roll <= (threshold += boostChance)) {
        list = &boostPatterns;
    } else if (roll <= (threshold += sapphireGemChance)) {
        list = &sapphireGemPatterns;
    }
    if (!list || list->empty()) {
        objectsDistanceCounter += 6;
        return;
    }
    const int index = random.Range(0, static_cast<int>(list->size()));
    PlacePattern((*list)[static_cast<std::size_t>(index)]);
}

void MapController::PlacePattern(const Pattern& chosen) {
    const int width = chosen.Width();
    if (width <= 0) return;
    for (std::size_t i = 0; i < chosen.pattern.size(); ++i) {
        const int column = static_cast<int>(i % static_cast<std::size_t>(width));
        if (column == 0) objectsDistanceCounter += RowStep();
        if (chosen.pattern[i] != 1 || !chosen.collectablePool) continue;
        ObjectPool& pool = *chosen.collectablePool;
        platform::SceneObject* placed = pool.GetInactiveFromPool();
        if (!placed) continue;
        pool.ResetObject(*placed);
        const auto known = std::find_if(placedBy.begin(), placedBy.end(),
                                        [&](const auto& entry) { return entry.first == placed; });
        if (known != placedBy.end())
            known->second = chosen.number;
        else
            placedBy.emplace_back(placed, chosen.number);
        placed->transform.SetPosition(
            {Pattern::ColumnX(chosen.factor, column), pool.templateHeight, objectsDistanceCounter});
    }
}

void MapController::RoadStep(float z) {
    if (!(100.0f * static_cast<float>(mapDistanceCounter) - z < static_cast<float>(maxDistanceInstancing)))
        return;
    const bool noWalls = gameManager && gameManager->gameSection == run::GameSection::Missiles;
    platform::SceneObject* segment = mapPool ? mapPool->GetResetedObject(noWalls) : nullptr;
    if (segment)
        segment->transform.SetPosition({0.0f, 0.0f, 100.0f * static_cast<float>(mapDistanceCounter)});
    mapDistanceCounter += 1;
}

}  // namespace lr::road
