/*
 * Walks through the program's registered scenes by touch alone: from the menu to the garage and
 * back, on to the run, and from the dead screen to the menu. Each step waits until the scene is
 * shown, taps a widget by name, waits out the fade and checks the scene index. The tests also
 * check what must last across loads, the one global controller, and what must be rebuilt, the
 * mission rows and their links to the missions.
 */
#include <gtest/gtest.h>

#include "content/FaderContent.h"
#include "content/MenuContent.h"
#include "content/Scenes.h"
#include "garage/GarageManager.h"
#include "menu/MenuManager.h"
#include "missions/MissionUI.h"
#include "platform/core/World.h"
#include "platform/ui/LayoutRect.h"
#include "profile/GlobalController.h"
#include "support/PlayerThumb.h"
#include "support/ProfileFixture.h"
#include "support/TestWorld.h"

namespace lr {
namespace {

// Starts the program at scene 0 with the tutorial value already stored, so the first scene loads
// with it in place. The tests then move on only through taps and waits.
class Program {
public:
    test::TestWorld world;

    Program() {
        world->store->SetInt("tutorial", 1);
        content::RegisterScenes(*world);
        world->scenes.LoadScene(0);
        world->FlushSceneLoad();
    }

    // Waits for the curtain to lift, then taps the named widget of the scene's canvas.
    void TapWhenShown(const char* name) {
        world.Seconds(content::kFaderRevealSeconds + content::kMenuElementFadeSeconds + 0.1);
        platform::SceneObject* widget = nullptr;
        // Searches the roots in order and keeps the first match, so a later widget of the same
        // name does not replace it.
        for (const auto& root : world->Roots())
            if (!widget) widget = root->FindInDescendants(name);
        // A fatal assertion leaves only this helper, not the calling test. The test carries on
        // without the tap and then stops at its own scene check.
        ASSERT_NE(widget, nullptr) << name;
        const glm::vec2 at = widget->Get<platform::LayoutRect>()->screenRect().center();
        world->input.PressTouch(0, at);
        world.Frames(1);
        world->input.ReleaseTouch(0);
        world.Frames(1);
    }
    // Covers the half second before the fade, the fade itself and a margin of 0.1 s for the load.
    void WaitForTheFade() { world.Seconds(0.5 + content::kFaderFadeSeconds + 0.1); }
    int scene() { return world->scenes.activeSceneIndex(); }
};

TEST(SceneFlow, MenuToGarageBackToMenuAndOnToTheRunByTaps) {
    Program p;
    ASSERT_EQ(p.scene(), 0);
    // Kept to be compared by address at the end: a controller created again by a later scene would
    // differ from this one.
    auto* global = profile::GlobalController::instance;
    ASSERT_NE(global, nullptr);

    p.TapWhenShown("Garage Button");
    p.WaitForTheFade();
    ASSERT_EQ(p.scene(), 2);
    ASSERT_NE(p.world->FindObjectOfType<garage::GarageManager>(), nullptr);

    p.TapWhenShown("Exit Button");
    p.WaitForTheFade();
    ASSERT_EQ(p.scene(), 0);
    ASSERT_NE(p.world->FindObjectOfType<menu::MenuManager>(), nullptr);

    p.TapWhenShown("Start Button");
    p.WaitForTheFade();
    ASSERT_EQ(p.scene(), 1);
    EXPECT_NE(p.world->Find("Player"), nullptr);
    EXPECT_EQ(profile::GlobalController::instance, global) << "one global state through every scene";
}

TEST(SceneFlow, DeadScreenMenuButtonFadesBackToTheMenuWithFreshMissionRows) {
    // Declared before the thumb, so it is destroyed after it; the thumb is given a profile path
    // inside this directory.
    test::TempDir dir;
    test::Thumb p((dir.path / "profile.sqlite3").string(),
                  [](platform::SettingsStore& store) { store.SetInt("tutorial", 1); });
    ASSERT_EQ(p.world->scenes.activeSceneIndex(), 0);
    ASSERT_TRUE(p.TapWhenReady("Start Button"));
    ASSERT_TRUE(p.InScene(1));
    ASSERT_TRUE(p.Until([&] { return p.Visible("Dead Screen") != nullptr; }, 180));
    ASSERT_TRUE(p.ThroughTheTallies());

    ASSERT_TRUE(p.TapWhenReady("Dead Buttons/Menu"));
    ASSERT_TRUE(p.InScene(0));
    auto* container = p.Visible("Missions Container");
    ASSERT_NE(container, nullptr);
    const auto& active = p.global().activeMissions;
    ASSERT_EQ(container->ChildCount(), active.size());
    // The missions outlive the first menu scene while its rows do not. Each pointer must therefore
    // lead to the row built by this load, in list order.
    for (std::size_t i = 0; i < active.size(); ++i)
        EXPECT_EQ(active[i].missionUI, container->Child(i)->Get<missions::MissionUI>()) << "row " << i;
    EXPECT_EQ(p.world->time.timeScale, 1.0f);
}

}  // namespace
}  // namespace lr
