/*
 * Plays local ads through the end-run fixture and checks what the ad panel shows, what it covers
 * and when it goes away. The panel has two parts, a full cover with countdown and skip button, and
 * a result note that appears after the cover has gone. Tests set the outcome through the service's
 * mode, advance the fixture's time, and then compare object activity, screen rectangles and what a
 * raycast reaches. The last test follows a whole run from crash to rewards.
 */
#include <gtest/gtest.h>

#include "content/AdPanel.h"
#include "menu/AnimatedNumber.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"
#include "support/EndRunFixture.h"

using namespace lr;
using lr::platform::LocalAdService;
using lr::test::EndRunFixture;

namespace {

content::AdPanel& Panel(EndRunFixture& e) {
    return *e.f->FindObjectOfType<content::AdPanel>(true);
}

// The note is the object that carries the result label, so its active state tells whether a result
// is on display.
platform::SceneObject& Note(content::AdPanel& panel) {
    return panel.result->object();
}

// What a tap at this point would reach.
platform::SceneObject* TapReaches(EndRunFixture& e, glm::vec2 at) {
    const platform::UiElement* hit = e.f->GetOrAddSystem<platform::UiSystem>().Raycast(e.f.world(), at);
    return hit ? hit->object : nullptr;
}

// The walk starts at the object itself, so root counts as being under root. A null object, from a
// tap that reaches nothing, gives false.
bool Under(platform::SceneObject* object, platform::SceneObject& root) {
    for (; object; object = object->parent())
        if (object == &root) return true;
    return false;
}

platform::UiRect ScreenRect(platform::SceneObject& object) {
    return object.Get<platform::LayoutRect>()->screenRect();
}

}  // namespace

TEST(AdPanel, CoversTheScreenWithACountdownWhileAVideoShowsThenStepsAsideToTellTheResult) {
    struct Case {
        LocalAdService::Mode mode;
        bool skip;
        const char* result;
    };
    // The second row would finish by its mode but is skipped by the button, so there the tap must
    // decide the result.
    const Case cases[] = {
        {LocalAdService::Mode::Finish, false, "THANKS FOR WATCHING!"},
        {LocalAdService::Mode::Finish, true, "VIDEO SKIPPED"},
        {LocalAdService::Mode::Skip, false, "VIDEO SKIPPED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        EndRunFixture e;
        LocalAdService& ads = e.InstallAds(c.mode);
        content::AdPanel& panel = Panel(e);
        e.f.Seconds(1);  // the scene's fade-in is over
        EXPECT_FALSE(panel.screen->activeSelf());
        EXPECT_FALSE(Note(panel).activeInHierarchy());

        // Starts at a value that no case expects, so a callback that never ran cannot pass for a
        // right answer.
        platform::AdResult heard = platform::AdResult::Failed;
        int calls = 0;
        ads.Show("video", [&](platform::AdResult r) {
            heard = r;
            ++calls;
        });
        e.f.Frames(2);
        EXPECT_TRUE(panel.screen->activeSelf());
        EXPECT_TRUE(panel.skipButton->activeInHierarchy());
        EXPECT_EQ(panel.countdown->text(), "3");
        // The game below takes no tap while the video shows: the pause button is covered.
        EXPECT_TRUE(Under(TapReaches(e, ScreenRect(*e.ui().pauseButton).center()), *panel.screen));
        e.f.Seconds(1.5);
        EXPECT_EQ(panel.countdown->text(), "2");
        if (c.skip) e.TapButton(*panel.skipButton->Get<platform::ButtonView>());
        ASSERT_TRUE(e.RunUntil([&] { return calls == 1; }, 3));
        e.f.Frames(1);
        // The std::string makes this a comparison of text; two plain character pointers would
        // compare addresses.
        EXPECT_EQ(heard, c.result == std::string("VIDEO SKIPPED") ? platform::AdResult::Skipped
                                                                  : platform::AdResult::Finished);
        // The cover goes with the video; the result is told aside, letting taps through.
        EXPECT_FALSE(panel.screen->activeSelf());
        ASSERT_TRUE(Note(panel).activeInHierarchy());
        EXPECT_EQ(panel.result->text(), c.result);
        // The note is visible at this point, yet a tap on its centre must reach something else or
        // nothing.
        EXPECT_FALSE(Under(TapReaches(e, ScreenRect(Note(panel)).center()), Note(panel)));
        // A tenth of a second past the panel's own display time leaves room for frame steps. The
        // call count is checked again afterwards to catch a late second callback.
        e.f.Seconds(panel.resultSeconds + 0.1);
        EXPECT_FALSE(Note(panel).activeInHierarchy());
        EXPECT_EQ(calls, 1);
    }
}

TEST(AdPanel, AVideoThatCannotBeShownShowsNothing) {
    for (bool initialised : {true, false}) {
        SCOPED_TRACE(initialised ? "failing service" : "service not initialised");
        EndRunFixture e;
        // Both set-ups must report Failed exactly once: a running service that fails, and one that
        // was never initialised.
        LocalAdService& ads =
            e.InstallAds(initialised ? LocalAdService::Mode::Fail : LocalAdService::Mode::Off, initialised);
        content::AdPanel& panel = Panel(e);
        e.f.Frames(1);
        int calls = 0;
        ads.Show("rewardedVideo", [&](platform::AdResult r) {
            EXPECT_EQ(r, platform::AdResult::Failed);
            ++calls;
        });
        // Looking at each frame, not just the last, catches a cover or note that flashes up
        // briefly.
        for (int frame = 0; frame < 120; ++frame) {
            e.f.Frames(1);
            ASSERT_FALSE(panel.screen->activeInHierarchy()) << "frame " << frame;
            ASSERT_FALSE(Note(panel).activeInHierarchy()) << "frame " << frame;
        }
        EXPECT_EQ(calls, 1);
    }
}

// At every phone shape the result note stands clear of what a video pays: the tripled coins'
// burst on the run's coin counter and, right after the offer, the mission rewards flying from
// their rows to the counters; nor does it hide the dead screen's buttons.
TEST(AdPanel, TheResultNeverHidesTheRewardThatFollows) {
    struct Shape {
        int width, height;
    };
    // The shapes run from 3:4 (1440x1920) through 9:16 to 9:21 (1080x2520); the last repeats 9:16
    // at half the size.
    for (const Shape s :
         {Shape{1080, 1920}, Shape{1080, 2340}, Shape{1080, 2520}, Shape{1440, 1920}, Shape{540, 960}}) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
        lr::test::GameFixture::Setup setup;
        setup.profile = [](platform::SettingsStore& store) { store.SetInt("lifes", 5); };  // no forced video
        EndRunFixture e(setup);
        e.f->input.screenWidth = s.width;
        e.f->input.screenHeight = s.height;
        e.InstallAds(LocalAdService::Mode::Finish);
        content::AdPanel& panel = Panel(e);
        // Coins and a completed mission have to exist before the crash, so that both the coin
        // burst and the mission rewards follow the video.
        e.CollectCoins(160);
        e.Complete(0, 20, 80, missions::Rarity::Rare);
        e.Crash(400);
        ASSERT_TRUE(e.RunUntil([&] { return e.alert().IsVisible(); }));
        e.f.Seconds(0.5);
        // Confirming the alert is what starts the video here; the test never calls Show itself.
        e.TapButton(*e.alert().confirmButton);
        ASSERT_TRUE(e.RunUntil([&] { return panel.screen->activeSelf(); }, 2));
        ASSERT_TRUE(e.RunUntil([&] { return Note(panel).activeInHierarchy(); }, 5));
        EXPECT_FALSE(panel.screen->activeSelf());

        run::GameManager& game = e.game();
        ASSERT_TRUE(e.RunUntil([&] { return game.doubleCoinsParticles->object().activeSelf(); }, 2));
        ASSERT_TRUE(Note(panel).activeInHierarchy()) << "still telling when the burst plays";
        // Measured while the note is active and the burst has begun; this one rectangle is then
        // held against each thing it must not cover.
        const platform::UiRect note = ScreenRect(Note(panel));
        EXPECT_TRUE(note.Intersect(ScreenRect(game.newCoinText->object())).empty()) << "the burst's counter";
        // The mission counters and rows are measured once their screen is the current one.
        ASSERT_TRUE(e.ScreenIs("Quests Completed")) << e.screens().CurrentStateName();
        // The parent of each counter is measured, so the box around the number must be clear as
        // well as its text.
        for (auto* counter :
             {e.ui().missionsPointsReward, e.ui().missionsCoinsReward, e.ui().missionsExpReward})
            EXPECT_TRUE(note.Intersect(ScreenRect(*counter->object().parent())).empty())
                << counter->object().parent()->name;
        EXPECT_TRUE(note.Intersect(ScreenRect(*e.ui().missionsContainer)).empty()) << "the mission rows";
        EXPECT_TRUE(note.Intersect(ScreenRect(*e.ui().deadButtonsGO)).empty()) << "the dead screen's buttons";
    }
}
