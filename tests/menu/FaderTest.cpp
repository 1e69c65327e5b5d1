#include <gtest/gtest.h>

#include "audio/ProfileKeys.h"
#include "content/FaderContent.h"
#include "menu/Fader.h"
#include "platform/core/World.h"
#include "platform/ui/ImageView.h"
#include "support/TestWorld.h"

namespace lr {
namespace {

// Three scenes, each with nothing but its marker object and a fader.
struct FaderWorld {
    test::TestWorld world;

    FaderWorld() {
        for (int index = 0; index < 3; ++index) {
            const std::string marker = "Scene " + std::to_string(index);
            // The marker is captured by value because the builder runs at scene load, after this
            // loop's local string is gone.
            world->scenes.Register(index, marker, [marker](platform::World& w) {
                w.CreateObject(marker);
                content::AddFader(w);
            });
        }
        world->scenes.LoadScene(0);
        world->FlushSceneLoad();
        world.Frames(1);
    }

    // Looked up anew on each call, since each scene builds its own fader and a load replaces the
    // scene's objects.
    menu::Fader& fader() { return *world->FindObjectOfType<menu::Fader>(); }
    platform::SceneObject* curtain() { return world->Find("Fader")->Find("Curtain"); }
};

TEST(Fader, LoadsItsSceneOnlyOnceTheScreenIsCovered) {
    FaderWorld f;
    f.world.Seconds(content::kFaderRevealSeconds + 0.1);
    ASSERT_FALSE(f.curtain()->activeSelf()) << "the curtain lifts when the scene starts";

    f.fader().sceneToSwitch = 2;
    f.fader().FadeIn();
    // Stops 0.1 s short of the full fade; the 0.2 s step below then ends 0.1 s past it, so the
    // load is pinned between the two.
    f.world.Seconds(content::kFaderFadeSeconds - 0.1);
    EXPECT_EQ(f.world->scenes.activeSceneIndex(), 0);
    EXPECT_TRUE(f.curtain()->activeSelf());

    f.world.Seconds(0.2);
    EXPECT_EQ(f.world->scenes.activeSceneIndex(), 2);
    EXPECT_NE(f.world->Find("Scene 2"), nullptr);
    EXPECT_EQ(f.world->Find("Scene 0"), nullptr);
}

TEST(Fader, FadeFromAPausedRunStillPlaysAndLoads) {
    FaderWorld f;
    // With a time scale of 0 a fade on scaled time would never advance, so FadeIn must restore 1
    // itself, before any frame runs.
    f.world->time.timeScale = 0;
    f.fader().sceneToSwitch = 1;
    f.fader().FadeIn();
    EXPECT_EQ(f.world->time.timeScale, 1.0f);
    f.world.Seconds(content::kFaderFadeSeconds + 0.1);
    EXPECT_EQ(f.world->scenes.activeSceneIndex(), 1);
}

TEST(Fader, NegativeSceneOnlyFadesAndStays) {
    FaderWorld f;
    // Taken after the fixture's own load, so a reload of scene 0, which the index alone would
    // hide, also fails the test.
    const int loads = f.world->scenes.loadCount();
    f.fader().FadeIn();  // sceneToSwitch left at its default
    f.world.Seconds(2);
    EXPECT_EQ(f.world->scenes.activeSceneIndex(), 0);
    EXPECT_EQ(f.world->scenes.loadCount(), loads);
    ASSERT_TRUE(f.curtain()->activeSelf());
    EXPECT_FLOAT_EQ(f.curtain()->Get<platform::ImageView>()->color.a, 1.0f) << "the screen stays covered";
}

// Reduced motion shortens both the reveal and the fade, and counts from the next fade when it
// is switched on while the scene is already showing.
TEST(Fader, ReducedMotionShortensTheFadesFromTheNextOneOn) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "default");
        FaderWorld f;
        f.world->store->SetInt(keys::kReducedMotion, reduced ? 1 : 0);
        f.world.Seconds(content::kFaderRevealSeconds + 0.1);
        f.fader().sceneToSwitch = 2;
        f.fader().FadeIn();
        // Well before the full fade's end: only the short one has loaded the scene.
        f.world.Seconds(content::kFaderFadeSeconds * 0.6);
        EXPECT_EQ(f.world->scenes.activeSceneIndex(), reduced ? 2 : 0);
        f.world.Seconds(content::kFaderFadeSeconds * 0.5);
        ASSERT_EQ(f.world->scenes.activeSceneIndex(), 2);
        // The new scene's reveal: still covered half way through the full one, unless short.
        f.world.Seconds(content::kFaderRevealSeconds * 0.6);
        EXPECT_EQ(f.curtain()->activeSelf(), !reduced);
    }
}

TEST(Fader, WithoutItsAnimationSwitchesAtOnce) {
    test::TestWorld world;
    world->scenes.Register(0, "A", [](platform::World& w) { w.CreateObject("A"); });
    world->scenes.Register(1, "B", [](platform::World& w) { w.CreateObject("B"); });
    world->scenes.LoadScene(0);
    world->FlushSceneLoad();
    auto& fader = world->CreateObject("Bare Fader").Add<menu::Fader>();
    fader.sceneToSwitch = 1;
    fader.FadeIn();
    world.Frames(1);
    EXPECT_EQ(world->scenes.activeSceneIndex(), 1);
    EXPECT_EQ(world->log.Count(platform::LogLevel::Warning, "no AnimationController"), 1);
}

}  // namespace
}  // namespace lr
