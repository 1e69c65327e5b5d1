#include <gtest/gtest.h>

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
#include "platform/store/ProfileFile.h"
#include "platform/store/SqliteStore.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"
#include "profile/GlobalController.h"
#include "run/Player.h"
#include "support/ProfileFixture.h"
#include "support/TestWorld.h"

namespace lr {
namespace {

// A player's thumb on the real program: taps on what is on screen, one frame down, one up.
class Thumb {
public:
    test::TestWorld world;

    explicit Thumb(const std::string& profilePath) {
        world->store = platform::OpenProfileStore(profilePath, world->log);
        content::RegisterScenes(*world);
        world->scenes.LoadScene(0);
        world->FlushSceneLoad();
        if (world->scenes.loadPending()) world->FlushSceneLoad();
    }

    // The first object, anywhere, at the end of this path ("Dead Buttons/Garage": an object
    // "Dead Buttons" with a child "Garage"), when it is on screen.
    platform::SceneObject* Visible(const std::string& path) {
        const auto slash = path.find('/');
        const std::string first = path.substr(0, slash);
        const std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
        for (const auto& root : world->Roots()) {
            if (!root->activeInHierarchy()) continue;
            platform::SceneObject* start = root->name == first ? root.get() : root->FindInDescendants(first);
            platform::SceneObject* found = start && !rest.empty() ? start->Find(rest) : start;
            if (found && found->activeInHierarchy()) return found;
        }
        return nullptr;
    }
    // A button that would take a tap now.
    platform::SceneObject* Pressable(const char* path) {
        platform::SceneObject* object = Visible(path);
        auto* button = object ? object->Get<platform::ButtonView>() : nullptr;
        return button && button->interactable ? object : nullptr;
    }

    void Tap(glm::vec2 at) {
        world->input.PressTouch(0, at);
        world.Frames(1);
        world->input.ReleaseTouch(0);
        world.Frames(1);
    }
    void Tap(platform::SceneObject& widget) { Tap(widget.Get<platform::LayoutRect>()->screenRect().center()); }
    // Waits (up to `seconds` of real time) for the named button, then taps it.
    bool TapWhenReady(const char* path, double seconds = 5) {
        if (!Until([&] { return Pressable(path) != nullptr; }, seconds)) return false;
        world.Seconds(0.1);
        Tap(*Pressable(path));
        return true;
    }
    bool Until(const std::function<bool()>& done, double seconds) {
        const double end = world->time.realtimeSinceStartup + seconds;
        while (!done()) {
            if (world->time.realtimeSinceStartup > end) return false;
            world.Frames(1);
        }
        return true;
    }
    // The scene that a fade under way will load, once it is there.
    bool InScene(int index) {
        return Until([&] { return world->scenes.activeSceneIndex() == index; }, 5) &&
               Until([&] { return Visible("Fader/Curtain") == nullptr; }, 2);
    }

    profile::GlobalController& global() { return *profile::GlobalController::instance; }
};

TEST(EndToEnd, FirstRunToTheGarageAndBackIntoARunWithWhatWasBought) {
    test::TempDir dir;
    const std::string path = (dir.path / "profile.sqlite3").string();
    Thumb p(path);
    ASSERT_EQ(p.world->scenes.activeSceneIndex(), 1) << "a first launch goes straight into the game";

    // The tutorial holds the first run until a finger touches the screen.
    ASSERT_TRUE(p.Until([&] { return p.world->time.timeScale == 0.0f; }, 3));
    p.Tap({540, 700});
    ASSERT_EQ(p.world->time.timeScale, 1.0f);

    // No steering: the car stays in the centre lane until traffic stops it.
    ASSERT_TRUE(p.Until([&] { return p.Visible("Dead Screen") != nullptr; }, 180)) << "the run ends in a crash";

    // Through the tallies: alerts answered no, rank screens moved on, taps hurry the counting.
    ASSERT_TRUE(p.Until(
        [&] {
            if (auto* decline = p.Pressable("Small Alert/Panel/Buttons/Cancel")) p.Tap(*decline);
            else if (auto* ok = p.Pressable("Small Alert/Panel/Buttons/Confirm")) p.Tap(*ok);
            else if (auto* next = p.Pressable("Rank Up/Next Button")) p.Tap(*next);
            else if (!p.Pressable("Dead Buttons/Garage")) p.Tap({540, 1440});
            auto* runCoins = p.Visible("Run Coins");
            const bool tallied = !runCoins || runCoins->Get<platform::TextLabel>()->text().empty();
            return tallied && p.Pressable("Dead Buttons/Garage") != nullptr;
        },
        60))
        << "garage button " << (p.Visible("Dead Buttons/Garage") ? "shown" : "not shown") << ", run coins '"
        << (p.Visible("Run Coins") ? p.Visible("Run Coins")->Get<platform::TextLabel>()->text() : "-") << "'";
    ASSERT_EQ(p.world->store->GetInt("tutorial"), 1);
    auto& global = p.global();
    const int coinsAfterRun = global.coins;
    ASSERT_GT(coinsAfterRun, 0) << "the run picked up coins";
    ASSERT_EQ(p.world->store->GetInt("coins"), coinsAfterRun);

    // The shipped prices are for a player some runs in; here the first steering level and the
    // second car cost what one short run earns, so that both can be bought now.
    profile::Upgrade* steering = nullptr;
    for (auto& u : global.upgrades)
        if (u.id == 1) steering = &u;
    ASSERT_NE(steering, nullptr);
    ASSERT_EQ(steering->level, 0);
    ASSERT_EQ(steering->missionPointsRequired, 0);
    steering->basePrice = coinsAfterRun / 3;
    ASSERT_GE(global.cars.size(), 2u);
    profile::Car& second = global.cars[1];
    ASSERT_FALSE(second.acquired);
    second.price = coinsAfterRun / 2;
    second.requiredLevel = 1;
    second.requiredReset = 0;
    second.unlockableWithAd = false;
    const int expectedCoins = coinsAfterRun - steering->basePrice - second.price;

    ASSERT_TRUE(p.TapWhenReady("Dead Buttons/Garage"));
    ASSERT_TRUE(p.InScene(2));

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
    ASSERT_TRUE(p.TapWhenReady("Car Select/Buy Button"));
    EXPECT_TRUE(second.selected);
    EXPECT_EQ(global.coins, expectedCoins);

    ASSERT_TRUE(p.TapWhenReady("Exit Button"));
    ASSERT_TRUE(p.InScene(0));

    // Everything bought is in the profile file, as another program opening it sees it.
    {
        platform::Log log;
        log.echo = false;
        std::string whyNot;
        auto file = platform::SqliteStore::Open(path, log, whyNot);
        ASSERT_NE(file, nullptr) << whyNot;
        platform::ArrayPrefs prefs(*file, log);
        EXPECT_EQ(file->GetInt("coins"), expectedCoins);
        EXPECT_EQ(file->GetInt("Selected Car"), second.id);
        EXPECT_EQ(prefs.GetIntArray("Unlocked Cars"), std::vector<int>{second.id});
        std::vector<std::string> entries;
        for (const auto& u : global.upgrades) entries.push_back(std::to_string(u.id) + "," + std::to_string(u.level));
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
    for (auto* r : renderers) {
        if (!r->material(0)) continue;
        bought = bought || r->material(0)->color == second.bodyColor;
        starter = starter || r->material(0)->color == global.cars[0].bodyColor;
    }
    EXPECT_TRUE(bought);
    EXPECT_FALSE(starter);
    EXPECT_FLOAT_EQ(global.GetUpgradeValue(1), 1.0f + steering->levelIncrementValue);
    EXPECT_FLOAT_EQ(player->sidewardSpeed, content::DefaultRunTuning().sidewardSpeed * global.GetUpgradeValue(1));
}

}  // namespace
}  // namespace lr
