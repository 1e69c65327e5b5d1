// The road's fairness: the checker on crafted traffic, and the spawner's mend on every pair and
// triple of traffic patterns that, laid back to back, closes the way through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/RunTuning.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "road/MapController.h"
#include "road/ObjectPool.h"
#include "road/RoadFairness.h"
#include "run/Player.h"
#include "support/GameFixture.h"

using namespace lr;
using lr::test::GameFixture;

namespace {

// The model the spawner reads off the game scene: the real lane change and the real boxes.
road::FairnessModel SceneModel() {
    GameFixture f;
    f.Frames(1);
    EXPECT_TRUE(f.map().ReadFairnessModel());
    return f.map().fairness;
}

const road::FairnessModel& Model() {
    static const road::FairnessModel model = SceneModel();
    return model;
}

bool AllPassable(const std::vector<road::Blocker>& traffic, float speed, float timing) {
    const auto& model = Model();
    for (const road::Stretch& s : road::Stretches(traffic, speed, model))
        if (!road::Passable(std::span(traffic).subspan(s.first, s.count), speed, model, timing)) return false;
    return true;
}

// Puts the parked car at a speed: `base` without boosts, `boost` on top of it.
void DriveAt(GameFixture& f, float base, float boost) {
    run::Player& car = f.player();
    car.forwardSpeed = car.maxForwardSpeed;
    car.difficultySpeedIncrease = base - car.maxForwardSpeed;
    car.additionalSpeed = boost;
    car.actualSpeed = base + boost;
}

// Lays traffic patterns (numbers 14 to 17) back to back from z = 60, as the spawner does with
// the old rule (mended false) or the new one.
std::vector<road::Blocker> Lay(GameFixture& f, const std::vector<int>& numbers, bool mended) {
    f.ClearRoad();
    road::MapController& map = f.map();
    map.traffic.clear();
    map.objectsDistanceCounter = 60;
    for (int n : numbers) {
        const road::Pattern& p = map.enemyPatterns[static_cast<std::size_t>(n - 14)];
        if (mended) map.objectsDistanceCounter += map.FairGap(p);
        map.PlacePattern(p);
    }
    return map.traffic;
}

std::string Name(const std::vector<int>& numbers) {
    std::string s;
    for (int n : numbers) s += (s.empty() ? "" : " then ") + std::to_string(n);
    return s;
}

}  // namespace

TEST(RoadFairness, TheModelIsTheCarsRealLaneChangeAndBoxes) {
    GameFixture f;
    f.Frames(1);
    road::MapController& map = f.map();
    ASSERT_TRUE(map.ReadFairnessModel());
    EXPECT_FLOAT_EQ(map.fairness.laneChangeSeconds, content::DefaultRunTuning().laneChangeSeconds);
    const auto* car = f.player().object().Get<platform::BoxCollider>();
    const auto* traffic = map.enemiesPool->pool.front()->GetInChildren<platform::BoxCollider>(true);
    ASSERT_TRUE(car && traffic);
    EXPECT_FLOAT_EQ(map.fairness.carHalfWidth * 2, car->size.x);
    EXPECT_FLOAT_EQ(map.fairness.carHalfLength * 2, car->size.z);
    EXPECT_FLOAT_EQ(map.fairness.trafficHalfWidth * 2, traffic->size.x);
    EXPECT_FLOAT_EQ(map.fairness.trafficHalfLength * 2, traffic->size.z);
    EXPECT_FLOAT_EQ(map.fairness.laneX[0], -3.0f);
    EXPECT_FLOAT_EQ(map.fairness.laneX[2], 3.0f);
}

TEST(RoadFairness, CraftedTrafficIsJudgedByTheRoomItLeaves) {
    struct Case {
        const char* what;
        std::vector<road::Blocker> traffic;
        float speed;
        bool fair;  // at the game's +-50 ms
    };
    // Two rows, the first shutting the centre and right, the second the left and centre: a car
    // has to cross from the left lane to the right one between them, two changes in a row.
    const auto zigzag = [](float gap) {
        return std::vector<road::Blocker>{{100, 1}, {100, 2}, {100 + gap, 0}, {100 + gap, 1}};
    };
    const Case cases[] = {
        {"an empty road", {}, 100, true},
        {"one car", {{100, 1}}, 100, true},
        {"a row with the centre free", {{100, 0}, {100, 2}}, 180, true},
        {"a row of three", {{100, 0}, {100, 1}, {100, 2}}, 40, false},
        {"three cars staggered closer than a car's length", {{100, 0}, {102, 1}, {104, 2}}, 60, false},
        {"a zigzag with room for two changes", zigzag(90), 100, true},
        {"a zigzag with no room between its rows", zigzag(8), 60, false},
        {"the same zigzag at a crawl", zigzag(12), 5, true},
        {"a zigzag that needs two changes sooner than the car makes them", zigzag(30), 100, false},
    };
    for (const Case& c : cases) EXPECT_EQ(AllPassable(c.traffic, c.speed, 0.05f), c.fair) << c.what;
}

TEST(RoadFairness, SlackTellsHowPreciseThePlayerMustBe) {
    const auto& model = Model();
    // The zigzag: the more room between the rows, the more the timing may be off, and a
    // zigzag that needs two changes sooner than one takes cannot be driven at all.
    float previous = -1;
    for (float gap : {20.0f, 30.0f, 40.0f, 50.0f, 60.0f, 80.0f}) {
        const std::vector<road::Blocker> zigzag{{100, 1}, {100, 2}, {100 + gap, 0}, {100 + gap, 1}};
        const float slack = road::Slack(zigzag, 100, model);
        EXPECT_GE(slack, previous) << "gap " << gap;
        previous = slack;
        EXPECT_EQ(slack >= 0.05f, road::Passable(zigzag, 100, model, 0.05f)) << "gap " << gap;
    }
    EXPECT_GE(previous, 0.05f);
    const std::vector<road::Blocker> tight{{100, 1}, {100, 2}, {120, 0}, {120, 1}};
    EXPECT_EQ(road::Slack(tight, 100, model), -1.0f);
    EXPECT_EQ(road::Slack(std::vector<road::Blocker>{{100, 1}}, 100, model), 0.25f);
}

TEST(RoadFairness, StretchesAreCutWhereThereIsRoomForTwoChanges) {
    const auto& model = Model();
    const float speed = 100;
    const float link = 2 * model.ReachZ() + model.LeadZ(speed);
    const std::vector<road::Blocker> traffic{{100, 0}, {110, 1}, {110 + link - 0.1f, 2}, {110 + 2 * link, 0}};
    const auto stretches = road::Stretches(traffic, speed, model);
    ASSERT_EQ(stretches.size(), 2u);
    EXPECT_EQ(stretches[0].count, 3u);
    EXPECT_EQ(stretches[1].first, 3u);
    EXPECT_FLOAT_EQ(stretches[0].startZ, 100 - model.ReachZ() - model.LeadZ(speed));
    // What a new car at the end can change is its own stretch, not the ones before it.
    EXPECT_EQ(road::StretchesFrom(traffic, 3, speed, model).size(), 1u);
    EXPECT_EQ(road::StretchesFrom(traffic, 2, speed, model).size(), 4u);
}

// Speeds without boosts, from the first seconds to far past the helicopter, and boosts in hand.
const float kBaseSpeeds[] = {45, 70, 100, 130, 160};
const float kBoosts[] = {0, 20, 40};

struct Blocking {
    std::vector<int> patterns;
    // The slowest car (its speed without boosts, and its boosts) of the grid above that meets
    // a wall in them when they are laid back to back.
    float base, boost;
};

// What a search over every pair and triple of traffic patterns finds (the next test keeps this
// list complete): 16 then 14 blocks once chained with a neighbour, 15 then 14 on its own.
const Blocking kBlocking[] = {
    {{17, 14, 16}, 45, 20}, {{16, 14, 17}, 45, 40},  {{16, 17, 14}, 45, 40},  {{14, 15, 14}, 70, 40},
    {{15, 14}, 70, 40},     {{15, 14, 14}, 70, 40},  {{15, 14, 15}, 70, 40},  {{15, 14, 16}, 70, 40},
    {{15, 14, 17}, 70, 40}, {{15, 15, 14}, 70, 40},  {{16, 15, 14}, 70, 40},  {{17, 15, 14}, 70, 40},
    {{17, 16, 14}, 70, 40}, {{14, 16, 17}, 160, 40}, {{14, 17, 16}, 160, 40},
};

TEST(RoadFairness, BackToBackPatternsThatBuildWallsArePassableWhenMended) {
    GameFixture f;
    f.Frames(1);
    for (const Blocking& b : kBlocking) {
        DriveAt(f, b.base, b.boost);
        EXPECT_FALSE(AllPassable(Lay(f, b.patterns, false), b.base + b.boost, 0.05f)) << Name(b.patterns);
        for (float base : kBaseSpeeds)
            for (float boost : kBoosts) {
                DriveAt(f, base, boost);
                const auto mended = Lay(f, b.patterns, true);
                const float bound = f.map().SpeedBound(mended.back().z);
                // At the speed the car has now, and at any it could reach before getting there.
                for (float at : {base, base + boost, 0.5f * (base + boost + bound), bound})
                    EXPECT_TRUE(AllPassable(mended, at, 0.05f))
                        << Name(b.patterns) << " laid at " << base << "+" << boost << ", driven at " << at;
            }
    }
}

TEST(RoadFairness, EveryOtherPairAndTripleOfTrafficPatternsLeavesAWayThrough) {
    GameFixture f;
    f.Frames(1);
    std::vector<std::vector<int>> sequences;
    for (int a = 14; a <= 17; ++a)
        for (int b = 14; b <= 17; ++b) {
            sequences.push_back({a, b});
            for (int c = 14; c <= 17; ++c) sequences.push_back({a, b, c});
        }
    for (const auto& seq : sequences) {
        const Blocking* known = nullptr;
        for (const Blocking& b : kBlocking)
            if (b.patterns == seq) known = &b;
        for (float base : kBaseSpeeds)
            for (float boost : kBoosts) {
                const bool blocks = known && base + boost >= known->base + known->boost;
                if (blocks) continue;
                DriveAt(f, base, boost);
                EXPECT_TRUE(AllPassable(Lay(f, seq, false), base + boost, 0.05f))
                    << Name(seq) << " at " << base << "+" << boost << " is missing from the table";
            }
    }
}

TEST(RoadFairness, TheMendOnlyAddsRoadWhereAWallWouldStand) {
    GameFixture f;
    f.Frames(1);
    f.ClearRoad();
    DriveAt(f, 100, 0);
    // A lone car needs nothing; the pattern grids and their row step stay as authored.
    const auto lone = Lay(f, {14}, true);
    EXPECT_EQ(lone.size(), 1u);
    EXPECT_FLOAT_EQ(lone[0].z, 60 + f.map().RowStep());
    // 16 then 14 is fair on its own; the left car of 17 right after them is not.
    const auto old = Lay(f, {16, 14, 17}, false);
    const auto mended = Lay(f, {16, 14, 17}, true);
    ASSERT_EQ(old.size(), 4u);
    ASSERT_EQ(mended.size(), 4u);
    for (std::size_t i = 0; i < old.size(); ++i) EXPECT_EQ(old[i].lane, mended[i].lane);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(mended[i].z, old[i].z);
    EXPECT_GT(mended[3].z - mended[2].z, old[3].z - old[2].z);
}
