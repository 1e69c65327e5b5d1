/*
 * Plays one continuous session through simulated taps: a first run ends in a crash, its coins pay
 * for an upgrade and a car in the garage, and a second run must show both. The steps share one
 * world and one profile file, so each depends on the state left by the step before, and the ASSERT
 * checks stop the test once a later step would have nothing to work on. Results are read in three
 * places: the live global controller, the SQLite file on disk, and the player object of the new
 * run.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "content/FaderContent.h"
#include "content/MenuContent.h"
#include "content/RunTuning.h"
#include "content/Scenes.h"
#include "garage/GarageManager.h"
#include "garage/UpgradeRow.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/ArrayPrefs.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/ProfileFile.h"
#include "platform/store/SqliteStore.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"
#include "profile/GlobalController.h"
#include "run/Player.h"
#include "support/PlayerThumb.h"
#include "support/ProfileFixture.h"
#include "support/TestWorld.h"

namespace lr {
namespace {

// Scene indices used throughout are 1 for the game, 2 for the garage and 0 for the menu.
TEST(EndToEnd, FirstRunToTheGarageAndBackIntoARunWithWhatWasBought) {
    test::TempDir dir;
    const std::string path = (dir.path / "profile.sqlite3").string();
    test::Thumb p(path);
    ASSERT_EQ(p.world->scenes.activeSceneIndex(), 1) << "a first launch goes straight into the game";

    // The tutorial holds the first run until a finger touches the screen.
    ASSERT_TRUE(p.Until([&] { return p.world->time.timeScale == 0.0f; }, 3));
    p.Tap({540, 700});
    ASSERT_EQ(p.world->time.timeScale, 1.0f);

    // No steering: the car stays in the centre lane until traffic stops it.
    ASSERT_TRUE(p.Until([&] { return p.Visible("Dead Screen") != nullptr; }, 180))
        << "the run ends in a crash";

    ASSERT_TRUE(p.ThroughTheTallies());
    ASSERT_EQ(p.world->store->GetInt("tutorial"), 1);
    auto& global = p.global();
    // Copied by value, because global.coins falls with each purchase while the prices and the
    // expected balance below must be worked out from the amount the run earned.
    const int coinsAfterRun = global.coins;
    ASSERT_GT(coinsAfterRun, 0) << "the run picked up coins";
    ASSERT_EQ(p.world->store->GetInt("coins"), coinsAfterRun);

    // The shipped prices are for a player some runs in; here the first steering level and the
    // second car cost what one short run earns, so that both can be bought now.
    profile::Upgrade* steering = nullptr;
    // The pointer aims into global.upgrades and is used until the end of the test, across three
    // scene changes, so it relies on that vector keeping its elements in place.
    for (auto& u : global.upgrades)
        if (u.id == 1) steering = &u;
    ASSERT_NE(steering, nullptr);
    ASSERT_EQ(steering->level, 0);
    ASSERT_EQ(steering->missionPointsRequired, 0);
    // Integer division rounds down, so a third plus a half never exceeds the balance. With 60
    // coins the upgrade costs 20, the car 30, and 10 remain.
    steering->basePrice = coinsAfterRun / 3;
    ASSERT_GE(global.cars.size(), 2u);
    profile::Car& second = global.cars[1];
    ASSERT_FALSE(second.acquired);
    second.price = coinsAfterRun / 2;
    // Level 1 and reset 0 remove the progress conditions, and turning the advert option off leaves
    // coins as the way to get the car.
    second.requiredLevel = 1;
    second.requiredReset = 0;
    second.unlockableWithAd = false;
    // The upgrade is at level 0, where its price is the base price times 1, so the base price can
    // be subtracted directly.
    const int expectedCoins = coinsAfterRun - steering->basePrice - second.price;

    ASSERT_TRUE(p.TapWhenReady("Dead Buttons/Garage"));
    ASSERT_TRUE(p.InScene(2));

    // The row pointer is usable only now, since rows belong to the garage scene and are linked to
    // their upgrades when it starts.
    p.Tap(steering->row->buyButton->object());
    ASSERT_TRUE(p.TapWhenReady("Alert/Panel/Buttons/Confirm"));
    EXPECT_EQ(steering->level, 1);

    ASSERT_TRUE(p.TapWhenReady("Cars Tab"));
    ASSERT_TRUE(p.TapWhenReady("Next Car"));
    auto* garage = p.world->FindObjectOfType<garage::GarageManager>();
    ASSERT_EQ(garage->carName->text(), second.name);
    ASSERT_TRUE(p.TapWhenReady("Car Select/Buy Button"));
    ASSERT_TRUE(p.TapWhenReady("Alert/Panel/Buttons/Confirm"));
    ASSERT_TRUE(second.acquired);
    ASSERT_EQ(garage->buyButtonText->text(), "USE THIS CAR");
    // The same button has a second role: the first press bought the car, and this one, under the
    // changed caption, takes it into use without an alert.
    ASSERT_TRUE(p.TapWhenReady("Car Select/Buy Button"));
    EXPECT_TRUE(second.selected);
    EXPECT_EQ(global.coins, expectedCoins);

    ASSERT_TRUE(p.TapWhenReady("Exit Button"));
    ASSERT_TRUE(p.InScene(0));

    // Everything bought is in the profile file, as another program opening it sees it (the
    // game itself would refuse a second store on the file it holds).
    {
        platform::Log log;
        log.echo = false;
        auto file = std::make_unique<platform::MemoryStore>();
        sqlite3* db = nullptr;
        // Opened read-only, so looking at the file cannot alter what the running game has stored.
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* rows = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &rows, nullptr), SQLITE_OK);
        while (sqlite3_step(rows) == SQLITE_ROW) {
            const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
            // SQLite types each value rather than the column, so the type decides between the
            // integer and text setters. It is asked before the value is read, because a conversion
            // would make the reported type unreliable.
            if (sqlite3_column_type(rows, 1) == SQLITE_INTEGER)
                file->SetInt(key, sqlite3_column_int(rows, 1));
            else
                file->SetString(key, reinterpret_cast<const char*>(sqlite3_column_text(rows, 1)));
        }
        // The statement must be finalized before the close, which otherwise reports the connection
        // as busy and leaves it open.
        sqlite3_finalize(rows);
        sqlite3_close(db);
        platform::ArrayPrefs prefs(*file, log);
        EXPECT_EQ(file->GetInt("coins"), expectedCoins);
        EXPECT_EQ(file->GetInt("Selected Car"), second.id);
        // The stored list names just the bought car; the starter is not written there although it
        // was available from the beginning.
        EXPECT_EQ(prefs.GetIntArray("Unlocked Cars"), std::vector<int>{second.id});
        std::vector<std::string> entries;
        for (const auto& u : global.upgrades)
            entries.push_back(std::to_string(u.id) + "," + std::to_string(u.level));
        EXPECT_EQ(prefs.GetStringArray("upgrades"), entries);
        EXPECT_EQ(file->GetInt("tutorial"), 1);
        EXPECT_GT(file->GetInt("highscore"), 0);
    }

    ASSERT_TRUE(p.TapWhenReady("Start Button"));
    ASSERT_TRUE(p.InScene(1));
    auto* player = p.world->FindObjectOfType<run::Player>();
    ASSERT_NE(player, nullptr);

    // The car on the road wears the bought car's paint, not the starter's.
    std::vector<platform::MeshRenderer*> renderers;
    player->object().GetAllInChildren(renderers);
    bool bought = false, starter = false;
    // One renderer in the bought colour is enough for the first flag, but a single one in the
    // starter's colour spoils the second. Renderers without a material in slot 0 are skipped, as
    // they have no colour to compare.
    for (auto* r : renderers) {
        if (!r->material(0)) continue;
        bought = bought || r->material(0)->color == second.bodyColor;
        starter = starter || r->material(0)->color == global.cars[0].bodyColor;
    }
    EXPECT_TRUE(bought);
    EXPECT_FALSE(starter);
    // At level 1 the value is 1 plus one increment; an increment of 0.05 would give a factor of
    // 1.05.
    EXPECT_FLOAT_EQ(global.GetUpgradeValue(1), 1.0f + steering->levelIncrementValue);
    EXPECT_FLOAT_EQ(player->sidewardSpeed,
                    content::DefaultRunTuning().sidewardSpeed * global.GetUpgradeValue(1));
}

}  // namespace
}  // namespace lr
