/*
 * Plays the headless game against a real profile file and checks what is left in it. One test has
 * the autopilot finish twenty shortened runs and compares the JSON report with the file. The other
 * forks a player that kills itself in the middle of the tally, after sending its figures through a
 * pipe, and then starts the game again from the same profile. Stored reads through its own SQLite
 * connection, so it sees the file and not the game's memory.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/Autopilot.h"
#include "app/GameWorld.h"
#include "app/Options.h"
#include "app/Runners.h"
#include "content/DataLoader.h"
#include "platform/ui/GroupedNumber.h"
#include "platform/ui/TextLabel.h"
#include "profile/GlobalController.h"
#include "profile/LevelSystem.h"
#include "run/GameManager.h"
#include "run/Player.h"
#include "support/TempDir.h"

using namespace lr;

namespace {

// A value of the profile file as another program (sqlite3) reads it.
std::optional<long long> Stored(const std::string& db, const char* key) {
    // The result stays empty if the file does not open, the query does not prepare or the key has
    // no row. Callers choose with value_or whether a missing key may count as zero.
    sqlite3* handle = nullptr;
    std::optional<long long> value;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(handle, "SELECT value FROM prefs WHERE key = ?", -1, &stmt, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int64(stmt, 0);
        }
        // Reached with a null statement when preparing failed, which SQLite accepts as a no-op.
        // The close below stands outside the check because a failed open can still hand back a
        // handle.
        sqlite3_finalize(stmt);
    }
    sqlite3_close(handle);
    return value;
}

app::Options Headless(const std::string& profile) {
    app::Options o;
    o.headless = true;
    o.quiet = true;
    o.profilePath = profile;
    return o;
}

}  // namespace

// The shipped data with a road too fast to dodge for long: every run is a whole run (crash,
// dead screen, save, tally) in a few seconds of game time instead of a minute or two.
struct ShortRunsData {
    test::TempDir folder;
    ShortRunsData() {
        for (const auto& e : std::filesystem::directory_iterator(LR_DATA_DIR))
            if (e.path().extension() == ".json")
                std::filesystem::copy_file(e.path(), folder.path / e.path().filename());
        std::ifstream in(folder.path / "run.json");
        nlohmann::json run = nlohmann::json::parse(in);
        run["car"]["maxForwardSpeed"] = 200;
        run["car"]["accelerationSpeed"] = 50;
        run["road"]["chances"]["enemy"] = 90;
        // Overwrites the copy, never the shipped file. The temporary stream is closed at the end
        // of this statement, so the data is complete before the directory is switched.
        std::ofstream(folder.path / "run.json") << run.dump(2);
        content::SetDataDirectory(folder.path.string());
    }
    // The data directory is a setting that outlasts this object, so it is put back for later
    // tests. The destructor body runs before the folder member is destroyed, so the setting never
    // points to a deleted folder.
    ~ShortRunsData() { content::SetDataDirectory(LR_DATA_DIR); }
};

TEST(EndRunProgram, TwentyRunsInARowEndWithTheReportsProfileInTheFile) {
    const test::TempDir scratch;
    const ShortRunsData data;
    const std::string profile = scratch.File("profile.sqlite3"), report = scratch.File("report.json");
    app::Options o = Headless(profile);
    o.autopilot = true;
    o.runs = 20;
    o.seed = 3;
    o.reportPath = report;
    ASSERT_EQ(app::RunHeadless(o), 0);

    std::ifstream in(report);
    const nlohmann::json r = nlohmann::json::parse(in);
    ASSERT_EQ(r["runs"].size(), 20u);
    int previousRank = 0, previousLevel = 1;
    for (const auto& run : r["runs"]) {
        SCOPED_TRACE(run.dump());
        EXPECT_TRUE(run["crashed"].get<bool>());
        EXPECT_TRUE(run["tallied"].get<bool>());
        // A metre is worth one experience, and coins, boosts, missions and bonus only add to it.
        EXPECT_GE(run["experience"].get<int>(), run["distance"].get<int>());
        EXPECT_EQ(run["shownBalance"].get<int>(), run["storedBalance"].get<int>());
        // Experience only ever adds up.
        const int rank = run["rank"].get<int>(), level = run["level"].get<int>();
        // Rank is compared first because a new rank starts again at level 1, so a lower level is
        // fine there.
        EXPECT_TRUE(rank > previousRank || (rank == previousRank && level >= previousLevel));
        previousRank = rank;
        previousLevel = level;
    }
    const auto& p = r["profile"];
    EXPECT_EQ(Stored(profile, "coins"), p["coins"].get<long long>());
    // Sapphires and mission points may have no row yet, which counts as zero. The coins, level and
    // rank checks have no such fallback, so a missing row fails them.
    EXPECT_EQ(Stored(profile, "sapphires").value_or(0), p["sapphires"].get<long long>());
    EXPECT_EQ(Stored(profile, "level"), p["level"].get<long long>());
    EXPECT_EQ(Stored(profile, "Resets"), p["rank"].get<long long>());
    EXPECT_EQ(Stored(profile, "Mission Points").value_or(0), p["missionPoints"].get<long long>());
    EXPECT_EQ(r["runs"].back()["level"].get<long long>(), p["level"].get<long long>());
}

TEST(EndRunProgram, AKillDuringTheTallyLosesNoLevelNorCoin) {
    const test::TempDir scratch;
    const std::string profile = scratch.File("profile.sqlite3");
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The player: a first run played by the autopilot, killed while the bar still fills.
        close(channel[0]);
        app::Options o = Headless(profile);
        o.autopilot = true;
        o.seed = 11;
        o.adsMode = "off";
        app::GameWorld game = app::BuildGameWorld(o);
        platform::World& world = *game.world;
        world.log.echo = false;
        app::Autopilot pilot(world, game.seed);
        pilot.Attach();
        int earned = 0;
        // At most 600 seconds of game time. A child that never catches the tally halfway leaves
        // with status 3 instead of hanging the parent.
        for (int frame = 0; frame < 60 * 600; ++frame) {
            world.Tick(1.0f / 60.0f);
            auto* manager = world.FindObjectOfType<run::GameManager>(true);
            if (!manager || !manager->playerComponent || !manager->playerComponent->isDead) continue;
            // newExperience runs down while the bar fills, so the highest value seen is what the
            // run earned.
            earned = std::max(earned, manager->newExperience);
            const auto* global = profile::GlobalController::instance;
            // True only partway through the count: some experience has been moved to the bar and
            // some is still waiting.
            if (manager->expIncreasing && manager->newExperience > 0 && manager->newExperience < earned &&
                global) {
                const int facts[3] = {earned, global->coins, global->levelSystem.level};
                if (write(channel[1], facts, sizeof facts) != static_cast<ssize_t>(sizeof facts)) _exit(4);
                // SIGKILL cannot be handled, so no destructor or shutdown code gets to write
                // anything; the file holds only what was stored before.
                kill(getpid(), SIGKILL);
            }
        }
        _exit(3);
    }

    // The parent has to give up its write end, or the read below would block forever if the child
    // ended without sending anything.
    close(channel[1]);
    int facts[3] = {0, 0, 0};
    const ssize_t got = read(channel[0], facts, sizeof facts);
    close(channel[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the player ended with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof facts));
    const int earned = facts[0], coins = facts[1], shownLevel = facts[2];

    // What the save stored from the run's experience, on a fresh profile.
    profile::LevelSystem expected(1, 0, 0);
    expected.AddExperience(earned);
    // The run must be worth at least one level, or a lost level would go unnoticed.
    ASSERT_GT(expected.level, 1);
    EXPECT_LE(shownLevel, expected.level);  // the tally was still on its way there

    // The player comes back: the game starts from the stored profile.
    app::Options o = Headless(profile);
    o.scene = "game";
    app::GameWorld game = app::BuildGameWorld(o);
    game.world->log.echo = false;
    game.world->Tick(1.0f / 60.0f);
    const auto* global = profile::GlobalController::instance;
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global->levelSystem.level, expected.level);
    EXPECT_EQ(global->levelSystem.experience, expected.experience);
    EXPECT_EQ(global->levelSystem.resets, expected.resets);
    EXPECT_EQ(global->coins, coins);
    auto* manager = game.world->FindObjectOfType<run::GameManager>(true);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->level->text(), std::to_string(expected.level));
    EXPECT_EQ(manager->oldCoinText->text(), platform::GroupedNumber(coins));
    // experienceToNextLevel is what is still missing, so the figure after the slash is the sum of
    // both.
    EXPECT_EQ(manager->experienceBarText->text(),
              platform::GroupedNumber(expected.experience) + " / " +
                  platform::GroupedNumber(expected.experience + expected.experienceToNextLevel));
}
