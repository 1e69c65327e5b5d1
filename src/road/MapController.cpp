/*
 * Lays the road and its objects ahead of the car and measures whether the traffic leaves a way
 * through. On each update of a living player, ObjectStep rolls for at most one pattern, RoadStep
 * adds at most one segment, and JudgeStretches then rates the traffic the car is about to meet.
 * Two counters hold how far objects and segments have been laid, and both only move forward.
 * PlacePattern therefore fills the traffic list in order of z, which the search in FairGap and the
 * stretch walk in JudgeStretches depend on.
 */
#include "road/MapController.h"

#include <algorithm>
#include <cmath>

#include "audio/PlayerSettings.h"
#include "history/DailyRoad.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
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

// Gives member pointers instead of addresses, so the caller applies them to its own controller
// with this->*. Both coin lists name coinsPool and so share its supply of objects.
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
    // The player's traffic level: fewer rolls land on traffic, and the road between stays
    // empty. Read as the run starts, like everything else its replay starts from.
    if (world().store)
        enemyChance = enemyChance * static_cast<float>(settings::Traffic(*world().store)) / 100.0f;
}

void MapController::OnStart() {
    // Taken after OnCreate has applied the upgrades and the traffic level, so ResetChances brings
    // back the adjusted chances and not the authored ones.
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
        // The temporary is built for its effect on the list it is handed: the next line numbers
        // back(), so construction has to append the pattern. Numbers run from 1 across all the
        // lists in the order of spawnGrids, and that order also decides which pattern a drawn
        // index picks.
        Pattern(grid.grid, this->*slot.pool, this->*slot.list, grid.width);
        (this->*slot.list).back().number = ++number;
    }
    placedBy.reserve(256);
    traffic.reserve(1024);
    boostsAhead.reserve(16);
    trial.reserve(256);
    walls.reserve(64);
    room.Reserve();
}

// Compares addresses only. A reused object keeps a single entry, overwritten by PlacePattern, so
// the answer is its latest pattern; 0 means it was never placed, which is why numbering starts at
// 1.
int MapController::PatternOf(const platform::SceneObject& placed) const {
    const auto it = std::find_if(placedBy.begin(), placedBy.end(),
                                 [&](const auto& entry) { return entry.first == &placed; });
    return it == placedBy.end() ? 0 : it->second;
}

void MapController::OnUpdate() {
    if (playerComponent && !playerComponent->isDead) {
        MapUpdate();
        JudgeStretches(player->transform.position().z);
    }
}

void MapController::ResetChances() {
    sapphireGemChance = originalSapphireChance;
    coinChance = originalCoinChance;
    enemyChance = originalEnemyChance;
    boostChance = originalBoostChance;
    coneChance = originalConeChance;
}

// ObjectStep goes on rolling after this, and its counter keeps moving ahead of the car, so laying
// resumes at the far end once ResetChances runs.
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

// Rows spread out as the car gets faster, but additionalSpeed is left out. With an itemOffset of
// 8, an actualSpeed of 70 and an additionalSpeed of 20, the step is 8 + 50 / 100 = 8.5.
float MapController::RowStep() const {
    return itemOffset + (playerComponent->actualSpeed - playerComponent->additionalSpeed) / 100.0f;
}

void MapController::ObjectStep(float z) {
    if (!(objectsDistanceCounter - z < static_cast<float>(maxDistanceInstancing))) return;
    // The sequence of draws decides the road: an extra or missing draw here changes what the same
    // random sequence lays from then on.
    platform::Random& random = history::RoadRandom(world());
    const float roll = random.Range(0.0f, 100.0f);

    const std::vector<Pattern>* list = nullptr;
    // The chances are stacked as consecutive ranges of one roll. With coin 40, cone 5 and enemy
    // 30, a roll of 60 fails 40 and 45 and falls under 75, so traffic is chosen. Lowering one
    // chance moves the later ranges down without narrowing them, and what is left above the last
    // range lays nothing.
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
        // The counter must advance even when nothing is laid, or the empty spot would be rolled
        // again until something landed on it.
        objectsDistanceCounter += 6;
        return;
    }
    const int index = random.Range(0, static_cast<int>(list->size()));
    const Pattern& chosen = (*list)[static_cast<std::size_t>(index)];
    // Roads recorded before the mend keep their traffic where it was laid then.
    if (list == &enemyPatterns && history::RoadRule(world()) >= 2) objectsDistanceCounter += FairGap(chosen);
    PlacePattern(chosen);
}

// Filled on first use and kept. A failed attempt sets no flag, so the next call tries again. The
// first car in the pool stands for the size of all traffic.
bool MapController::ReadFairnessModel() {
    if (fairnessReady) return true;
    if (!player || !enemiesPool || enemiesPool->pool.empty()) return false;
    const auto* car = player->Get<platform::BoxCollider>();
    const auto* body = enemiesPool->pool.front()->GetInChildren<platform::BoxCollider>(true);
    if (!car || !body || laneChangeSeconds <= 0) return false;
    fairness.laneChangeSeconds = laneChangeSeconds;
    fairness.carHalfLength = 0.5f * car->size.z;
    fairness.carHalfWidth = 0.5f * car->size.x;
    fairness.trafficHalfLength = 0.5f * body->size.z;
    fairness.trafficHalfWidth = 0.5f * body->size.x;
    for (int lane = 0; lane < 3; ++lane)
        fairness.laneX[static_cast<std::size_t>(lane)] = Pattern::ColumnX(3, lane);
    fairnessReady = true;
    return true;
}

// An upper estimate of the car's speed on reaching z. It takes the longest travel time, because
// difficultySpeed adds speed per second, and counts each listed boost before z as collected.
float MapController::SpeedBound(float z) const {
    const run::Player& car = *playerComponent;
    const float carZ = player->transform.position().z;
    const float step = world().time.fixedDeltaTime;
    const float forwardCap = std::max(car.forwardSpeed, car.maxForwardSpeed);
    const float capped = forwardCap + car.difficultySpeedIncrease;
    // The latest the car can get to z: it never slows down while it drives, and its forward
    // speed grows by accelerationSpeed every physics step until it reaches its top.
    const float distance = std::max(0.0f, z - carZ);
    const float now = std::max(car.forwardSpeed + car.difficultySpeedIncrease, 0.1f);
    const float accel = step > 0 ? car.accelerationSpeed / step : 0.0f;
    float seconds = 0;
    if (accel <= 0 || now >= capped) {
        seconds = distance / now;
    } else {
        // With now 10, capped 30 and accel 2, the ramp lasts 10 s and covers 200. A distance of 75
        // lies inside it and takes (sqrt(400) - 10) / 2 = 5 s; a distance of 500 takes 10 + 300 /
        // 30 = 20 s.
        const float ramp = (capped - now) / accel;
        const float rampDistance = now * ramp + 0.5f * accel * ramp * ramp;
        seconds = distance <= rampDistance ? (std::sqrt(now * now + 2.0f * accel * distance) - now) / accel
                                           : ramp + (distance - rampDistance) / capped;
    }
    seconds = std::min(seconds, 600.0f);
    int boosts = 0;
    for (float b : boostsAhead) boosts += b < z ? 1 : 0;
    // A boosted car overshoots its top forward speed for one step by its acceleration.
    const float overshoot = car.accelerationSpeed + car.additionalAcceleration +
                            run::Player::kBoostAcceleration * static_cast<float>(boosts);
    return capped + car.difficultySpeed * seconds + car.additionalSpeed +
           run::Player::kBoostSpeed * static_cast<float>(boosts) + overshoot;
}

// Finds how much empty road to put before a traffic pattern so that it stays passable together
// with the traffic already laid. It tries gaps of 0, 1, 2 and so on against a copy in trial; the
// caller adds the result to the counter before PlacePattern lays the real cars.
float MapController::FairGap(const Pattern& chosen) {
    const int width = chosen.Width();
    if (width != 3 || !ReadFairnessModel()) return 0;
    const float carZ = player->transform.position().z;
    const float reach = fairness.ReachZ();
    // Traffic behind the car is past; the rest may still be joined into one stretch.
    auto recent = std::lower_bound(traffic.begin(), traffic.end(), carZ - reach,
                                   [](const Blocker& b, float z) { return b.z < z; });
    std::erase_if(boostsAhead, [&](float b) { return b < carZ - reach; });

    const float rowStep = RowStep();
    const float low = std::max(1.0f, playerComponent->actualSpeed - playerComponent->additionalSpeed);
    float lastRow = objectsDistanceCounter + rowStep * static_cast<float>(chosen.Rows());
    const float high = std::max(low, SpeedBound(lastRow + fairness.LeadZ(low)));
    // Far enough on, the pattern is a stretch of its own at every speed the car can have, and
    // each pattern alone leaves a way through from every lane.
    const float farthest = 2.0f * reach + fairness.LeadZ(high) + rowStep;
    // A gap has to pass at all three speeds, since one that works for a slow car may fail a fast
    // one.
    const float speeds[] = {low, 0.5f * (low + high), high};
    for (float gap = 0;; gap += 1.0f) {
        trial.assign(recent, traffic.end());
        const std::size_t from = trial.size();
        for (std::size_t i = 0; i < chosen.pattern.size(); ++i) {
            if (chosen.pattern[i] != 1) continue;
            // Rows count from 1 because PlacePattern advances the counter before it fills a row;
            // both must agree, or the cars tested would not be the cars laid.
            const float row = static_cast<float>(i / 3 + 1);
            trial.push_back({objectsDistanceCounter + gap + rowStep * row, static_cast<int>(i % 3)});
        }
        if (from == trial.size()) return 0;
        bool fair = true;
        for (float speed : speeds) {
            const auto window = StretchesFrom(trial, from, speed, fairness);
            Stretches(window, speed, fairness, room.stretches);
            for (const Stretch& s : room.stretches)
                if (!Passable(window.subspan(s.first, s.count), speed, fairness, fairness.timing, &room))
                    fair = false;
            if (!fair) break;
        }
        // The farthest gap is accepted untested, which ends the loop: with farthest at 46, at most
        // 47 gaps are tried.
        if (fair || gap >= farthest) return gap;
    }
}

// Rates at most one stretch per call, starting at nextJudged. Cars closer together than twice the
// reach plus the lead belong to the same stretch.
void MapController::JudgeStretches(float z) {
    if (nextJudged >= traffic.size() || !ReadFairnessModel()) return;
    const float speed = std::max(1.0f, playerComponent->actualSpeed);
    const float reach = fairness.ReachZ();
    const float lead = fairness.LeadZ(speed);
    const std::span<const Blocker> all(traffic);
    std::size_t end = nextJudged + 1;
    while (end < all.size() && all[end].z - all[end - 1].z < 2.0f * reach + lead) ++end;
    // A stretch still open ahead of the spawner's counter may grow; it is judged once complete.
    if (end == all.size() && objectsDistanceCounter < all[end - 1].z + 2.0f * reach + lead) return;
    const float first = all[nextJudged].z;
    // Waits until the car is close, so the stretch is measured at the speed it is really met with.
    if (z < first - reach - lead) return;
    const auto stretch = all.subspan(nextJudged, end - nextJudged);
    const float slack = Slack(stretch, speed, fairness, &room);
    const Wall met{world().time.time + std::max(0.0f, first - reach - z) / speed, first, slack};
    ++stretchesMet;
    if (slack < fairness.timing) walls.push_back(met);
    if (slack < worst.slack) worst = met;
    nextJudged = end;
    // What is judged and behind the car is of no more use: the list stays as long as the road
    // ahead, however long the run.
    const float behind = z - reach;
    std::size_t done = 0;
    while (done < nextJudged && traffic[done].z < behind) ++done;
    // Erasing from the front moves the whole remainder, so it is done in batches of 256 or more,
    // and nextJudged shifts by the same amount to keep pointing at the same car.
    if (done >= 256) {
        traffic.erase(traffic.begin(), traffic.begin() + static_cast<std::ptrdiff_t>(done));
        nextJudged -= done;
    }
}

void MapController::PlacePattern(const Pattern& chosen) {
    const int width = chosen.Width();
    if (width <= 0) return;
    for (std::size_t i = 0; i < chosen.pattern.size(); ++i) {
        const int column = static_cast<int>(i % static_cast<std::size_t>(width));
        // The step comes before the row, so from 100 with a step of 8 two rows land at 108 and 116
        // and the counter rests on the last one. It moves for empty rows and for an exhausted pool
        // too.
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
        // Recorded only once a car is really placed, and only for three-lane patterns, the same
        // width FairGap accepts.
        if (width == 3 && &pool == enemiesPool) traffic.push_back({objectsDistanceCounter, column});
        if (&pool == boostsPool) boostsAhead.push_back(objectsDistanceCounter);
    }
}

void MapController::RoadStep(float z) {
    if (!(100.0f * static_cast<float>(mapDistanceCounter) - z < static_cast<float>(maxDistanceInstancing)))
        return;
    const bool noWalls = gameManager && gameManager->gameSection == run::GameSection::Missiles;
    platform::SceneObject* segment = mapPool ? mapPool->GetResetedObject(noWalls) : nullptr;
    if (segment)
        segment->transform.SetPosition({0.0f, 0.0f, 100.0f * static_cast<float>(mapDistanceCounter)});
    // Advances even when no segment was available, so segment n always sits at 100 * n.
    mapDistanceCounter += 1;
}

}  // namespace lr::road
