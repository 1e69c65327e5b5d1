/*
 * Runs a game through GameFixture and checks how the road ahead is filled: patterns of coins,
 * traffic, cones, boosts and gems at objectsDistanceCounter, road segments at mapDistanceCounter.
 * Both counters run ahead of the car, and MapUpdate moves them on while they lie inside the window
 * in front of it. The tests run one frame first, so that pools and chances are set up, and many
 * then clear the road, stop the car or set counters and chances by hand to isolate a single rule.
 * What was placed is read back from the active clones in the pools.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "missions/Mission.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "profile/GlobalController.h"
#include "road/MapController.h"
#include "road/MapPool.h"
#include "road/MapTrackBehaviour.h"
#include "road/ObjectPool.h"
#include "run/GameManager.h"
#include "run/Player.h"
#include "support/GameFixture.h"

using namespace lr;
using lr::test::GameFixture;

namespace {

// Keeps the order of the pool. On a cleared road that is also the order of placement, because a
// pool hands out its first free clone; the layout test relies on this when it matches coins to
// positions by index.
std::vector<platform::SceneObject*> Active(const road::ObjectPool& pool) {
    std::vector<platform::SceneObject*> out;
    for (auto* o : pool.pool)
        if (o->activeSelf()) out.push_back(o);
    return out;
}

// A car standing still at the start, so the spawner's window stays where it is.
void Park(GameFixture& f) {
    run::Player& car = f.player();
    car.maxForwardSpeed = 0;
    car.accelerationSpeed = 0;
    car.difficultySpeed = 0;
}

// Replaces the whole list rather than adding to it, so a test's missions are the only ones that
// can open the road to cones.
void SetMissions(profile::GlobalController& global,
                 std::vector<std::pair<missions::MissionType, bool>> list) {
    global.activeMissions.clear();
    for (auto [type, completed] : list) {
        missions::Mission m;
        m.type = type;
        m.completed = completed;
        global.activeMissions.push_back(m);
    }
}

GameFixture::Setup WithMissions(std::vector<std::pair<missions::MissionType, bool>> list) {
    GameFixture::Setup s;
    // The list is captured by value: the hook is called after this function has returned and its
    // parameter is gone.
    s.beforeGame = [list](profile::GlobalController& g) { SetMissions(g, list); };
    return s;
}

}  // namespace

// Fixes the size of each list and the pool its patterns draw from, so adding or removing a layout
// means changing the numbers here too. The cell count must divide by the width, since a pattern is
// read in whole rows.
TEST(MapController, RegistersEveryPatternListWithItsPool) {
    GameFixture f;
    f.Frames(1);
    road::MapController& m = f.map();
    struct Case {
        const std::vector<road::Pattern>* list;
        road::ObjectPool* pool;
        std::size_t size;
    };
    const Case cases[] = {
        {&m.coinPatterns, m.coinsPool, 8},    {&m.specialCoinPatterns, m.coinsPool, 5},
        {&m.enemyPatterns, m.enemiesPool, 4}, {&m.conePatterns, m.conesPool, 6},
        {&m.boostPatterns, m.boostsPool, 3},  {&m.sapphireGemPatterns, m.sapphireGemPool, 3},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.list->size(), c.size);
        for (const road::Pattern& p : *c.list) {
            EXPECT_EQ(p.collectablePool, c.pool);
            EXPECT_EQ(p.pattern.size() % static_cast<std::size_t>(p.Width()), 0u);
        }
    }
    EXPECT_EQ(m.specialCoinPatterns[3].Rows(), 27);
    EXPECT_EQ(m.specialCoinPatterns[4].Rows(), 26);
    // Every traffic and cone row leaves a lane free.
    for (const auto* list : {&m.enemyPatterns, &m.conePatterns})
        for (const road::Pattern& p : *list)
            for (std::size_t row = 0; row < p.pattern.size(); row += 3)
                EXPECT_LT(p.pattern[row] + p.pattern[row + 1] + p.pattern[row + 2], 3);
}

// A row is itemOffset long plus a hundredth of the speed without its boost share. At speed 40, all
// of it boost, that is 3: the counter goes from 50 to 83 in 11 rows, and the coins sit 1, 3, 5 and
// 7 rows on, at 53, 59, 65 and 71.
TEST(MapController, LaysOutAPatternRowByRowFromTheCounter) {
    GameFixture f;
    f.Frames(1);
    f.ClearRoad();
    road::MapController& m = f.map();
    run::Player& car = f.player();
    // Only the boost share of the speed: the rows stay at the fixed item offset.
    car.actualSpeed = 40;
    car.additionalSpeed = 40;
    m.objectsDistanceCounter = 50;
    m.itemOffset = 3;
    m.PlacePattern(m.coinPatterns[0]);
    EXPECT_FLOAT_EQ(m.objectsDistanceCounter, 83.0f);
    auto coins = Active(*m.coinsPool);
    ASSERT_EQ(coins.size(), 4u);
    const float expectedZ[] = {53, 59, 65, 71};
    for (std::size_t i = 0; i < coins.size(); ++i) {
        const glm::vec3 p = coins[i]->transform.position();
        EXPECT_FLOAT_EQ(p.x, -3.0f);
        EXPECT_FLOAT_EQ(p.z, expectedZ[i]);
        EXPECT_FLOAT_EQ(p.y, m.coinsPool->templateHeight);
    }
    // Speed without the boost share stretches the rows: 100 more makes each row one longer.
    car.actualSpeed = 140;
    // With 140 - 40 = 100 of plain speed a row is 3 + 1 = 4 long, so the four rows of this pattern
    // add 16. The counter carries on from 83, where the coin pattern ended.
    m.PlacePattern(m.enemyPatterns[0]);
    EXPECT_FLOAT_EQ(m.objectsDistanceCounter, 83.0f + 4 * 4.0f);
}

// A completed cone mission counts as closed, and one open cone mission among others is enough. The
// missions go in through the hook because the cone chance is already settled after the first
// frame.
TEST(MapController, ConesOnlyWhileAConeMissionIsOpen) {
    using missions::MissionType;
    struct Case {
        std::vector<std::pair<MissionType, bool>> missions;
        bool cones;
    };
    const Case cases[] = {
        {{{MissionType::CollectCoins, false}, {MissionType::TravelDistance, false}}, false},
        {{{MissionType::ConeHit, true}, {MissionType::ConeAvoid, true}}, false},
        {{{MissionType::CollectCoins, false}, {MissionType::ConeHit, false}}, true},
        {{{MissionType::ConeAvoid, false}}, true},
    };
    for (const Case& c : cases) {
        GameFixture f(WithMissions(c.missions));
        f.Frames(1);
        road::MapController& m = f.map();
        EXPECT_EQ(m.coneChance > 0, c.cones);
        EXPECT_EQ(m.originalConeChance, m.coneChance);
        // The drive below only makes sense for the cases without cones.
        if (c.cones) continue;
        // A whole drive without meeting anything: not one cone on the road.
        f.player().Get<platform::BoxCollider>()->enabled = false;
        for (int i = 0; i < 60 * 40; ++i) {
            f.Frames(1);
            ASSERT_EQ(Active(*m.conesPool).size(), 0u);
        }
        // Shows that the spawner kept working during the drive, so the absence of cones isn't just
        // an empty road.
        EXPECT_GT(m.objectsDistanceCounter, 1000.0f);
    }
}

// Upgrade 4 scales the coin chance and upgrade 3 the gem chance. The original values must hold the
// upgraded chances, not the defaults, or a reset after a silenced stretch would lose the upgrades.
TEST(MapController, ChancesFollowTheUpgrades) {
    GameFixture f;
    f.Frames(1);
    road::MapController& m = f.map();
    const float defaultCoin = 6, defaultGem = 0.1f;
    EXPECT_FLOAT_EQ(m.coinChance, defaultCoin * f.global().GetUpgradeValue(4));
    EXPECT_FLOAT_EQ(m.sapphireGemChance, defaultGem * f.global().GetUpgradeValue(3));
    EXPECT_FLOAT_EQ(m.originalCoinChance, m.coinChance);
    EXPECT_FLOAT_EQ(m.originalSapphireChance, m.sapphireGemChance);
}

TEST(MapController, AllZeroChancesLeaveTheRoadEmpty) {
    GameFixture f;
    f.Frames(1);
    f.ClearRoad();
    Park(f);
    road::MapController& m = f.map();
    m.SilenceChances();
    m.objectsDistanceCounter = 50;
    // Serves as the end of the window only because the car is parked at the start; for a moving
    // car the end would move along with it.
    const float window = static_cast<float>(m.maxDistanceInstancing);
    int steps = 0;
    while (m.objectsDistanceCounter < window) {
        // With nothing chosen, one update still moves the counter on by 6. Without that step the
        // loop would never reach the end of the window.
        const float before = m.objectsDistanceCounter;
        m.MapUpdate();
        // A roll of exactly 0 would still pass the coin test; with a seeded world it does not come.
        ASSERT_FLOAT_EQ(m.objectsDistanceCounter, before + 6);
        ++steps;
    }
    for (road::ObjectPool* pool : {m.coinsPool, m.enemiesPool, m.boostsPool, m.sapphireGemPool, m.conesPool})
        EXPECT_EQ(Active(*pool).size(), 0u);
    // The window is full: further frames place nothing.
    const float full = m.objectsDistanceCounter;
    m.MapUpdate();
    EXPECT_FLOAT_EQ(m.objectsDistanceCounter, full);
    // More than 20 steps from 50 means that the window reaches beyond 50 + 20 * 6 = 170, so the
    // loop had a real stretch to cover.
    EXPECT_GT(steps, 20);
    m.ResetChances();
    EXPECT_FLOAT_EQ(m.enemyChance, m.originalEnemyChance);
    EXPECT_GT(m.enemyChance, 0);
}

TEST(MapController, RoadSegmentsAreLaidEveryHundredUnitsAndWallFreeDuringTheAttack) {
    GameFixture f;
    f.Frames(1);
    f.ClearRoad();
    Park(f);
    road::MapController& m = f.map();
    auto& wrapper = *f.player().playerWrapper;
    auto placedSegment = [&](int index) -> platform::SceneObject* {
        for (auto* s : m.mapPool->pool)
            if (s->activeSelf() && s->transform.position().z == 100.0f * static_cast<float>(index)) return s;
        return nullptr;
    };
    struct Phase {
        run::GameSection section;
        bool wallsAllowed;
    };
    // Walled segments counted per phase: index 0 before the missiles, index 1 during them.
    int walled[2] = {0, 0};
    for (const Phase phase :
         {Phase{run::GameSection::PreMissiles, true}, Phase{run::GameSection::Missiles, false}}) {
        f.game().gameSection = phase.section;
        for (int i = 0; i < 60; ++i) {
            const int index = m.mapDistanceCounter;
            // Moving the wrapper to where the next segment belongs makes exactly one more segment
            // due, which the check on the counter confirms.
            wrapper.transform.SetPosition({0, 0, 100.0f * static_cast<float>(index)});
            m.MapUpdate();
            ASSERT_EQ(m.mapDistanceCounter, index + 1);
            platform::SceneObject* segment = placedSegment(index);
            ASSERT_NE(segment, nullptr);
            walled[phase.wallsAllowed ? 0 : 1] += segment->Get<road::MapTrackBehaviour>()->hasWall ? 1 : 0;
            f.Frames(1);  // segments far behind go back to the pool
        }
    }
    // Walls must turn up in the first phase, or finding none in the second would prove nothing.
    EXPECT_GT(walled[0], 0);
    EXPECT_EQ(walled[1], 0);
}

TEST(MapController, NothingIsPlacedAfterTheCrash) {
    GameFixture f;
    f.Frames(1);
    f.ClearRoad();
    road::MapController& m = f.map();
    // Switched on explicitly before the crash, so that a controller that happened to be off can't
    // make the test pass.
    m.enabled = true;
    f.player().Dead();
    const float objects = m.objectsDistanceCounter;
    const int road = m.mapDistanceCounter;
    // Far enough ahead that a spawner still at work would have to lay new road and objects, and
    // both counters would move.
    f.player().playerWrapper->transform.SetPosition({0, 0, 5000});
    f.Frames(30);
    EXPECT_FLOAT_EQ(m.objectsDistanceCounter, objects);
    EXPECT_EQ(m.mapDistanceCounter, road);
}

TEST(MapController, PoolsStayFlatOnALongDrive) {
    GameFixture f;
    f.Frames(1);
    road::MapController& m = f.map();
    run::Player& car = f.player();
    // A car that meets nothing and keeps a steady speed: everything it passes must come back.
    car.difficultySpeed = 0;
    car.Get<platform::BoxCollider>()->enabled = false;
    // Rockets would still find it: this drive stays on the road with traffic.
    f.game().heliEventDone = true;
    // Counts all clones, active or not. A pool grows when no clone is free and doesn't shrink when
    // they are freed, so objects that fail to come back show up as growth.
    auto sizes = [&] {
        return std::vector<std::size_t>{m.coinsPool->pool.size(),  m.enemiesPool->pool.size(),
                                        m.boostsPool->pool.size(), m.sapphireGemPool->pool.size(),
                                        m.conesPool->pool.size(),  m.mapPool->pool.size()};
    };
    // The first minute lets each pool grow to the most it needs at once; the two minutes after
    // that must add nothing.
    f.Seconds(60);
    const auto warm = sizes();
    f.Seconds(120);
    EXPECT_EQ(sizes(), warm);
    EXPECT_FALSE(car.isDead);
    // Sixty segments' length of road: the pools stayed flat while the car really drove.
    EXPECT_GT(car.playerWrapper->transform.position().z, 100.0f * 60);
}

TEST(MapController, SpecialCoinPatternsTakeTheDrawsUpToTheThreshold) {
    // A coin pick is special when the draw k (0..99) is at most specialCoinChance: with the
    // default 5 that is 6 picks in 100, with 0 one in 100. Special layouts are the long ones
    // (14 rows or more, ordinary ones 11 at most), which shows in how far the counter moves.
    struct Case {
        float threshold;
        double share;
    };
    for (const Case c : {Case{5, 0.06}, Case{0, 0.01}, Case{-1, 0.0}}) {
        GameFixture f;
        f.Frames(1);
        f.ClearRoad();
        Park(f);
        road::MapController& m = f.map();
        m.SilenceChances();
        // With the other chances silenced, this makes each update place a coin pattern.
        m.coinChance = 100;
        m.specialCoinChance = c.threshold;
        const int picks = 12000;
        int special = 0;
        for (int i = 0; i < picks; ++i) {
            // Put back before each pick, so that the window never fills up and each update has
            // room for one pattern.
            m.objectsDistanceCounter = 50;
            m.MapUpdate();
            // Dividing by the row length turns the distance moved into a row count; 12.5 lies
            // between the longest ordinary layout, 11, and the shortest special one, 14.
            const float rows = (m.objectsDistanceCounter - 50) / m.RowStep();
            special += rows > 12.5f ? 1 : 0;
            // Frees the coins for the next pick; otherwise the pool would keep growing over 12000
            // patterns.
            m.coinsPool->DisableAllObjects();
        }
        const double expected = c.share * picks;
        // Allows about 3.5 standard deviations: for threshold 5, 720 expected picks may be off by
        // 94, and for 0, 120 by 38.5. The added 1 keeps the tolerance above zero when none are
        // expected.
        EXPECT_NEAR(special, expected, 3.5 * std::sqrt(expected + 1)) << "threshold " << c.threshold;
    }
}
