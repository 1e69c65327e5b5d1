/*
 * Runs the debug overlay against a ScriptedDebugGui, which records what is drawn and presses
 * buttons by label, and then checks the effect on the run, the profile and the store. DebugRun
 * wraps a whole run, while FpsWorld holds a bare world with just the frame rate display. Both lend
 * their gui to the world by pointer and must take it back before it is destroyed. A press takes
 * effect only while a frame draws its button, so the order is press, frame, check.
 */
#include <gtest/gtest.h>

#include "RunOverlayFixture.h"
#include "menu/FPSDisplay.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"
#include "profile/LevelSystem.h"
#include "run/Player.h"
#include "support/ScriptedDebugGui.h"
#include "support/TestWorld.h"

namespace lr {
namespace {

using test::RunOverlayFixture;
using test::ScriptedDebugGui;

struct DebugRun {
    RunOverlayFixture f;
    ScriptedDebugGui gui;

    // The build flag and the gui are set before any frame is run here, so the overlay never draws
    // without them. Clearing the road keeps the car from crashing during the half second that
    // follows.
    explicit DebugRun(bool development = true) {
        f.world().app.isDebugBuild = development;
        f.world().debugGui = &gui;
        f.game.Frames(1);
        f.game.ClearRoad();
        f.game.Seconds(0.5);
    }
    // gui is declared after f and so is destroyed first; without this the world would hold a
    // dangling pointer while the fixture shuts down.
    ~DebugRun() { f.world().debugGui = nullptr; }

    // Queues the press and runs the one frame that can consume it. A press still pending means no
    // button had that label. The fatal assertion leaves only this helper, so the calling test goes
    // on after a failure.
    void Press(const char* label) {
        gui.Press(label);
        f.game.Frames(1);
        ASSERT_FALSE(gui.PressPending()) << label << " was not drawn";
    }
};

TEST(DebugOverlay, ButtonsAreOneColumnBelowTheCoinBoxesWideEnoughForTheirLabels) {
    const char* labels[] = {"Heli mode",  "Classic mode", "Jump to level 99",
                            "+100 coins", "DIE",          "Complete all missions"};
    struct Shape {
        int width, height;
    };
    for (const Shape s : {Shape{1080, 1920}, Shape{1080, 2520}, Shape{1440, 1920}, Shape{540, 960}}) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
        DebugRun d;
        d.f.world().input.screenWidth = s.width;
        d.f.world().input.screenHeight = s.height;
        // The first frame lets the layout take the new screen size. Clearing after it leaves just
        // the second frame's items in drawn, all measured at that size.
        d.f.game.Frames(1);
        d.gui.Clear();
        d.f.game.Frames(1);
        // Overlay pixels count down from the top; the coin boxes' row ends here.
        auto* box = d.f.manager().newCoinText->object().parent()->Get<platform::LayoutRect>();
        // screenRect counts up from the bottom, so the lower edge is turned over: on a 1920 high
        // screen an edge at 1700 lies 220 pixels below the top.
        const float boxesEnd = static_cast<float>(s.height) - box->screenRect().min.y;
        // Zero means not yet known; the first label's width becomes the one the others must match.
        float width = 0;
        // Not reset between labels: each search goes on from the last hit, so a label drawn
        // earlier than its predecessor runs to the end and fails.
        std::size_t at = 0;
        for (const char* label : labels) {
            SCOPED_TRACE(label);
            const auto* item = d.gui.Find(label);
            ASSERT_NE(item, nullptr);
            while (at < d.gui.drawn.size() && d.gui.drawn[at].label != label) ++at;
            EXPECT_LT(at, d.gui.drawn.size()) << "in the authored order";
            EXPECT_EQ(item->panel, "Debug") << "one panel";
            EXPECT_EQ(item->x, 10);
            EXPECT_GT(item->y, boxesEnd);
            EXPECT_GE(item->width, d.gui.TextWidth(label) + 16) << "the label fits";
            EXPECT_GE(item->width, 100);
            EXPECT_EQ(item->height, 50);
            if (width == 0) width = item->width;
            EXPECT_EQ(item->width, width) << "one width for the column";
        }
    }
}

TEST(DebugOverlay, ReleaseBuildsDrawNothingAndDoNotMeasure) {
    DebugRun d(false);
    d.f.world().CreateObject("FPS").Add<menu::FPSDisplay>();
    // Four times the half-second measuring interval, so an empty text means that no measurement
    // was made, not that none was due yet.
    d.f.game.Seconds(2);
    EXPECT_TRUE(d.gui.drawn.empty());
    auto* fps = d.f.world().FindObjectOfType<menu::FPSDisplay>();
    EXPECT_EQ(fps->fps, "");
    EXPECT_FALSE(fps->HasRoutines());
}

TEST(DebugOverlay, SectionButtonsSwitchTheRoad) {
    DebugRun d;
    auto& game = d.f.manager();
    d.Press("Heli mode");
    EXPECT_EQ(game.gameSection, run::GameSection::PreMissiles);
    EXPECT_FALSE(game.heliEventDone) << "the distance trigger stays armed";
    // Long enough for the warning to give way to the attack on its own, without another press.
    d.f.game.Seconds(6.1);
    EXPECT_EQ(game.gameSection, run::GameSection::Missiles);
    ASSERT_NE(game.helicopter, nullptr);
    EXPECT_TRUE(game.helicopter->activeSelf());

    d.Press("Heli mode");
    EXPECT_EQ(game.gameSection, run::GameSection::PreMissiles)
        << "pressed during the attack: the warning again";

    // Pressed during the warning that the second press brought back, so it also shows that a
    // pending attack can be called off.
    d.Press("Classic mode");
    EXPECT_EQ(game.gameSection, run::GameSection::CarDodgeCar);
}

TEST(DebugOverlay, CoinsButtonCountsAHundredPickups) {
    DebugRun d;
    auto& global = d.f.game.global();
    // The profile may already own coins, so the balance is checked as a difference; the run's own
    // counter starts at zero and must read exactly 100.
    const int before = global.coins;
    d.Press("+100 coins");
    EXPECT_EQ(global.coins, before + 100);
    EXPECT_EQ(d.f.store().GetInt("coins"), before + 100);
    EXPECT_EQ(d.f.manager().coinsCollected, 100);
}

TEST(DebugOverlay, DieCrashesTheCar) {
    DebugRun d;
    d.Press("DIE");
    EXPECT_TRUE(d.f.game.player().isDead);
}

TEST(DebugOverlay, CompleteAllMissionsCompletesEveryActiveMission) {
    DebugRun d;
    auto& global = d.f.game.global();
    ASSERT_FALSE(global.activeMissions.empty());
    d.Press("Complete all missions");
    for (const auto& mission : global.activeMissions) EXPECT_TRUE(mission.completed);
}

TEST(DebugOverlay, JumpToLevel99LeavesARankUpEighteenPointsAwayAndRestarts) {
    DebugRun d;
    // Read before the press, to prove that the jump changes the level in memory and not the stored
    // one. The next rank lies at 23700 + 18 = 23718 points.
    const int storedLevel = d.f.store().GetInt("level");
    d.Press("Jump to level 99");
    const auto& levels = d.f.game.global().levelSystem;
    EXPECT_EQ(levels.level, 99);
    EXPECT_EQ(levels.experience, 23700);
    EXPECT_EQ(levels.experienceToNextLevel, 18);
    EXPECT_EQ(d.f.store().GetInt("level"), storedLevel) << "in memory only until the next save";
    EXPECT_EQ(d.f.world().scenes.activeSceneIndex(), 1);
    EXPECT_EQ(d.f.manager().distanceTraveled, 0) << "a new run from a reloaded scene";
}

struct FpsWorld {
    test::TestWorld world;
    ScriptedDebugGui gui;
    menu::FPSDisplay* fps = nullptr;

    FpsWorld() {
        world->app.isDebugBuild = true;
        world->debugGui = &gui;
        // Odd on purpose: half of 1081 is 540.5, and the label must be placed at 540.
        world->input.screenWidth = 1081;
        // Added after the debug flag is set, since the display starts no measuring routine in a
        // release build.
        fps = &world->CreateObject("FPS").Add<menu::FPSDisplay>();
    }
    ~FpsWorld() { world->debugGui = nullptr; }
};

TEST(FPSDisplay, ShowsTheFrameRateOfEachHalfSecondAtTheTopCentre) {
    FpsWorld w;
    // Steps frames until the text changes. The limit of 200 turns a display that never updates
    // into a failed comparison instead of an endless loop.
    auto nextValue = [&](float dt) {
        const std::string before = w.fps->fps;
        for (int i = 0; i < 200 && w.fps->fps == before; ++i) w.world.Frames(1, dt);
        return w.fps->fps;
    };
    w.world.Frames(1, 1.0f / 30.0f);
    EXPECT_EQ(w.fps->fps, "") << "empty until measured";
    EXPECT_EQ(nextValue(1.0f / 30.0f), "FPS: 30");
    // At 45 frames a second half a second takes about 23 frames. An average that still included
    // the earlier interval would land between 30 and 45.
    EXPECT_EQ(nextValue(1.0f / 45.0f), "FPS: 45") << "each interval measured on its own";
    w.gui.Clear();
    w.world.Frames(1, 1.0f / 45.0f);
    const auto* label = w.gui.FindText("FPS");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->label, "FPS: 45");
    EXPECT_EQ(label->x, 540) << "half the screen width, whole pixels";
    EXPECT_EQ(label->y, 10);
}

TEST(FPSDisplay, KeepsItsValueWhilePausedAndAveragesOverThePauseAfterwards) {
    FpsWorld w;
    std::string last;
    // Up to the first measurement: the next interval begins on this frame.
    while (w.fps->fps.empty()) w.world.Frames(1);
    last = w.fps->fps;
    ASSERT_EQ(last, "FPS: 60");

    // The measuring interval waits on scaled time, so it stands still here, while the frames and
    // the real time that pass still count towards the next value.
    w.world->time.timeScale = 0;
    w.world.Frames(10, 0.1f);  // a second of real time at ten frames a second
    EXPECT_EQ(w.fps->fps, last);

    w.world->time.timeScale = 1;
    int frames = 0;
    // The rest of the interval is about 30 frames at 60 a second. With the 10 paused ones that
    // makes 40 / 1.5 = 26.7, shown as 27.
    while (w.fps->fps == last && frames < 100) {
        w.world.Frames(1);
        ++frames;
    }
    // About 40 frames over 1.5 seconds: neither the rate before nor the one during the pause.
    EXPECT_EQ(w.fps->fps, "FPS: 27");
}

}  // namespace
}  // namespace lr
