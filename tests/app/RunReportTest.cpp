#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/Report.h"
#include "platform/core/SceneObject.h"
#include "profile/GlobalController.h"
#include "road/MapController.h"
#include "run/GameManager.h"
#include "run/Player.h"
#include "support/GameFixture.h"

using namespace lr;
using lr::test::GameFixture;

TEST(RunReport, NamesTheTrafficCarAndThePatternThatEndedTheRun) {
    // Nobody steers: the car runs into the first car in the centre lane, and only one pattern
    // puts a car there.
    GameFixture f;
    app::RunTracker tracker;
    ASSERT_TRUE(f.RunUntil(
        [&] {
            tracker.Observe(f.world());
            return f.player().isDead;
        },
        120));
    f.Frames(1);
    tracker.Observe(f.world());
    ASSERT_EQ(tracker.runs().size(), 1u);
    const app::RunRecord& r = tracker.runs()[0];
    EXPECT_EQ(history::Text(r.cause), "traffic");
    EXPECT_EQ(r.pattern, 14);
    EXPECT_EQ(r.patternGrid, "010/000/000/000");
    EXPECT_EQ(r.section, "CarDodgeCar");
    EXPECT_EQ(r.heliDifficulty, 0) << "level 1, no rank";
    EXPECT_GT(r.crashedAt, r.startedAt);
    EXPECT_EQ(r.missions.size(), 3u) << "the three active missions at the start";

    const nlohmann::json j =
        nlohmann::json::parse(app::ReportJson(tracker.runs(), app::RunTracker::Profile()));
    const auto& run = j["runs"][0];
    EXPECT_EQ(run["cause"], "traffic");
    EXPECT_EQ(run["pattern"], 14);
    EXPECT_EQ(run["section"], "CarDodgeCar");
    EXPECT_EQ(run["missions"].size(), 3u);
    EXPECT_NEAR(run["duration"].get<double>(), r.crashedAt - r.startedAt, 0.01);
    // The catalog the run was played with: every upgrade level's price and the cars.
    const auto& catalog = j["catalog"];
    EXPECT_EQ(catalog["heliWindow"], nlohmann::json::array({1200, 7000}));
    const auto& upgrades = f.global().upgrades;
    ASSERT_EQ(catalog["upgrades"].size(), upgrades.size());
    EXPECT_EQ(catalog["upgrades"][0]["prices"].size(), static_cast<std::size_t>(upgrades[0].maxLevel));
    EXPECT_EQ(catalog["upgrades"][0]["prices"][1], upgrades[0].basePrice * 2);
    EXPECT_EQ(catalog["cars"].size(), f.global().cars.size());
}

TEST(RunReport, PurchasesGoToTheRunBeforeThemAtThePriceTheyHad) {
    GameFixture f;
    app::RunTracker tracker;
    // These frames and the first Observe give the tracker the state that the later changes are
    // measured against.
    f.Frames(2);
    tracker.Observe(f.world());
    auto& global = f.global();
    ASSERT_GE(global.upgrades.size(), 1u);
    auto& upgrade = global.upgrades[0];
    const int startLevel = upgrade.level;
    // Two levels at once (as two taps between two frames would) are two purchases.
    upgrade.level += 2;
    global.cars[1].acquired = true;
    f.Frames(1);
    tracker.Observe(f.world());
    ASSERT_EQ(tracker.runs().size(), 1u);
    const auto& bought = tracker.runs()[0].purchases;
    // Two upgrade levels and one car, upgrades first. Each level has its own price: with a base
    // price of 100 and a start at level 0 they would be 100 and 200, not 200 twice.
    ASSERT_EQ(bought.size(), 3u);
    EXPECT_EQ(bought[0].kind, "upgrade");
    EXPECT_EQ(bought[0].level, startLevel + 1);
    EXPECT_EQ(bought[0].price, upgrade.basePrice * (startLevel + 1));
    EXPECT_EQ(bought[1].level, startLevel + 2);
    EXPECT_EQ(bought[1].price, upgrade.basePrice * (startLevel + 2));
    EXPECT_EQ(bought[2].kind, "car");
    EXPECT_EQ(bought[2].id, global.cars[1].id);
    EXPECT_EQ(bought[2].price, global.cars[1].price);
}

// The pattern before the one hit is named too, over empty stretches of road; a crash in the
// road's first pattern has none.
TEST(RunReport, NamesThePatternLaidBeforeTheOneHit) {
    const struct {
        const char* what;
        std::vector<int> laid;  // pattern numbers in road order; 0 an empty step
        int previous;
    } cases[] = {
        {"right after another", {16, 14}, 16},
        {"over an empty step", {17, 0, 14}, 17},
        {"first of the road", {14}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameFixture f;
        f.Frames(1);
        f.ClearRoad();
        app::RunTracker tracker;
        tracker.Observe(f.world());
        road::MapController& map = f.map();
        map.objectsDistanceCounter = f.player().transform().position().z + 30;
        tracker.Observe(f.world());
        for (const int number : c.laid) {
            if (number == 0) {
                map.objectsDistanceCounter += 6;
            } else {
                const road::Pattern* chosen = nullptr;
                for (const road::Pattern& p : map.enemyPatterns)
                    if (p.number == number) chosen = &p;
                ASSERT_NE(chosen, nullptr) << "pattern " << number;
                map.PlacePattern(*chosen);
            }
            tracker.Observe(f.world());
        }
        ASSERT_TRUE(f.RunUntil(
            [&] {
                tracker.Observe(f.world());
                return f.player().isDead;
            },
            30));
        const app::RunRecord& r = tracker.runs().back();
        EXPECT_EQ(r.pattern, 14);
        EXPECT_EQ(r.previousPattern, c.previous);
        const nlohmann::json j =
            nlohmann::json::parse(app::ReportJson(tracker.runs(), app::RunTracker::Profile()));
        EXPECT_EQ(j["runs"].back()["previousPattern"], c.previous);
        EXPECT_EQ(j["runs"].back()["previousPatternGrid"].get<std::string>().empty(), c.previous == 0);
    }
}

TEST(RunReport, ListsTheWallsTheCarMetAndTheTightestStretch) {
    GameFixture f;
    app::RunTracker tracker;
    f.Frames(1);
    tracker.Observe(f.world());
    f.ClearRoad();
    road::MapController& map = f.map();
    f.player().actualSpeed = 60;
    // Beyond what the spawner laid: a row of three (nothing gets through) and, well after it, a
    // lone car.
    map.traffic.insert(map.traffic.end(), {{400, 0}, {400, 1}, {400, 2}, {700, 1}});
    map.objectsDistanceCounter = 2000;
    for (int i = 0; i < 40; ++i) map.JudgeStretches(800);
    tracker.Observe(f.world());
    const app::RunRecord& r = tracker.runs()[0];
    ASSERT_EQ(r.walls.size(), 1u);
    EXPECT_EQ(r.walls[0].distance, 400);
    EXPECT_EQ(r.walls[0].slackMs, -1);
    EXPECT_EQ(r.stretches, map.stretchesMet);
    EXPECT_EQ(r.worstStretch.distance, 400);

    const nlohmann::json j =
        nlohmann::json::parse(app::ReportJson(tracker.runs(), app::RunTracker::Profile()));
    const auto& run = j["runs"][0];
    ASSERT_EQ(run["walls"].size(), 1u);
    EXPECT_EQ(run["walls"][0]["distance"], 400);
    EXPECT_EQ(run["walls"][0]["slackMs"], -1);
    EXPECT_GE(run["walls"][0]["time"].get<double>(), 0.0);
    EXPECT_EQ(run["worstStretch"]["distance"], 400);
    EXPECT_EQ(run["stretches"], r.stretches);
}
