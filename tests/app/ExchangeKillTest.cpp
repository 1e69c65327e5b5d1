// A player's exchanges with the profile, each cut short by a kill after every single write it
// makes to the file: whatever the moment, the next start finds the profile as before the
// exchange or as after it, never in between.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameWorld.h"
#include "app/Options.h"
#include "garage/GarageManager.h"
#include "platform/core/World.h"
#include "platform/store/ArrayPrefs.h"
#include "platform/store/SqliteStore.h"
#include "run/GameManager.h"
#include "run/Player.h"
#include "run/UIManager.h"
#include "support/TempDir.h"

using namespace lr;
namespace fs = std::filesystem;

namespace {

using Rows = std::map<std::string, std::string>;

// The whole profile as another program reads it, without the keys named in `ignore`.
Rows ReadProfile(const std::string& file, const std::vector<std::string>& ignore = {}) {
    Rows rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, typeof(value) || ':' || value FROM prefs", -1, &stmt,
                               nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW)
                rows[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] =
                    reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    for (const auto& key : ignore) rows.erase(key);
    return rows;
}

std::string Show(const Rows& rows) {
    std::string text;
    for (const auto& [key, value] : rows) text += "  " + key + " = " + value + "\n";
    return text;
}

// Counts the statements that change the file or a transaction, and dies right after the
// n-th one has been carried out.
struct KillPoint {
    int n = 0;
    int seen = 0;
};

int AfterStatement(unsigned, void* context, void* statement, void*) {
    auto* point = static_cast<KillPoint*>(context);
    auto* stmt = static_cast<sqlite3_stmt*>(statement);
    const std::string_view sql = sqlite3_sql(stmt) ? sqlite3_sql(stmt) : "";
    const bool write = !sqlite3_stmt_readonly(stmt) || sql.starts_with("BEGIN") ||
                       sql.starts_with("COMMIT") || sql.starts_with("SAVEPOINT") ||
                       sql.starts_with("RELEASE") || sql.starts_with("ROLLBACK");
    if (write && ++point->seen == point->n) kill(getpid(), SIGKILL);
    return 0;
}

enum class Exchange { EndOfRunSave, UpgradeBought, CarBought };

constexpr int kNoKill = -1;

// In a child process: starts the game on the profile, carries out the exchange with kill
// point n (0: stop before it, kNoKill: let it finish) and reports how it ended.
int PlayAndReport(const std::string& profile, Exchange exchange, int n) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        app::Options o;
        o.headless = true;
        o.quiet = true;
        o.profilePath = profile;
        o.seed = 7;
        o.adsMode = "off";
        o.scene = exchange == Exchange::EndOfRunSave ? "game" : "garage";
        app::GameWorld game = app::BuildGameWorld(o);
        platform::World& world = *game.world;
        world.log.echo = false;
        for (int i = 0; i < 3; ++i) world.Tick(1.0f / 60.0f);
        auto* store = dynamic_cast<platform::SqliteStore*>(world.store.get());
        if (!store) _exit(10);
        KillPoint point{n};

        if (exchange == Exchange::EndOfRunSave) {
            auto* manager = world.FindObjectOfType<run::GameManager>(true);
            if (!manager || !manager->playerComponent) _exit(11);
            manager->distanceTraveled = 700;
            manager->playerComponent->Dead();
            if (n == 0) _exit(0);
            sqlite3_trace_v2(store->Connection(), SQLITE_TRACE_PROFILE, AfterStatement, &point);
            // The dead screen saves the run as it comes up (the results screen then waits for
            // the player's taps).
            const auto saved = [manager] {
                return manager->uiManager && !manager->uiManager->tempMissions.empty();
            };
            for (int frame = 0; frame < 60 * 30 && !saved(); ++frame) world.Tick(1.0f / 60.0f);
            if (!saved()) _exit(12);
            for (int frame = 0; frame < 60; ++frame) world.Tick(1.0f / 60.0f);
        } else {
            auto* garage = world.FindObjectOfType<garage::GarageManager>(true);
            if (!garage) _exit(13);
            if (n == 0) _exit(0);
            sqlite3_trace_v2(store->Connection(), SQLITE_TRACE_PROFILE, AfterStatement, &point);
            if (exchange == Exchange::UpgradeBought)
                garage->BuyUpgrade(1);
            else
                garage->BuyCar(1);
        }
        _exit(0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGKILL ? 1000 : -2;
    return WEXITSTATUS(status);
}

// A returning player at level 5 with 2,000 coins, two missions completed in a run whose end was
// never saved, and an open accumulative one.
void MakeProfile(const std::string& file) {
    platform::Log log;
    log.echo = false;
    std::string whyNot;
    auto store = platform::SqliteStore::Open(file, log, whyNot);
    ASSERT_TRUE(store) << whyNot;
    store->SetInt("tutorial", 1);
    store->SetInt("lifes", 5);
    store->SetInt("coins", 2000);
    store->SetInt("sapphires", 4);
    store->SetInt("Mission Points", 7);
    store->SetInt("level", 5);
    store->SetInt("experience", 300);
    platform::ArrayPrefs(*store, log)
        .SetStringArray("missions", std::vector<std::string>{"1,30,20,60,3,1", "3,800,25,80,4,1",
                                                             "15,5000,60,200,1,0,100"});
}

void Copy(const std::string& from, const std::string& to) {
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(to + suffix, ignored);
    fs::copy_file(from, to);
}

struct Outcome {
    int killPoints = 0;
    int before = 0;
    int after = 0;
};

// Runs the exchange once for each kill point until one finds nothing left to kill. Each
// restart must find `before` or `after`; `next` then checks what the next play makes of it.
Outcome KillAtEveryWrite(const std::string& dir, Exchange exchange, const std::vector<std::string>& ignore,
                         const std::function<void(const std::string& file, const Rows& found)>& next) {
    Outcome outcome;
    const std::string seed = dir + "/seed.sqlite3", file = dir + "/profile.sqlite3";
    MakeProfile(seed);
    Copy(seed, file);
    EXPECT_EQ(PlayAndReport(file, exchange, 0), 0);
    const Rows before = ReadProfile(file, ignore);
    Copy(seed, file);
    EXPECT_EQ(PlayAndReport(file, exchange, kNoKill), 0);
    const Rows after = ReadProfile(file, ignore);
    EXPECT_NE(before, after) << "the exchange changed nothing";

    for (int n = 1; n < 100; ++n) {
        Copy(seed, file);
        const int result = PlayAndReport(file, exchange, n);
        if (result == 0) break;  // fewer writes than n: every kill point has been tried
        EXPECT_EQ(result, 1000) << "kill point " << n;
        if (result != 1000) break;
        ++outcome.killPoints;
        const Rows found = ReadProfile(file, ignore);
        if (found == before)
            ++outcome.before;
        else if (found == after)
            ++outcome.after;
        else
            ADD_FAILURE() << "killed after write " << n << ", the profile is half changed:\n"
                          << Show(found) << "before:\n"
                          << Show(before) << "after:\n"
                          << Show(after);
        if (next) next(file, after);
    }
    return outcome;
}

}  // namespace

TEST(ExchangeKill, TheEndOfRunSaveIsFoundWholeOrNotAtAllAndPaysOnce) {
    lr::test::TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    const std::vector<std::string> ignore{};
    const Outcome o = KillAtEveryWrite(dir.path.string(), Exchange::EndOfRunSave, ignore,
                                       [&](const std::string& file, const Rows& after) {
                                           // The next run, on whatever was found: the missions'
                                           // rewards are in the balance once.
                                           ASSERT_EQ(PlayAndReport(file, Exchange::EndOfRunSave, kNoKill), 0);
                                           const Rows again = ReadProfile(file, ignore);
                                           EXPECT_EQ(again.at("coins"), after.at("coins"));
                                           EXPECT_EQ(again.at("Mission Points"), after.at("Mission Points"));
                                       });
    // The save is BEGIN, level, experience, rank, two rewards of two writes, the missions, COMMIT.
    EXPECT_GE(o.killPoints, 9);
    EXPECT_GE(o.before, 5);
    EXPECT_GE(o.after, 1);
}

TEST(ExchangeKill, AGaragePurchaseIsFoundWholeOrNotAtAll) {
    for (const Exchange exchange : {Exchange::UpgradeBought, Exchange::CarBought}) {
        SCOPED_TRACE(exchange == Exchange::UpgradeBought ? "upgrade" : "car");
        lr::test::TempDir dir;
        ASSERT_FALSE(dir.path.empty());
        const Outcome o = KillAtEveryWrite(dir.path.string(), exchange, {}, {});
        EXPECT_GE(o.killPoints, 4);  // BEGIN, the balance, the list, COMMIT
        EXPECT_GE(o.before, 3);
        EXPECT_GE(o.after, 1);
    }
}
