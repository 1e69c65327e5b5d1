/*
 * Checks the menu scene from its first frame to the moment it hands over to another scene. A
 * FrontEndWorld supplies the scene and the global state, and a frame has to run before the
 * manager's labels, rows and animators can be read. The rows are compared with the global list of
 * active missions, and each mission must point back to its own row. Leaving is timed in two
 * stages, half a second for the elements and then the fader's own fade, and the tests step to just
 * before and just after each limit.
 */
#include <gtest/gtest.h>

#include <vector>

#include "audio/AudioManager.h"
#include "content/FaderContent.h"
#include "content/MenuContent.h"
#include "menu/Fader.h"
#include "menu/MenuManager.h"
#include "missions/MissionUI.h"
#include "platform/anim/AnimationController.h"
#include "platform/audio/SoundSource.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextLabel.h"
#include "support/FrontEndWorld.h"

namespace lr {
namespace {

using test::FrontEndWorld;

platform::SceneObject& Container(FrontEndWorld& f) {
    return *f->Find("Menu Canvas")->FindInDescendants("Missions Container");
}

const std::string& LabelText(platform::SceneObject& o, const char* path) {
    return o.Find(path)->Get<platform::TextLabel>()->text();
}

// True if at least one music sound of the given phase has a source that is playing now. The source
// pointer is tested first, so a sound without one counts as silent.
bool SongPlaying(profile::GlobalController& global, audio::GamePhase phase) {
    for (auto& sound : global.audioManager->sounds)
        if (sound.isMusic && sound.gamePhase == phase && sound.source && sound.source->isPlaying())
            return true;
    return false;
}

TEST(MenuManager, StartUpShowsVersionCreditElementsAndMenuSong) {
    // The callback sets values of the test's own, so the labels below prove that the text is built
    // from the app's version and company name and is not fixed.
    FrontEndWorld f(0, [](platform::World& w) {
        w.app.version = "2.7.1";
        w.app.companyName = "Night Shift Games";
    });
    f.world.Frames(1);
    auto* canvas = f->Find("Menu Canvas");
    EXPECT_EQ(LabelText(*canvas, "Version"), "V2.7.1");
    EXPECT_EQ(LabelText(*canvas, "Credit"), "Game and Music by Night Shift Games");
    auto& manager = *f->FindObjectOfType<menu::MenuManager>();
    ASSERT_EQ(manager.menuElements.size(), 3u);
    for (auto* element : manager.menuElements) {
        auto* animator = element->Get<platform::AnimationController>();
        // One frame is enough for both flags: the initial faded-out state must be released and the
        // fade-in requested for each element.
        EXPECT_FALSE(animator->GetBool("Default Fade Out")) << element->name;
        EXPECT_TRUE(animator->GetBool("Fade In")) << element->name;
    }
    EXPECT_TRUE(SongPlaying(f.global(), audio::GamePhase::Menu));
}

TEST(MenuManager, MissionRowsFollowTheActiveMissions) {
    struct Case {
        const char* name;
        int missions;
        std::vector<int> completed;
    };
    const std::vector<Case> cases = {
        {"none", 0, {}},
        {"three open", 3, {}},
        {"second and third completed", 3, {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrontEndWorld f(0);
        auto& active = f.global().activeMissions;
        ASSERT_EQ(active.size(), 3u) << "boot draws three";
        // The list is cut and marked before the first frame, because the rows are built from it
        // during that frame. With 0 missions the container must stay empty.
        active.resize(static_cast<std::size_t>(c.missions));
        for (int i : c.completed) active[static_cast<std::size_t>(i)].completed = true;
        f.world.Frames(1);

        auto& container = Container(f);
        ASSERT_EQ(container.ChildCount(), active.size());
        for (std::size_t i = 0; i < active.size(); ++i) {
            auto& mission = active[i];
            auto* row = container.Child(i)->Get<missions::MissionUI>();
            ASSERT_EQ(mission.missionUI, row) << "row " << i << " belongs to mission " << i;
            EXPECT_EQ(row->description->text(), mission.FormattedDescription());
            // Compared with the completed flag in both directions: an open mission drawn with the
            // completed icon fails just as a completed one without it does.
            const bool drawnCompleted = row->icon->overrideSprite == f.global().missionCompleteIcon;
            EXPECT_EQ(drawnCompleted, mission.completed) << "row " << i;
        }
    }
}

TEST(MenuManager, RowsAreStackedInListOrderFromTheTop) {
    FrontEndWorld f(0);
    f.world.Frames(2);
    auto& container = Container(f);
    ASSERT_EQ(container.ChildCount(), 3u);
    // Higher than a row can reach, so the first row passes. After that it holds the bottom edge of
    // the row before, and y grows upwards, so each row's top must lie strictly below that edge.
    float previousTop = 1e9f;
    for (std::size_t i = 0; i < 3; ++i) {
        const auto r = container.Child(i)->Get<platform::LayoutRect>()->rect();
        EXPECT_LT(r.max.y, previousTop) << "row " << i << " below the one before";
        previousTop = r.min.y;
    }
}

// Leaving waits half a second for the elements, then the whole fade; the scene changes only
// after both.
TEST(MenuManager, LeavingLoadsTheSceneOnlyAfterTheWaitAndTheFade) {
    struct Case {
        const char* name;
        // A pointer to the member function under test, which lets both buttons share one timing
        // check.
        void (menu::MenuManager::*leave)();
        int scene;
    };
    for (const Case& c : {Case{"start", &menu::MenuManager::StartGame, 1},
                          Case{"garage", &menu::MenuManager::GoToGarage, 2}}) {
        SCOPED_TRACE(c.name);
        FrontEndWorld f(0);
        f.world.Frames(1);
        auto& manager = *f->FindObjectOfType<menu::MenuManager>();
        (manager.*c.leave)();
        for (auto* element : manager.menuElements)
            EXPECT_FALSE(element->Get<platform::AnimationController>()->GetBool("Fade In"));
        auto* fader = f->FindObjectOfType<menu::Fader>();

        // 0.05 s before the half-second wait ends. The target scene is still negative here, which
        // shows that the fader has not yet been told where to go.
        f.world.Seconds(0.45);
        EXPECT_LT(fader->sceneToSwitch, 0) << "the fade waits for the elements";
        // Brings the total to 0.45 s plus the fade, 0.05 s before the load is due: the target is
        // set by now but the menu is still active. The next 0.2 s passes that point.
        f.world.Seconds(0.1 + content::kFaderFadeSeconds - 0.1);
        EXPECT_EQ(fader->sceneToSwitch, c.scene);
        EXPECT_EQ(f->scenes.activeSceneIndex(), 0);
        f.world.Seconds(0.2);
        EXPECT_EQ(f->scenes.activeSceneIndex(), c.scene);
        EXPECT_FALSE(SongPlaying(f.global(), audio::GamePhase::Menu))
            << "every sound stops with the old scene";
    }
}

TEST(MenuManager, FirstChoiceWinsWhenBothButtonsArePressed) {
    FrontEndWorld f(0);
    f.world.Frames(1);
    auto& manager = *f->FindObjectOfType<menu::MenuManager>();
    manager.GoToGarage();
    // Falls inside the first choice's half-second wait, when its fade has not begun and a second
    // call could still replace the target.
    f.world.Seconds(0.2);
    manager.StartGame();
    // Long enough for the second choice to have finished as well, counted from its own press, so
    // ending in scene 2 shows that it was ignored and not merely late.
    f.world.Seconds(0.5 + content::kFaderFadeSeconds + 0.2);
    EXPECT_EQ(f->scenes.activeSceneIndex(), 2);
}

TEST(MenuManager, StartButtonTapGoesToTheRun) {
    FrontEndWorld f(0);
    // Lets the curtain lift and the elements finish fading in, so the tap is made on a button that
    // is fully shown.
    f.world.Seconds(content::kFaderRevealSeconds + content::kMenuElementFadeSeconds + 0.1);
    f.Tap(*f->Find("Menu Canvas")->FindInDescendants("Start Button"));
    f.world.Seconds(0.5 + content::kFaderFadeSeconds + 0.2);
    EXPECT_EQ(f->scenes.activeSceneIndex(), 1);
    EXPECT_NE(f->Find("Game Marker"), nullptr);
}

TEST(MenuManager, PrivacyPolicyOpensAtTheTopEveryTime) {
    FrontEndWorld f(0);
    f.world.Frames(1);
    auto& manager = *f->FindObjectOfType<menu::MenuManager>();
    manager.OpenPrivacyPolicy();
    ASSERT_TRUE(manager.alert->activeSelf());
    ASSERT_GT(manager.scrollRect->Overflow().y, 0.0f) << "the policy is longer than its panel";
    // Moves away from the top, where y is 1 and the end of the text is 0. Without this the last
    // check would pass even if reopening left the position alone.
    manager.scrollRect->SetNormalizedPosition({0, 0.2f});
    manager.ClosePrivacyPolicy();
    EXPECT_FALSE(manager.alert->activeSelf());
    manager.OpenPrivacyPolicy();
    EXPECT_EQ(manager.scrollRect->normalizedPosition(), glm::vec2(0, 1));
}

}  // namespace
}  // namespace lr
