// A run played with a pad replays exactly: pushes, a stick held and moved while held, a START
// pause, and the pad unplugged and plugged in again. The autopilot keeps the car alive
// meanwhile (its swipes fight the pad's pushes now and then, which is fine: all is recorded).
#include <gtest/gtest.h>

#include "app/ReplayWorld.h"
#include "platform/replay/Replay.h"
#include "run/Player.h"
#include "support/HistoryFixture.h"

using namespace lr;
using platform::PadButton;

namespace {

// What the player does with the pad, by seconds of real time.
void Play(platform::Input& in, double now, double& last) {
    auto at = [&](double t) { return last < t && now >= t; };
    if (at(0.0)) {
        in.AddPad(4);
        in.MovePadStick(platform::PadAxis::LeftX, -1.0f);
    }
    if (at(1.2)) in.MovePadStick(platform::PadAxis::LeftX, -0.8f);  // still held: no push
    if (at(1.5)) in.MovePadStick(platform::PadAxis::LeftX, 0.1f);
    if (at(2.0)) in.PressPadButton(PadButton::Start);
    if (at(2.1)) in.ReleasePadButton(PadButton::Start);
    if (at(2.6)) in.PressPadButton(PadButton::Start);
    if (at(2.7)) in.ReleasePadButton(PadButton::Start);
    if (at(3.0)) in.RemovePad(4);  // pauses
    if (at(3.4)) in.AddPad(5);
    if (at(3.8)) in.PressPadButton(PadButton::Start);
    if (at(3.9)) in.ReleasePadButton(PadButton::Start);
    // Then left and right now and then, with the d-pad and the stick.
    for (double t = 4.5; t < 14; t += 1.7) {
        const int k = static_cast<int>((t - 4.5) / 1.7);
        const bool dpad = k % 3 != 0;
        const bool left = k % 2 == 0;
        if (at(t)) {
            if (dpad)
                in.PressPadButton(left ? PadButton::DpadLeft : PadButton::DpadRight);
            else
                in.MovePadStick(platform::PadAxis::LeftX, left ? -0.9f : 0.9f);
        }
        if (at(t + 0.1)) {
            if (dpad)
                in.ReleasePadButton(left ? PadButton::DpadLeft : PadButton::DpadRight);
            else
                in.MovePadStick(platform::PadAxis::LeftX, 0.0f);
        }
    }
    last = now;
}

}  // namespace

TEST(PadReplay, ARunPlayedWithThePadReplaysToTheSameSummary) {
    app::Options options;
    options.profilePath = test::HistoryScratch("pad.sqlite3");
    test::WriteProfile(options.profilePath, {1, {2, 2, 0, 1}, 8, true});
    options.seed = 6;  // a road on which the run outlasts the pad's part
    options.headless = true;
    options.quiet = true;
    options.adsMode = "off";
    options.scene = "game";
    app::GameWorld game = app::BuildGameWorld(options);
    platform::World& world = *game.world;
    world.log.echo = false;
    world.log.echoInfo = false;
    double last = -1;
    app::Autopilot autopilot(world, game.seed);
    autopilot.Attach();
    world.input.feeders.push_back([&last](platform::Input& in, double now) { Play(in, now, last); });
    auto* log = world.GetSystem<history::RunLog>();
    ASSERT_NE(log, nullptr);
    bool paused = false;
    while (!(log->lastRun && !log->lastRun->finishedAt.empty()) && world.time.realtimeSinceStartup < 400) {
        world.Tick(1.0f / 60.0f);
        paused = paused || world.time.timeScale == 0.0f;
        // Everyone lets go: the traffic ends the run.
        if (world.time.realtimeSinceStartup > 15) world.input.feeders.clear();
    }
    ASSERT_TRUE(log->lastRun && !log->lastRun->finishedAt.empty()) << "the traffic never ended the run";
    EXPECT_TRUE(paused);
    EXPECT_GT(log->lastRun->seconds, 8.0) << "the run lasted through everything the pad did";
    const history::RunRow recorded = *log->lastRun;

    std::string error;
    auto replay = platform::Replay::Decode(recorded.replay, error);
    ASSERT_TRUE(replay) << error;
    EXPECT_FALSE(replay->Tag("pad").empty());
    auto replayed = app::ReplayWorld::Create(std::move(*replay), error);
    ASSERT_TRUE(replayed) << error;
    replayed->RunToEnd();
    ASSERT_TRUE(replayed->result());
    EXPECT_TRUE(app::SameRun(recorded, *replayed->result()))
        << "recorded " << app::RunSummaryLine(recorded) << "\nreplayed "
        << app::RunSummaryLine(*replayed->result());
}
