#include "road/MapController.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "road/MapPool.h"
#include "road/ObjectPool.h"
#include "run/GameManager.h"
#include "run/Player.h"
#include "run/RunServices.h"

namespace lr::road {

namespace {

// The game's level design: every spawn layout, nearest row first, in registration order.
// Lane grids (width 3) address the lanes; widths 6 and 12 draw coin shapes across them.
struct PatternEntry {
    std::vector<Pattern> MapController::*list;
    ObjectPool* MapController::*pool;
    float width;
    const char* grid;
};

const PatternEntry kPatterns[] = {
    {&MapController::coinPatterns, &MapController::coinsPool, 3, R"(
        100
        000
        100
        000
        100
        000
        100
        000
        000
        000
        000)"},
    {&MapController::coinPatterns, &MapController::coinsPool, 3, R"(
        010
        000
        010
        000
        010
        000
        010
        000
        000
        000
        000)"},
    {&MapController::coinPatterns, &MapController::coinsPool, 3, R"(
        001
        000
        001
        000
        001
        000
        001
        000
        000
        000
        000)"},
    {&MapController::coinPatterns, &MapController::coinsPool, 12, R"(
        110000000000
        000000000000
        110000000000
        000000000000
        110000000000
        000000000000
        000000000000
        000000000000
        000000000000)"},
    {&MapController::coinPatterns, &MapController::coinsPool, 12, R"(
        000001100000
        000000000000
        000001100000
        000000000000
        000001100000
        000000000000
        000000000000
        000000000000
        000000000000)"},
    {&MapController::coinPatterns, &MapController::coinsPool, 12, R"(
        000000000011
        000000000000
        000000000011
        000000000000
        000000000011
        000000000000
        000000000000
        000000000000
        000000000000)"},
    {&MapController::coinPatterns, &MapController::coinsPool, 6, R"(
        000000
        000000
        001111
        001001
        001001
        001001
        001111
        000000
        000000
        000000
        000000)"},
    {&MapController::coinPatterns, &MapController::coinsPool, 6, R"(
        000000
        000000
        111100
        100100
        100100
        100100
        111100
        000000
        000000
        000000
        000000)"},
    {&MapController::specialCoinPatterns, &MapController::coinsPool, 12, R"(
        000000000000
        000000000000
        000000000000
        110001100011
        110001100011
        110001100011
        110001100011
        110001100011
        110001100011
        110001100011
        110001100011
        000000000000
        000000000000
        000000000000)"},
    {&MapController::specialCoinPatterns, &MapController::coinsPool, 12, R"(
        000001000000
        000001000000
        000010000000
        000010000000
        001000000000
        001000000000
        100000000000
        100000000000
        100000000000
        100000000000
        001000000000
        001000000000
        000010000000
        000010000000
        000001000000
        000001000000)"},
    {&MapController::specialCoinPatterns, &MapController::coinsPool, 12, R"(
        000000100000
        000000100000
        000000010000
        000000010000
        000000000100
        000000000100
        000000000001
        000000000001
        000000000001
        000000000001
        000000000100
        000000000100
        000000010000
        000000010000
        000000100000
        000000100000)"},
    {&MapController::specialCoinPatterns, &MapController::coinsPool, 3, R"(
        001
        001
        001
        001
        001
        001
        001
        000
        010
        010
        010
        010
        010
        010
        010
        000
        100
        100
        100
        100
        100
        100
        100
        000
        000
        000
        000)"},
    {&MapController::specialCoinPatterns, &MapController::coinsPool, 3, R"(
        100
        100
        100
        100
        100
        100
        100
        000
        010
        010
        010
        010
        010
        010
        010
        000
        001
        001
        001
        001
        001
        001
        001
        000
        000
        000)"},
    {&MapController::enemyPatterns, &MapController::enemiesPool, 3, R"(
        010
        000
        000
        000)"},
    {&MapController::enemyPatterns, &MapController::enemiesPool, 3, R"(
        000
        000
        000
        000
        000
        101
        000
        000
        000
        000
        000
        000)"},
    {&MapController::enemyPatterns, &MapController::enemiesPool, 3, R"(
        000
        001
        000
        001)"},
    {&MapController::enemyPatterns, &MapController::enemiesPool, 3, R"(
        000
        000
        100
        000
        000)"},
    {&MapController::conePatterns, &MapController::conesPool, 3, R"(
        000
        100
        000)"},
    {&MapController::conePatterns, &MapController::conesPool, 3, R"(
        000
        010
        000)"},
    {&MapController::conePatterns, &MapController::conesPool, 3, R"(
        000
        001
        000)"},
    {&MapController::conePatterns, &MapController::conesPool, 3, R"(
        000
        101
        000)"},
    {&MapController::conePatterns, &MapController::conesPool, 3, R"(
        000
        110
        000)"},
    {&MapController::conePatterns, &MapController::conesPool, 3, R"(
        000
        011
        000)"},
    {&MapController::boostPatterns, &MapController::boostsPool, 3, R"(
        000
        000
        000
        000
        100
        000
        000
        000
        000)"},
    {&MapController::boostPatterns, &MapController::boostsPool, 3, R"(
        000
        000
        000
        000
        010
        000
        000
        000
        000)"},
    {&MapController::boostPatterns, &MapController::boostsPool, 3, R"(
        000
        000
        000
        000
        001
        000
        000
        000
        000)"},
    {&MapController::sapphireGemPatterns, &MapController::sapphireGemPool, 3, R"(
        000
        000
        000
        000
        000
        001
        000
        000
        000
        000
        000)"},
    {&MapController::sapphireGemPatterns, &MapController::sapphireGemPool, 3, R"(
        000
        000
        000
        000
        000
        010
        000
        000
        000
        000
        000)"},
    {&MapController::sapphireGemPatterns, &MapController::sapphireGemPool, 3, R"(
        000
        000
        000
        000
        000
        100
        000
        000
        000
        000
        000)"},
};

}  // namespace

void MapController::OnCreate() {
    if (!run::ConeMissionOpen()) coneChance = 0;
    sapphireGemChance = sapphireGemChance * run::UpgradeValue(3);
    coinChance = coinChance * run::UpgradeValue(4);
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
    for (const PatternEntry& entry : kPatterns) {
        Pattern(entry.grid, this->*entry.pool, this->*entry.list, entry.width);
        (this->*entry.list).back().number = ++number;
    }
    placedBy.reserve(256);
}

int MapController::PatternOf(const platform::SceneObject& placed) const {
    const auto it = placedBy.find(&placed);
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
    auto& random = world().random;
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
        placedBy[placed] = chosen.number;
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
