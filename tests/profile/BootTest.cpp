/*
 * These tests start a GlobalController and check what it makes of the stored profile: cars,
 * upgrades, currencies, level, missions, and whether it asks for the game scene. ShippedBoot goes
 * through content::AddLoader with the shipped content and an SQLite file, while
 * test::GlobalFixture boots a small catalog that a test can change first. Stored values and
 * catalog changes must be in place before the boot, since that is when they are read.
 * GlobalController::instance is shared by the whole process, so a world has to be gone before the
 * next one boots its own controller.
 */
#include <gtest/gtest.h>

#include <set>

#include "content/GlobalContent.h"
#include "platform/ads/AdsSystem.h"
#include "platform/ads/LocalAdService.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/SqliteStore.h"
#include "profile/GlobalController.h"
#include "support/ProfileFixture.h"

namespace lr::profile {
namespace {

using platform::LogLevel;

// The shipped template on a real profile file, with the three scenes each carrying a Loader.
struct ShippedBoot {
    // Declared first so that it is destroyed last: members go in reverse order, so the world with
    // its open store is gone before the folder that holds the file. The path below also needs it
    // to exist already.
    test::TempDir dir;
    test::TestWorld w;
    std::string path = (dir.path / "profile.sqlite3").string();

    ShippedBoot() {
        std::string why;
        // Opening reports failure by an empty store and a reason in why. The check is an EXPECT
        // because GoogleTest's fatal assertions can't be used in a constructor.
        w->store = platform::SqliteStore::Open(path, w->log, why);
        EXPECT_TRUE(w->store) << why;
        static const char* names[] = {"Menu", "Game", "Garage"};
        // The position in names is the scene's index, so "Game" is scene 1. Entering a scene runs
        // AddLoader again, which is what the test of later scenes relies on.
        for (int i = 0; i < 3; ++i)
            w->scenes.Register(i, names[i], [](platform::World& world) { content::AddLoader(world); });
    }
};

TEST(GlobalController, FirstLaunchOnAnEmptyProfile) {
    ShippedBoot boot;
    content::AddLoader(*boot.w);
    auto* g = GlobalController::instance;
    ASSERT_NE(g, nullptr);
    // The message is evaluated only when the check fails, and then the log has at least one line,
    // so front() is not called on an empty list.
    EXPECT_EQ(boot.w->log.Count(LogLevel::Error), 0) << boot.w->log.Lines().front().text;

    int selected = 0;
    for (const auto& car : g->cars) {
        // Adds the bool as 0 or 1, so the sum counts the selected cars.
        selected += car.selected;
        EXPECT_EQ(car.selected, car.id == 0);
        EXPECT_EQ(car.preview, car.id == 0);
        EXPECT_EQ(car.acquired, car.id == 0) << "nothing owned beyond the authored starter";
    }
    EXPECT_EQ(selected, 1);
    ASSERT_NE(g->SelectedCar(), nullptr);
    EXPECT_EQ(g->SelectedCar()->id, 0);

    EXPECT_EQ(g->coins, 0);
    EXPECT_EQ(g->sapphires, 0);
    EXPECT_EQ(g->missionPoints, 0);
    EXPECT_EQ(g->levelSystem.level, 1);
    EXPECT_EQ(g->levelSystem.experience, 0);
    EXPECT_EQ(g->levelSystem.resets, 0);
    EXPECT_EQ(g->levelSystem.experienceToNextLevel, 800);
    // A pointer into the controller itself: it has to lead to this instance's list, as one kept
    // from a copied controller would lead to another object's.
    EXPECT_EQ(g->levelSystem.resetImages, &g->resetImages);

    ASSERT_EQ(g->activeMissions.size(), 3u);
    // A set drops duplicates, so three entries mean that the three missions differ.
    std::set<int> ids;
    for (const auto& m : g->activeMissions) ids.insert(m.id);
    EXPECT_EQ(ids.size(), 3u);
    // Reads the list back from the store, to show that the new missions were saved at boot and not
    // just kept in memory. Each entry has six comma-separated fields.
    const auto stored = platform::ArrayPrefs(*boot.w->store, boot.w->log).GetStringArray("missions");
    ASSERT_EQ(stored.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(test::SplitFields(stored[i]).size(), 6u) << stored[i];
        EXPECT_EQ(stored[i], MissionEntry(g->activeMissions[i]));
    }
    for (const auto& u : g->upgrades) EXPECT_EQ(u.level, 0) << u.name;

    // The load is requested but has not run, as no frame has passed since the boot.
    EXPECT_TRUE(boot.w->scenes.loadPending());
    EXPECT_EQ(boot.w->scenes.pendingSceneIndex(), 1) << "the first launch goes straight into \"Game\"";
    EXPECT_EQ(boot.w->app.targetFrameRate, 60);
    EXPECT_TRUE(g->object().survivesSceneLoads());

    auto& ads = platform::Ads(*boot.w);
    EXPECT_TRUE(ads.IsInitialized());
    // The cast is unchecked, so it relies on this world's ad service being a LocalAdService.
    EXPECT_EQ(static_cast<platform::LocalAdService&>(ads).gameId(), g->gameId);
    EXPECT_FALSE(g->gameId.empty());
}

TEST(GlobalController, EveryShippedCarHasItsPaintedBody) {
    ShippedBoot boot;
    // Marks the tutorial as shown, so that the boot does not ask for the game scene.
    boot.w->store->SetInt("tutorial", 1);
    content::AddLoader(*boot.w);
    auto* g = GlobalController::instance;
    ASSERT_NE(g, nullptr);
    std::set<float> lengths;
    for (const auto& car : g->cars) {
        ASSERT_TRUE(car.carTemplate) << car.name;
        auto* body = boot.w->Clone(car.carTemplate);
        ASSERT_NE(body, nullptr);
        auto* renderer = body->GetInChildren<platform::MeshRenderer>();
        ASSERT_NE(renderer, nullptr) << car.name;
        ASSERT_NE(renderer->mesh, nullptr);
        // A plain box has 12 triangles, so more than that means a modelled shape.
        EXPECT_GT(renderer->mesh->triangleCount(), 12u);
        EXPECT_EQ(renderer->mesh->SubmeshCount(), 2u);
        ASSERT_NE(renderer->material(0), nullptr);
        EXPECT_EQ(renderer->material(0)->color, car.bodyColor) << car.name;
        // Length is the extent along z. The set compares floats exactly, so this counts distinct
        // lengths, and cars may share one.
        lengths.insert(renderer->mesh->boundsMax.z - renderer->mesh->boundsMin.z);
    }
    EXPECT_GE(lengths.size(), 4u) << "the shapes differ";
}

TEST(GlobalController, LaterScenesLoadersCloneNothing) {
    ShippedBoot boot;
    content::AddLoader(*boot.w);
    auto* g = GlobalController::instance;
    ASSERT_NE(g, nullptr);
    const auto missions = platform::ArrayPrefs(*boot.w->store, boot.w->log).GetStringArray("missions");
    // A controller that booted again from the store would lose this value, as nothing has saved
    // it.
    g->coins = 77;  // in memory only: it must carry over

    // Runs the load that the first launch left pending.
    boot.w->FlushSceneLoad();  // "Game", with its own Loader
    boot.w.Frames(2);
    boot.w->scenes.LoadScene("Garage");
    boot.w.Frames(2);

    EXPECT_EQ(GlobalController::instance, g);
    std::vector<GlobalController*> all;
    boot.w->FindObjectsOfType(all, true);
    EXPECT_EQ(all.size(), 1u);
    EXPECT_EQ(g->coins, 77);
    EXPECT_EQ(platform::ArrayPrefs(*boot.w->store, boot.w->log).GetStringArray("missions"), missions);
    EXPECT_EQ(boot.w->scenes.activeSceneName(), "Garage");
}

TEST(GlobalController, ReturningPlayerRestoresTheProfile) {
    test::GlobalFixture f;
    for (int id : {1, 2, 3}) {
        Car car;
        car.id = id;
        car.name = "Car " + std::to_string(id);
        f.cars.push_back(car);
    }
    auto& store = *f.w->store;
    // Out of order and with 42, which no car has, in the middle: the entries after it must still
    // count. Car 0 is not listed but stays owned.
    f.prefs().SetIntArray("Unlocked Cars", {3, 42, 1});
    store.SetInt("Selected Car", 3);
    store.SetInt("coins", 1234);
    store.SetInt("sapphires", 12);
    store.SetInt("Mission Points", 9);
    store.SetInt("level", 7);
    store.SetInt("experience", 100);
    store.SetInt("Resets", 2);
    store.SetInt("tutorial", 1);

    auto& g = f.Boot();
    EXPECT_EQ(f.w->log.Count(LogLevel::Warning, "42"), 1) << "the unknown owned id is skipped with a warning";
    for (const auto& car : g.cars) {
        EXPECT_EQ(car.acquired, car.id == 0 || car.id == 1 || car.id == 3) << car.id;
        EXPECT_EQ(car.selected, car.id == 3) << car.id;
        EXPECT_EQ(car.preview, car.id == 3) << car.id;
    }
    EXPECT_EQ(g.coins, 1234);
    EXPECT_EQ(g.sapphires, 12);
    EXPECT_EQ(g.missionPoints, 9);
    EXPECT_EQ(g.levelSystem.level, 7);
    EXPECT_EQ(g.levelSystem.experience, 100);
    EXPECT_EQ(g.levelSystem.resets, 2);
    // What is left to the next level is the level's total less the experience already gained.
    EXPECT_EQ(g.levelSystem.experienceToNextLevel, LevelSystem::GetTotalLevelExperience(7) - 100);
    EXPECT_FALSE(f.w->scenes.loadPending()) << "the tutorial was shown: no jump into the game";
}

TEST(GlobalController, UnknownSelectedCarFallsBackToTheStarter) {
    test::GlobalFixture f;
    Car other;
    other.id = 5;
    // Put in front of the starter, so that a fallback that just takes the first car fails here.
    f.cars.insert(f.cars.begin(), other);
    f.w->store->SetInt("Selected Car", 99);
    auto& g = f.Boot();
    ASSERT_NE(g.SelectedCar(), nullptr);
    EXPECT_EQ(g.SelectedCar()->id, 0);
    EXPECT_TRUE(g.SelectedCar()->preview);
    EXPECT_EQ(f.w->log.Count(LogLevel::Warning, "Selected Car"), 1);
}

// Zero and negative levels are both raised to 1, and the experience needed follows the corrected
// level.
TEST(GlobalController, StoredLevelsBelowOneReadAsOne) {
    for (const int stored : {0, -4}) {
        test::GlobalFixture f;
        f.w->store->SetInt("level", stored);
        auto& g = f.Boot();
        EXPECT_EQ(g.levelSystem.level, 1);
        EXPECT_EQ(g.levelSystem.experienceToNextLevel, 800);
    }
}

// Cars are ordered by requiredReset, then requiredLevel, and upgrades by missionPointsRequired.
// Equal entries must keep their authored order, so the sort has to be stable.
TEST(GlobalController, CatalogsRunByRankThenLevelKeepingAuthoredOrder) {
    test::GlobalFixture f;
    f.cars.clear();
    const struct {
        int id, reset, level;
    } authored[] = {{0, 1, 5}, {1, 0, 10}, {2, 0, 2}, {3, 0, 10}, {4, 1, 5}};
    for (const auto& a : authored) {
        Car car;
        car.id = a.id;
        car.requiredReset = a.reset;
        car.requiredLevel = a.level;
        f.cars.push_back(car);
    }
    f.upgrades[0].missionPointsRequired = 10;
    f.upgrades[1].missionPointsRequired = 0;
    f.upgrades[2].missionPointsRequired = 10;
    f.upgrades[3].missionPointsRequired = 5;
    auto& g = f.Boot();
    std::vector<int> carOrder, upgradeOrder;
    for (const auto& car : g.cars) carOrder.push_back(car.id);
    for (const auto& u : g.upgrades) upgradeOrder.push_back(u.id);
    // Cars 2, 1 and 3 need no reset and come first, with levels 2, 10 and 10; 1 stays ahead of 3
    // as authored. Cars 0 and 4 tie on reset 1 and level 5.
    EXPECT_EQ(carOrder, (std::vector<int>{2, 1, 3, 0, 4}));
    // Upgrades 1 to 4 need 10, 0, 10 and 5 points, so 2 and 4 lead and the tie between 1 and 3
    // keeps its order.
    EXPECT_EQ(upgradeOrder, (std::vector<int>{2, 4, 1, 3}));
}

// An entry is "id,level". The same entries are tried in two orders, so a bad one must not affect
// those around it wherever it stands.
TEST(GlobalController, UpgradeLevelsRestoreFromTheirEntries) {
    const std::vector<std::vector<std::string>> orders = {
        {"2,5", "9,1", "3,2", "x,3", "4,", "1,-2"},
        {"1,-2", "3,2", "4,", "9,1", "x,3", "2,5"},
    };
    for (const auto& entries : orders) {
        test::GlobalFixture f;
        f.upgrades[3].level = 1;  // authored level, kept when the entry is unreadable
        f.StoreStrings("upgrades", entries);
        auto& g = f.Boot();
        auto level = [&](int id) {
            for (const auto& u : g.upgrades)
                if (u.id == id) return u.level;
            // No upgrade can have this level, so a missing id fails whichever check asked for it.
            return -100;
        };
        // The stored level is 5, one above the maximum of 4.
        EXPECT_EQ(level(2), 4) << "lowered to maxLevel";
        EXPECT_EQ(level(3), 2);
        EXPECT_EQ(level(4), 1);
        EXPECT_EQ(level(1), 0) << "a negative stored level is raised to 0";
        EXPECT_EQ(f.w->log.Count(LogLevel::Warning, "upgrades"), 2);
        EXPECT_FLOAT_EQ(g.GetUpgradeValue(3), 1.2f);
        // An id that no upgrade has gives a value of 0.
        EXPECT_FLOAT_EQ(g.GetUpgradeValue(9), 0.0f);
    }
}

// With no "upgrades" entries stored, the levels set in the catalog stay as they are.
TEST(GlobalController, FirstLaunchKeepsAuthoredUpgradeLevels) {
    test::GlobalFixture f;
    f.upgrades[1].level = 2;
    auto& g = f.Boot();
    for (const auto& u : g.upgrades) EXPECT_EQ(u.level, u.id == 2 ? 2 : 0);
}

// Holding the key for two frames must not quit; the release does, and on Android alone. In the
// second row the key stays down.
TEST(GlobalController, BackKeyQuitsOnlyOnAndroidOnRelease) {
    const struct {
        platform::RuntimePlatform platform;
        bool release;
        bool quits;
    } cases[] = {
        {platform::RuntimePlatform::Android, true, true},
        {platform::RuntimePlatform::Android, false, false},
        {platform::RuntimePlatform::Linux, true, false},
    };
    for (const auto& c : cases) {
        test::GlobalFixture f;
        f.w->store->SetInt("tutorial", 1);
        f.w->app.platform = c.platform;
        f.Boot();
        f.w->input.PressKey(platform::Key::Escape);
        f.w.Frames(2);
        EXPECT_FALSE(f.w->app.quitRequested());
        if (c.release) f.w->input.ReleaseKey(platform::Key::Escape);
        f.w.Frames(1);
        EXPECT_EQ(f.w->app.quitRequested(), c.quits);
    }
}

TEST(GlobalController, ASecondCopyIsDestroyedWithoutBooting) {
    test::GlobalFixture f;
    f.w->store->SetInt("tutorial", 1);
    auto& first = f.Boot();
    const auto missions = f.StoredMissions();
    // Makes the profile look like a first launch again: if the second copy booted, it would ask
    // for the game scene and the loadPending check below would fail.
    f.w->store->SetInt("tutorial", 0);
    auto& second = f.Boot();
    EXPECT_EQ(GlobalController::instance, &first);
    // The object is marked destroyed at once but can still be read here. The next frame may remove
    // it, so second is not used after that.
    EXPECT_TRUE(second.object().destroyed());
    EXPECT_FALSE(f.w->scenes.loadPending());
    EXPECT_EQ(f.StoredMissions(), missions);
    f.w.Frames(1);
    std::vector<GlobalController*> all;
    f.w->FindObjectsOfType(all, true);
    EXPECT_EQ(all.size(), 1u);
}

// The inner scope destroys the fixture and its world before the last check. A pointer left behind
// would dangle and make the next test's controller look like a second copy.
TEST(GlobalController, InstanceClearsWhenItsWorldGoes) {
    {
        test::GlobalFixture f;
        f.Boot();
        EXPECT_NE(GlobalController::instance, nullptr);
    }
    EXPECT_EQ(GlobalController::instance, nullptr);
}

TEST(GlobalController, AnUnreadableMissionListIsLoggedInTheGamesOwnWords) {
    // The text is the game's own, spelling and all: players and tools search logs for it.
    test::GlobalFixture f;
    // The first entry has six fields and the second only five; one bad entry is enough to make the
    // whole list unreadable.
    f.prefs().SetStringArray("missions", std::vector<std::string>{"3,10,5,5,2,0", "4,10,5,5,2"});
    f.Boot();
    const auto& lines = f.w->log.Lines();
    // The error is the only line logged, so the boot adds no second message about the same list.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_EQ(lines[0].text, "An error ocurred initializing missions. Missions will be resetted.");
}

}  // namespace
}  // namespace lr::profile
