/*
 * Plays whole headless runs and checks what they leave behind: the exit code, the JSON report and
 * the prefs table of the SQLite profile. Such a test takes fresh paths from Fresh, fills its
 * options through Headless, calls app::RunHeadless and only then opens the files, comparing one
 * with the other. The two Autopilot tests go without that layer and step a GameFixture frame by
 * frame, so that they can watch the car's position while it drives.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "app/Autopilot.h"
#include "app/InputScript.h"
#include "app/Options.h"
#include "app/Runners.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/store/ProfileFile.h"
#include "platform/store/SettingsStore.h"
#include "run/GameManager.h"
#include "run/Player.h"
#include "support/GameFixture.h"
#include "support/TempDir.h"

using namespace lr;
using lr::test::GameFixture;

namespace {

// Every test process gets its own folder: several checkouts may run these tests at once.
const std::string& Folder() {
    // Both statics are built on the first call and last until the process exits, so the returned
    // reference stays valid for every test.
    static const test::TempDir folder;
    static const std::string path = folder.path.string();
    return path;
}

// SQLite may keep a "-wal" and a "-shm" file beside a database; left behind, they could be taken
// for part of the new one. Removing a file that does not exist is no error, so a first use works
// too.
std::string Fresh(const std::string& name) {
    const std::string path = Folder() + "/" + name;
    std::filesystem::remove(path);
    std::filesystem::remove(path + "-wal");
    std::filesystem::remove(path + "-shm");
    return path;
}

// A missing or damaged file makes parse throw, which fails the calling test.
nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in);
}

// Reads the profile with plain SQLite rather than through the game's own store, so the check does
// not depend on the code under test. A file that won't open, a missing table and a missing key all
// give nullopt, which callers turn into -1 to make their comparison fail.
std::optional<long long> StoredInt(const std::string& db, const char* key) {
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // A failed open usually still hands back a handle that has to be closed; closing a null
        // one does nothing.
        sqlite3_close(handle);
        return std::nullopt;
    }
    sqlite3_stmt* stmt = nullptr;
    std::optional<long long> value;
    if (sqlite3_prepare_v2(handle, "SELECT value FROM prefs WHERE key = ?", -1, &stmt, nullptr) ==
        SQLITE_OK) {
        // Parameters count from 1, while the result columns below count from 0. SQLITE_STATIC
        // makes no copy of the key, which is fine because the caller's string outlives the
        // statement.
        sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
        if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int64(stmt, 0);
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has one
    // open. Finalizing null, as after a failed prepare, is harmless.
    sqlite3_finalize(stmt);
    sqlite3_close(handle);
    return value;
}

app::Options Headless(const std::string& profile, const std::string& report) {
    app::Options o;
    o.headless = true;
    o.seed = 1;
    o.seconds = 120;
    o.quiet = true;
    o.adsMode = "off";
    o.profilePath = profile;
    o.reportPath = report;
    return o;
}

}  // namespace

TEST(Program, AutopilotDrivesAndItsCoinsAreInTheProfile) {
    const std::string profile = Fresh("autopilot.sqlite3"), report = Fresh("autopilot.json");
    app::Options o = Headless(profile, report);
    o.autopilot = true;
    // One run, however long the bot survives: a crash would otherwise start a second one.
    o.runs = 1;
    ASSERT_EQ(app::RunHeadless(o), 0);
    const nlohmann::json r = ReadJson(report);
    // After a crash the bot plays on through the screens and restarts: the first run is the one
    // that started from the empty profile.
    ASSERT_GE(r["runs"].size(), 1u);
    const auto& run = r["runs"][0];
    EXPECT_GT(run["distance"].get<int>(), 200);
    EXPECT_GT(run["coins"].get<int>(), 0);
    // The balance holds the runs' coins and, once a run is saved, its missions' coin rewards.
    EXPECT_GE(StoredInt(profile, "coins").value_or(-1), run["coins"].get<int>());
    // The report and the database must agree on the final balance. A key that was never stored
    // reads as -1 here, so even a reported 0 would not match it.
    EXPECT_EQ(r["profile"]["coins"].get<int>(), StoredInt(profile, "coins").value_or(-1));
    // Only crashed runs count towards the high score: with a crash at 300 and an unfinished run at
    // 500, 300 is expected. Without a crash, best stays 0 and the stored value is not checked.
    int best = 0;
    for (const auto& each : r["runs"])
        if (each["crashed"].get<bool>()) best = std::max(best, each["distance"].get<int>());
    if (best > 0) {
        EXPECT_EQ(StoredInt(profile, "highscore").value_or(-1), best);
    }
    const std::set<std::string> states{"not reached", "warning", "attack", "survived"};
    EXPECT_TRUE(states.count(run["helicopter"].get<std::string>()));
}

TEST(Program, WithoutInputTheCarCrashesInTheCentreLane) {
    const std::string profile = Fresh("still.sqlite3"), report = Fresh("still.json"),
                      script = Fresh("nothing.txt");
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // RunHeadless reads it.
    std::ofstream(script) << "# no input at all\n";
    {
        // A returning player: the first run's tutorial would hold the game until a touch.
        platform::Log log;
        log.echo = false;
        platform::OpenProfileStore(profile, log)->SetInt("tutorial", 1);
    }
    app::Options o = Headless(profile, report);
    o.inputScript = script;
    o.runs = 1;
    ASSERT_EQ(app::RunHeadless(o), 0);
    const nlohmann::json r = ReadJson(report);
    ASSERT_EQ(r["runs"].size(), 1u);
    const auto& run = r["runs"][0];
    EXPECT_TRUE(run["crashed"].get<bool>());
    // The profile held no earlier score, so the single crash must set the high score to exactly
    // its own distance.
    EXPECT_EQ(StoredInt(profile, "highscore").value_or(-1), run["distance"].get<int>());
}

TEST(Program, BadInputScriptStopsWithTheLine) {
    const std::string script = Fresh("bad.txt");
    std::ofstream(script) << "0.5 tap 1 2\n1.0 wiggle\n";
    app::Options o = Headless(Fresh("bad.sqlite3"), "");
    o.inputScript = script;
    // Capturing has to begin before the run; GetCapturedStderr ends it and returns the text.
    testing::internal::CaptureStderr();
    EXPECT_NE(app::RunHeadless(o), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(script + ":2: unknown event 'wiggle'"), std::string::npos) << err;
}

// The lane check holds for every single run, while coins and swipes are summed and the distance is
// the best of the three seeds.
TEST(Autopilot, ChangesLanesAndCollectsThroughTheInputInEitherControlMode) {
    // A bot can be unlucky on one road: judge it over a few seeded runs per control mode.
    for (const int swipeSetting : {1, 0}) {
        int coins = 0, longest = 0, swipes = 0;
        for (const std::uint64_t seed : {2u, 3u, 4u}) {
            GameFixture::Setup setup;
            setup.seed = seed;
            setup.profile = [swipeSetting](platform::SettingsStore& store) {
                store.SetInt("swipe", swipeSetting);
            };
            GameFixture f(setup);
            app::Autopilot pilot(f.world());
            pilot.Attach();
            std::set<int> lanes;
            // 60 * 30 frames of 1/60 s are 30 seconds of driving, cut short by a crash.
            for (int i = 0; i < 60 * 30 && !f.player().isDead; ++i) {
                f.Frames(1);
                const float x = f.player().transform().position().x;
                // Lane centres lie at x = -3, 0 and 3. A car at 2.995 counts as being in lane 3;
                // one at 1.5, halfway through a change, counts for none.
                for (int lane : {-3, 0, 3})
                    if (std::abs(x - static_cast<float>(lane)) < 0.01f) lanes.insert(lane);
            }
            EXPECT_GE(lanes.size(), 2u) << "swipe setting " << swipeSetting << ", seed " << seed;
            coins += f.game().coinsCollected;
            longest = std::max(longest, f.game().distanceTraveled);
            swipes += pilot.swipes();
        }
        EXPECT_GT(swipes, 0) << "swipe setting " << swipeSetting;
        EXPECT_GT(coins, 0) << "swipe setting " << swipeSetting;
        EXPECT_GT(longest, 1000) << "swipe setting " << swipeSetting;
    }
}

TEST(Autopilot, NoInputKeepsTheCentreLaneIntoTheFirstCentreCar) {
    GameFixture f;
    std::string error;
    auto script = app::InputScript::Parse("", "empty", error);
    ASSERT_TRUE(script);
    script->Attach(f->input);
    std::vector<platform::SceneObject*> traffic;
    // Negative means that no centre car has been seen yet.
    float firstCentreCar = -1;
    while (!f.player().isDead && f->time.time < 120) {
        f.Frames(1);
        ASSERT_FLOAT_EQ(f.player().transform().position().x, 0.0f);
        // The position is fixed at the first sighting; later frames only go on checking that the
        // car holds x = 0.
        if (firstCentreCar >= 0) continue;
        traffic.clear();
        f->FindAllWithTag("Enemy", traffic);
        for (auto* car : traffic) {
            const glm::vec3 p = car->transform.position();
            // Of the cars in the centre lane ahead of the player, the nearest wins: with cars at z
            // = 80 and z = 55, 55 is kept.
            if (std::abs(p.x) < 0.5f && p.z > f.player().transform().position().z &&
                (firstCentreCar < 0 || p.z < firstCentreCar))
                firstCentreCar = p.z;
        }
    }
    // Tells a crash from a loop that merely ran out its 120 seconds.
    ASSERT_TRUE(f.player().isDead);
    ASSERT_GE(firstCentreCar, 0);
    // The wreck is where that car stood: the car length plus one physics step of driving.
    EXPECT_NEAR(f.player().transform().position().z, firstCentreCar, 6.0f);
}
