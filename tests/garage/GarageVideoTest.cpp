/*
 * Follows the unlocking of a car by video, once with a local ad service that finishes the video
 * and once with one that fails. Both tests browse to the Beetle, tap its buy button and then step
 * frames, watching the ad panel, the result note and the car's state. A finished video must unlock
 * the car and close the panel, while a failed one must leave the garage as it was apart from one
 * logged error.
 */
#include <gtest/gtest.h>

#include "GarageWorld.h"
#include "content/AdPanel.h"
#include "content/FaderContent.h"
#include "garage/GarageManager.h"
#include "platform/ads/AdsSystem.h"
#include "platform/ads/LocalAdService.h"
#include "platform/ui/LayoutRect.h"

namespace lr {
namespace {

using Mode = platform::LocalAdService::Mode;
using Section = garage::GarageManager::GarageSection;

struct VideoGarage : test::GarageWorld {
    platform::LocalAdService* ads = nullptr;
    content::AdPanel* panel = nullptr;

    // Level 5 is exactly what the Beetle requires, so the video is the one thing left between the
    // player and the car.
    explicit VideoGarage(Mode mode) : GarageWorld({.coins = 777, .level = 5}) {
        auto service = std::make_unique<platform::LocalAdService>(mode);
        // The log is attached before the service is moved away and initialized, so that messages
        // from the start onwards reach the world's log, where the failure test counts them.
        service->log = &world().log;
        // Ownership passes to InstallAds; the member is a plain pointer to the installed service,
        // cast back to its concrete type, and must not be deleted here.
        ads = static_cast<platform::LocalAdService*>(&platform::InstallAds(world(), std::move(service)));
        ads->Initialize("test", true);
        panel = world().FindObjectOfType<content::AdPanel>(true);
        f.world.Seconds(content::kFaderFadeSeconds + 0.2);  // the scene's fade-in is over
    }
    platform::SceneObject& Widget(const char* path) {
        return *world().Find("Garage Canvas")->FindInDescendants(path);
    }
    platform::SceneObject& Note() { return panel->result->object(); }
};

TEST(GarageVideo, ThePanelCoversTheGarageAndTakesItsTapsWhileTheVideoShows) {
    VideoGarage g(Mode::Finish);
    ASSERT_NE(g.panel, nullptr) << "the garage has the video panel";
    g.Browse("Beetle");
    // The caption is read a frame after browsing, once the garage has shown the newly previewed
    // car.
    g.f.world.Frames(1);
    ASSERT_EQ(g.buyCaption(), "WATCH VIDEO");
    g.f.Tap(*g->buyButton);
    g.f.world.Frames(1);
    ASSERT_TRUE(g.ads->IsShowing());
    EXPECT_TRUE(g.panel->screen->activeInHierarchy());

    // Every tap the player tries meanwhile lands on the panel: no browsing, no other section,
    // no alert, no leaving.
    for (const char* path : {"Previous Car", "Next Car", "Upgrades Tab", "Exit Button"})
        g.f.Tap(g.Widget(path));
    // Half a second gives a tap that slipped through the panel time to show its effect before the
    // state is checked.
    g.f.world.Seconds(0.5);
    EXPECT_TRUE(g.car("Beetle").preview);
    EXPECT_EQ(g->selectedSection(), Section::Cars);
    EXPECT_FALSE(g->alert->activeSelf());
    EXPECT_EQ(g.world().scenes.activeSceneIndex(), 2);

    // The loop stops at the unlock or after 300 frames, so a video that never finishes fails the
    // next line instead of hanging the test.
    for (int frame = 0; frame < 300 && !g.car("Beetle").acquired; ++frame) g.f.world.Frames(1);
    ASSERT_TRUE(g.car("Beetle").acquired);
    g.f.world.Frames(1);
    EXPECT_FALSE(g.panel->screen->activeInHierarchy());
    EXPECT_EQ(g.buyCaption(), "USE THIS CAR");
    ASSERT_NE(g.shownModel(), nullptr);
    // ModelOf names each model after its car, which makes the name proof that the turntable shows
    // the right one.
    EXPECT_EQ(g.shownModel()->name, "Model Beetle");
    // The result is told over the turntable, clear of the car view that shows the unlock; the
    // car can be taken into use at once.
    ASSERT_TRUE(g.Note().activeInHierarchy());
    EXPECT_TRUE(g.Note()
                    .Get<platform::LayoutRect>()
                    ->screenRect()
                    .Intersect(g->carSelect->Get<platform::LayoutRect>()->screenRect())
                    .empty());
    g.f.Tap(*g->buyButton);
    EXPECT_TRUE(g.car("Beetle").selected);
}

TEST(GarageVideo, AFailedVideoIsLoggedAndShowsNothing) {
    VideoGarage g(Mode::Fail);
    g.Browse("Beetle");
    g.f.world.Frames(1);
    g.f.Tap(*g->buyButton);
    // Checking in each of the 90 frames also catches a panel or note that flashes up briefly and
    // is gone by the end.
    for (int frame = 0; frame < 90; ++frame) {
        g.f.world.Frames(1);
        ASSERT_FALSE(g.panel->screen->activeInHierarchy()) << frame;
        ASSERT_FALSE(g.Note().activeInHierarchy()) << frame;
    }
    // Exactly one entry: the failure is neither swallowed nor reported again in later frames.
    EXPECT_EQ(g.world().log.Count(platform::LogLevel::Error, "The ad failed to be shown."), 1);
    EXPECT_FALSE(g.car("Beetle").acquired);
    EXPECT_EQ(g.buyCaption(), "WATCH VIDEO");
}

}  // namespace
}  // namespace lr
