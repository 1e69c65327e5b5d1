#pragma once

#include <utility>
#include <vector>

#include "platform/core/Behaviour.h"
#include "road/Pattern.h"
#include "road/RoadFairness.h"
#include "run/RoadPieces.h"

namespace lr::platform {
class SceneObject;
}
namespace lr::run {
class Player;
class GameManager;
}  // namespace lr::run

namespace lr::road {

class ObjectPool;
class MapPool;

// Builds the road ahead of the car while it drives: keeps the stretch up to
// maxDistanceInstancing ahead filled, one spawn pattern and one road segment per frame at most,
// chosen by a weighted roll over five chances.
class MapController : public platform::Behaviour, public run::RoadSpawner {
public:
    // authored
    int maxDistanceInstancing = 0;
    platform::SceneObject* player = nullptr;
    run::Player* playerComponent = nullptr;
    ObjectPool* coinsPool = nullptr;
    ObjectPool* enemiesPool = nullptr;
    ObjectPool* boostsPool = nullptr;
    ObjectPool* sapphireGemPool = nullptr;
    ObjectPool* conesPool = nullptr;
    MapPool* mapPool = nullptr;
    // The level design, registered in this order when the spawner starts.
    std::vector<SpawnGrid> spawnGrids;

    std::vector<Pattern> coinPatterns;
    std::vector<Pattern> specialCoinPatterns;
    std::vector<Pattern> enemyPatterns;
    std::vector<Pattern> boostPatterns;
    std::vector<Pattern> sapphireGemPatterns;
    std::vector<Pattern> conePatterns;

    // authored
    run::GameManager* gameManager = nullptr;

    float sapphireGemChance = 0.1f;
    float coinChance = 6;
    float enemyChance = 45;
    float boostChance = 5;
    float coneChance = 43;

    float originalEnemyChance = 0;
    float originalCoinChance = 0;
    float originalSapphireChance = 0;
    float originalBoostChance = 0;
    float originalConeChance = 0;

    float specialCoinChance = 5;
    float objectsDistanceCounter = 50;
    int mapDistanceCounter = 0;
    float itemOffset = 3;
    // authored: the car's lane change, lane centre to lane centre, before upgrades (the lane
    // animation's time). The road is made passable for the slowest car.
    float laneChangeSeconds = 0;

    // What traffic is checked against: the lane change above, the car's and the traffic's
    // boxes as their colliders have them, the lane centres. Ready once the first traffic car
    // could be laid.
    FairnessModel fairness;
    bool fairnessReady = false;
    // The traffic cars laid this run that are ahead of the car or not yet judged, in the order
    // laid (z only grows).
    std::vector<Blocker> traffic;
    // Stretches of that traffic the car has come to, judged at the speed it came with.
    struct Wall {
        double time = 0;     // game time the car reaches the stretch's first traffic car
        float distance = 0;  // that car's z
        float slack = 0;     // the widest timing it allows (seconds), -1: none gets through
    };
    // The stretches that need better than fairness.timing.
    std::vector<Wall> walls;
    // The tightest stretch met so far (slack of 1e9 until one is met).
    Wall worst{0, 0, 1e9f};
    int stretchesMet = 0;

    // Start-of-run adjustment of the chances (cone missions, upgrades).
    void OnCreate() override;
    // Records the chances and registers the patterns.
    void OnStart() override;
    void OnUpdate() override;

    void MapUpdate();
    void ResetChances() override;
    void SilenceChances() override;
    void ClearHazards() override;
    void RegisterPatterns();

    // One pattern laid out from the current counter (the object step without the roll).
    void PlacePattern(const Pattern& chosen);
    float RowStep() const;
    // How much empty road to leave before a traffic pattern, from the current counter, so that
    // no stretch it joins closes every way through (0 when none is needed).
    float FairGap(const Pattern& chosen);
    // The fastest the car can be at z: its speed without boosts, grown by the time it can take
    // to get there at the least, plus every boost it can still pick up on the way.
    float SpeedBound(float z) const;
    // Fills `fairness` from the car and a traffic clone; false while either is missing.
    bool ReadFairnessModel();
    // Judges the next stretch of traffic once the car (at z) has come to its lead-in and the
    // spawner has laid all of it; every frame while the car drives.
    void JudgeStretches(float z);
    // The number of the pattern that last placed this object (0: none did). The run report
    // names the pattern a crash happened in with it.
    int PatternOf(const platform::SceneObject& placed) const;

private:
    // Pooled objects are reused, so this stops growing once every clone has been placed; a flat
    // list, reserved for every pooled object, where a map would allocate a node for each clone
    // met for the first time in a run.
    std::vector<std::pair<const platform::SceneObject*, int>> placedBy;
    // Boosts laid that the car has not reached yet.
    std::vector<float> boostsAhead;
    std::vector<Blocker> trial;
    FairnessScratch room;
    std::size_t nextJudged = 0;
    void ObjectStep(float z);
    void RoadStep(float z);
};

}  // namespace lr::road
