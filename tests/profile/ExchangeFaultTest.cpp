// Every exchange of the player with the profile, with a write of it failing as a full disk
// fails it (each write of each exchange in turn), or with another program holding the file
// through it: the session plays on and quits, and the restart finds the profile the session
// would have left with nothing failing, or, on a disk that never took a write again, the
// profile from before the session. Either way it adds up: coins spent are the prices of what
// is owned, and the history's rows carry the experience and the video coins the profile got.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "app/GameWorld.h"
#include "app/Options.h"
#include "content/DataLoader.h"
#include "garage/GarageManager.h"
#include "history/RunHistory.h"
#include "history/RunLog.h"
#include "platform/core/World.h"
#include "platform/store/ArrayPrefs.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"
#include "platform/ui/ButtonView.h"
#include "profile/GlobalController.h"
#include "profile/LevelSystem.h"
#include "run/GameManager.h"
#include "run/Player.h"
#include "support/FaultyDisk.h"
#include "support/TempDir.h"

using namespace lr;
namespace fs = std::filesystem;

namespace {

enum class Exchange { EndOfRunSave, CoinTripling, UpgradeBought, CarBought, CarUnlockedByVideo };

const char* NameOf(Exchange e) {
    switch (e) {
        case Exchange::EndOfRunSave:
            return "EndOfRunSave";
        case Exchange::CoinTripling:
            return "CoinTripling";
        case Exchange::UpgradeBought:
            return "UpgradeBought";
        case Exchange::CarBought:
            return "CarBought";
        case Exchange::CarUnlockedByVideo:
            return "CarUnlockedByVideo";
    }
    return "?";
}

void PrintTo(Exchange e, std::ostream* os) {
    *os << NameOf(e);
}

constexpr int kGemMagnet = 3;  // a sapphire upgrade
constexpr int kCommuter = 1;   // 400 coins
constexpr int kSunny = 2;      // unlocked by a video

// The profile as a restart finds it: every value, and every row of the history without what a
// clock or the replay's bytes make differ from one session to the next.
struct Found {
    std::map<std::string, std::string> prefs;
    std::vector<std::string> rows;
    // The history's sums: the coins of the runs and of their videos, and their experience.
    long rowCoins = 0;
    long rowExperience = 0;
    bool operator==(const Found&) const = default;
};

std::string Show(const Found& f) {
    std::string text;
    for (const auto& [k, v] : f.prefs) text += "  " + k + " = " + v + "\n";
    for (const auto& r : f.rows) text += "  run " + r + "\n";
    return text;
}

Found Read(const std::string& file) {
    Found f;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return f;
    const auto each = [&](const char* sql, const std::function<void(sqlite3_stmt*)>& row) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return;
        while (sqlite3_step(stmt) == SQLITE_ROW) row(stmt);
        sqlite3_finalize(stmt);
    };
    const auto text = [](sqlite3_stmt* s, int c) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
        return std::string(t ? t : "");
    };
    each("SELECT key, value FROM prefs", [&](sqlite3_stmt* s) { f.prefs[text(s, 0)] = text(s, 1); });
    each(
        "SELECT id || ' ' || seed || ' ' || car || ' ' || upgrades || ' ' || distance || ' ' || coins || ' ' "
        "|| sapphires || ' ' || experience || ' ' || video_coins || ' ' || video_experience FROM runs ORDER "
        "BY "
        "id",
        [&](sqlite3_stmt* s) { f.rows.push_back(text(s, 0)); });
    each(
        "SELECT COALESCE(SUM(coins + video_coins), 0), COALESCE(SUM(experience + video_experience), 0) FROM "
        "runs",
        [&](sqlite3_stmt* s) {
            f.rowCoins = sqlite3_column_int64(s, 0);
            f.rowExperience = sqlite3_column_int64(s, 1);
        });
    sqlite3_close(db);
    return f;
}

int Int(const Found& f, const std::string& key) {
    const auto it = f.prefs.find(key);
    return it == f.prefs.end() ? 0 : std::stoi(it->second);
}

// All the experience a profile holds, its ranks and levels included.
long TotalExperience(const Found& f) {
    long total = Int(f, "experience");
    const int level = std::max(1, Int(f, "level"));
    for (int l = 1; l < level; ++l) total += profile::LevelSystem::GetTotalLevelExperience(l);
    long rank = 0;
    for (int l = 1; l < 100; ++l) rank += profile::LevelSystem::GetTotalLevelExperience(l);
    return total + rank * Int(f, "Resets");
}

// A returning player at level 5 with coins, sapphires and the mission points for every upgrade.
void MakeProfile(const std::string& file) {
    platform::Log log;
    log.echo = false;
    std::string whyNot;
    auto store = platform::SqliteStore::Open(file, log, whyNot, &history::RunHistory::Schema());
    ASSERT_TRUE(store) << whyNot;
    store->SetInt("tutorial", 1);
    store->SetInt("lifes", 5);
    store->SetInt("coins", 2000);
    store->SetInt("sapphires", 10);
    store->SetInt("Mission Points", 20);
    store->SetInt("level", 5);
    store->SetInt("experience", 300);
}

void Copy(const std::string& from, const std::string& to) {
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(to + suffix, ignored);
    fs::copy_file(from, to);
}

enum class Trouble { None, OneWriteFails, DiskStaysFull, AnotherProgramHoldsTheFile };

struct Session {
    int writes = 0;        // writes the exchange made (Trouble::None)
    int failedWrites = 0;  // writes refused
    int notices = 0;       // errors the store logged
    bool told = false;     // the player's screen said the progress was not saved
    int missionCoins = 0;  // what completed missions paid in the saves
    Found beforeExchange;  // the file as the exchange began
};

// Plays one session: the exchange with the trouble at its write n, then a little more play
// (a second run's save, or coins picked up in a run after the garage), then quits.
Session Play(const std::string& file, Exchange exchange, Trouble trouble, int n, test::FaultyDisk& disk) {
    Session out;
    app::Options o;
    o.headless = true;
    o.quiet = true;
    o.profilePath = file;
    o.seed = 7;
    o.adsMode = "finish";
    const bool inGarage = exchange == Exchange::UpgradeBought || exchange == Exchange::CarBought ||
                          exchange == Exchange::CarUnlockedByVideo;
    o.scene = inGarage ? "garage" : "game";
    app::GameWorld game = app::BuildGameWorld(o);
    platform::World& world = *game.world;
    world.log.echo = false;
    world.log.echoInfo = false;
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) world.Tick(1.0f / 60.0f);
    };
    frames(3);
    auto* runLog = world.GetSystem<history::RunLog>();
    runLog->clock = [] { return std::string("2027-01-01T00:00:00Z"); };
    auto* global = profile::GlobalController::instance;
    if (!global || !runLog) {
        ADD_FAILURE() << "no game";
        return out;
    }

    // A run ends: the car crashes at `distance` with `coins` picked up on the way, and the
    // frames run until the dead screen has saved the run.
    const auto endRun = [&](int distance, int coins, const std::function<void()>& afterCrash) {
        auto* manager = world.FindObjectOfType<run::GameManager>(true);
        if (!manager || !manager->playerComponent) return static_cast<run::GameManager*>(nullptr);
        for (int i = 0; i < coins; ++i) manager->Collected("coins");
        manager->distanceTraveled = distance;
        const std::int64_t before = runLog->lastRowId;
        // The crash stores the best distance at once, a change of its own; the dead screen
        // saves the run a few frames later.
        manager->playerComponent->Dead();
        if (afterCrash) afterCrash();
        int paid = 0;
        for (int frame = 0; frame < 60 * 20 && runLog->lastRowId == before; ++frame) {
            paid = 0;
            for (const auto& m : global->activeMissions)
                if (m.completed) paid += m.selectedDifficultyGoals.coinsReward;
            frames(1);
        }
        EXPECT_NE(runLog->lastRowId, before) << "the run was not saved";
        out.missionCoins += paid;
        return manager;
    };

    // Before the exchange: what it builds on.
    run::GameManager* manager = nullptr;
    if (exchange == Exchange::CoinTripling) manager = endRun(700, 200, {});

    sqlite3* other = nullptr;
    unsigned serial = 0;
    const auto arm = [&] {
        out.beforeExchange = Read(file);
        serial = world.store->problemSerial();
        if (trouble == Trouble::AnotherProgramHoldsTheFile) {
            sqlite3_open(file.c_str(), &other);
            sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        }
        disk.FailWrite(trouble == Trouble::OneWriteFails || trouble == Trouble::DiskStaysFull ? n : 0,
                       trouble == Trouble::DiskStaysFull);
    };
    if (exchange != Exchange::EndOfRunSave) arm();

    auto* garage = world.FindObjectOfType<garage::GarageManager>(true);
    switch (exchange) {
        case Exchange::EndOfRunSave:
            manager = endRun(700, 40, arm);
            break;
        case Exchange::CoinTripling:
            if (manager) manager->TripleCoinsWrap(platform::AdResult::Finished);
            frames(2);
            break;
        case Exchange::UpgradeBought:
            if (garage) garage->BuyUpgrade(kGemMagnet);
            break;
        case Exchange::CarBought:
            if (garage) garage->BuyCar(kCommuter);
            break;
        case Exchange::CarUnlockedByVideo: {
            if (!garage) break;
            garage->SwitchGarageSection(garage::GarageManager::GarageSection::Cars);
            for (std::size_t i = 0; i < global->cars.size(); ++i) {
                bool previewed = false;
                for (const auto& car : global->cars)
                    previewed = previewed || (car.preview && car.id == kSunny);
                if (previewed) break;
                garage->NextCar(1);
            }
            if (auto* button = garage->buyButton ? garage->buyButton->Get<platform::ButtonView>() : nullptr)
                button->Click();
            for (int frame = 0; frame < 60 * 40; ++frame) {
                frames(1);
                bool owned = false;
                for (const auto& car : global->cars) owned = owned || (car.id == kSunny && car.acquired);
                if (owned) break;
            }
            break;
        }
    }
    out.writes = disk.writes();
    out.failedWrites = disk.failed();
    out.told = world.store->problemSerial() != serial;

    // The player plays on, and what used to save half an exchange comes next.
    frames(30);
    if (other) {
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }
    if (inGarage) {
        garage->SelectCar(0);
        world.scenes.LoadScene(1);
        world.FlushSceneLoad();
        frames(3);
        if (auto* run = world.FindObjectOfType<run::GameManager>(true))
            for (int i = 0; i < 5; ++i) run->Collected("coins");
    } else {
        // A weak bot plays on: through the results and the tallies, into the next run and its
        // save, which is what used to carry half of a failed exchange to the file.
        app::Autopilot pilot(world, 7, 0.0);
        pilot.Attach();
        const std::int64_t saved = runLog->lastRowId;
        // Missions it completes pay in that run's save too.
        int paid = 0;
        for (int frame = 0; frame < 60 * 300 && runLog->lastRowId == saved; ++frame) {
            paid = 0;
            for (const auto& m : global->activeMissions)
                if (m.completed) paid += m.selectedDifficultyGoals.coinsReward;
            frames(1);
        }
        EXPECT_NE(runLog->lastRowId, saved) << "the next run was not saved";
        out.missionCoins += paid;
    }
    frames(90);
    out.notices = world.log.Count(platform::LogLevel::Error, "Could not save");
    return out;
}

// What the exchange's shop sold for, in coins and sapphires, going by what the profile owns.
struct Prices {
    int coins = 0;
    int sapphires = 0;
};

Prices PricesOfWhatIsOwned(const Found& f) {
    const content::GameData* data = content::LoadedGameData();
    Prices p;
    if (!data) return p;
    platform::Log log;
    platform::MemoryStore values;
    for (const auto& [k, v] : f.prefs) values.SetString(k, v);
    platform::ArrayPrefs prefs(values, log);
    for (const int id : prefs.GetIntArray("Unlocked Cars"))
        for (const auto& car : data->cars)
            if (car.id == id && !car.unlockableWithAd) p.coins += car.price;
    for (const std::string& entry : prefs.GetStringArray("upgrades")) {
        const auto comma = entry.find(',');
        const int id = std::stoi(entry.substr(0, comma));
        const int level = std::stoi(entry.substr(comma + 1));
        for (auto upgrade : data->upgrades) {
            if (upgrade.id != id) continue;
            for (int l = upgrade.level; l < level; ++l) {
                upgrade.level = l;
                (upgrade.currency == profile::CurrencyType::Coin ? p.coins : p.sapphires) +=
                    upgrade.GetPrice();
            }
        }
    }
    return p;
}

struct ExchangeFaults : ::testing::TestWithParam<Exchange> {};

}  // namespace

TEST_P(ExchangeFaults, EveryFailedWriteStillLeavesAProfileThatAddsUp) {
    const Exchange exchange = GetParam();
    test::TempDir dir;
    const std::string seed = dir.File("seed.sqlite3"), file = dir.File("profile.sqlite3");
    MakeProfile(seed);
    const Found start = Read(seed);
    test::FaultyDisk disk;

    // The session with nothing failing: what every other session must end in.
    Copy(seed, file);
    const Session clean = Play(file, exchange, Trouble::None, 0, disk);
    const Found reference = Read(file);
    ASSERT_GE(clean.writes, 1);
    RecordProperty("writes", clean.writes);
    EXPECT_EQ(clean.notices, 0);
    EXPECT_FALSE(clean.told);

    // It adds up: the prices of what is owned were paid, and the history holds the experience and
    // the video coins the profile gained.
    const Prices paid = PricesOfWhatIsOwned(reference);
    // Coins picked up in a run after the garage, which has no row yet.
    const int picked = exchange == Exchange::EndOfRunSave || exchange == Exchange::CoinTripling ? 0 : 5;
    EXPECT_EQ(Int(reference, "coins") + paid.coins,
              Int(start, "coins") + reference.rowCoins + clean.missionCoins + picked);
    EXPECT_EQ(Int(reference, "sapphires") + paid.sapphires, Int(start, "sapphires"));
    EXPECT_EQ(TotalExperience(reference), TotalExperience(start) + reference.rowExperience);
    EXPECT_NE(reference, start);
    if (::testing::Test::HasFailure())
        ADD_FAILURE() << "start:\n"
                      << Show(start) << "reference:\n"
                      << Show(reference) << "mission coins " << clean.missionCoins;

    int tried = 0;
    for (const Trouble trouble : {Trouble::OneWriteFails, Trouble::DiskStaysFull}) {
        for (int n = 1; n <= clean.writes; ++n) {
            SCOPED_TRACE(
                fmt::format("{}, write {} of {}",
                            trouble == Trouble::OneWriteFails ? "one write fails" : "the disk stays full", n,
                            clean.writes));
            Copy(seed, file);
            const Session s = Play(file, exchange, trouble, n, disk);
            disk.Heal();
            ++tried;
            EXPECT_GE(s.failedWrites, 1);
            EXPECT_TRUE(s.told);  // a line on the player's screen
            // One message for the cause, however many writes it refused.
            EXPECT_EQ(s.notices, 1);
            const Found found = Read(file);
            if (trouble == Trouble::OneWriteFails)
                EXPECT_EQ(found, reference) << "restart found:\n"
                                            << Show(found) << "expected:\n"
                                            << Show(reference);
            else
                EXPECT_EQ(found, s.beforeExchange) << "restart found:\n"
                                                   << Show(found) << "expected:\n"
                                                   << Show(s.beforeExchange);
        }
    }
    EXPECT_EQ(tried, 2 * clean.writes);

    // Another program holding the file through the exchange: nothing waits for it, and the whole
    // exchange is saved once it lets go.
    Copy(seed, file);
    const Session held = Play(file, exchange, Trouble::AnotherProgramHoldsTheFile, 0, disk);
    EXPECT_TRUE(held.told);
    EXPECT_EQ(held.notices, 1);
    const Found found = Read(file);
    EXPECT_EQ(found, reference) << "restart found:\n" << Show(found) << "expected:\n" << Show(reference);
}

INSTANTIATE_TEST_SUITE_P(Exchanges, ExchangeFaults,
                         ::testing::Values(Exchange::EndOfRunSave, Exchange::CoinTripling,
                                           Exchange::UpgradeBought, Exchange::CarBought,
                                           Exchange::CarUnlockedByVideo),
                         [](const auto& info) { return std::string(NameOf(info.param)); });
