// Replays are files from other players: whatever a stranger writes into one, --replay and WATCH
// refuse it with a reason or play it to its end, never hang, crash or flood the terminal.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app/ReplayWorld.h"
#include "platform/core/World.h"
#include "platform/core/WorldSystem.h"
#include "platform/replay/Replay.h"
#include "support/TempDir.h"

using namespace lr;
using platform::InputEvent;
using platform::Replay;

namespace {

// Spoils replays and engine state in many ways and checks that each is turned down with a reason
// or kept within bounds. Most tests start from the small replay Plausible makes, change it, and
// send it through Encode and Decode, where the refusal has to happen; the error text is then
// searched for the matching reason. Others go round the decoder and hand bad values straight to
// the world, the input or the file loader. The rest cover text escaped for the terminal and a
// recording that grows too long to keep.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A short stretch of a run, as the recorder leaves it (clocks in their order, a carry below a step).
Replay Plausible() {
    Replay r;
    r.randomState = 99;
    // Game time may not pass the clamped unscaled time, nor that the real clock: 3.5 ≤ 4.0 ≤ 4.25.
    // The cases below break this order by setting one clock, for example unscaledTime to 5.
    r.time = 3.5;
    r.unscaledTime = 4.0;
    r.realtimeSinceStartup = 4.25;
    r.fixedTime = 3.48;
    r.fixedCarry = 0.01;
    r.frameCount = 250;
    r.screenWidth = 540;
    r.screenHeight = 960;
    r.frameTimes.assign(120, 1.0f / 60.0f);
    // Two lists side by side: event i happens in frame frameOfEvent[i]. Whoever adds an event must
    // add its frame as well, in rising order and within the 120 frames above. The finger pressed
    // in frame 3 is up again by frame 9, so tests that add touches later start with none held.
    r.events = {{InputEvent::Kind::TouchPress, 0, {10, 20}}, {InputEvent::Kind::TouchRelease, 0, {}}};
    r.frameOfEvent = {3, 9};
    return r;
}

// Gives the reason Decode refuses the replay, or an empty string when it is accepted. Encoding
// does not stop a bad replay, which is what lets the tests write one.
std::string Refusal(const Replay& r) {
    std::string error;
    const auto back = Replay::Decode(r.Encode(), error);
    return back ? std::string() : error;
}

}  // namespace

TEST(ReplayRefusal, AStartStateTheGameCannotReachIsRefusedWithItsField) {
    struct Case {
        const char* what;
        // Changes a fresh plausible replay in place, so no case sees the damage of another.
        std::function<void(Replay&)> spoil;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"a carry of 1e300", [](Replay& r) { r.fixedCarry = 1e300; }, "fixed-step carry"},
        {"an infinite carry", [](Replay& r) { r.fixedCarry = kInf; }, "fixed-step carry"},
        {"a carry that is no number", [](Replay& r) { r.fixedCarry = kNaN; }, "fixed-step carry"},
        {"a negative carry", [](Replay& r) { r.fixedCarry = -0.5; }, "fixed-step carry"},
        {"a time scale of 1e30", [](Replay& r) { r.timeScale = 1e30f; }, "time scale"},
        {"an infinite time scale", [](Replay& r) { r.timeScale = static_cast<float>(kInf); }, "time scale"},
        {"a negative time scale", [](Replay& r) { r.timeScale = -1; }, "time scale"},
        {"a time scale that is no number", [](Replay& r) { r.timeScale = static_cast<float>(kNaN); },
         "time scale"},
        {"an infinite game time", [](Replay& r) { r.time = kInf; }, "clocks"},
        {"a negative game time", [](Replay& r) { r.time = -1; }, "clocks"},
        {"game time ahead of real time", [](Replay& r) { r.time = 10; }, "clocks"},
        {"clamped time ahead of real time", [](Replay& r) { r.unscaledTime = 5; }, "clocks"},
        {"a real clock of centuries",
         [](Replay& r) { r.realtimeSinceStartup = r.unscaledTime = r.time = 1e12; }, "clocks"},
        {"a fixed clock that is no number", [](Replay& r) { r.fixedTime = kNaN; }, "clocks"},
        {"a frame count at its largest",
         [](Replay& r) { r.frameCount = std::numeric_limits<std::int64_t>::max(); }, "frame count"},
        {"a negative frame count", [](Replay& r) { r.frameCount = -3; }, "frame count"},
        {"a negative screen", [](Replay& r) { r.screenWidth = -540; }, "screen"},
        {"a screen wider than any", [](Replay& r) { r.screenHeight = 100000; }, "screen"},
        {"a resize to a height that is no number",
         [](Replay& r) {
             // A resize carries its width in the whole-number field and its height in the x of the
             // position, which is why a height can be a fraction or no number at all.
             r.events.push_back({InputEvent::Kind::Resize, 540, {static_cast<float>(kNaN), 0}});
             r.frameOfEvent.push_back(10);
         },
         "not a number"},
        {"a resize to a fractional height",
         [](Replay& r) {
             r.events.push_back({InputEvent::Kind::Resize, 540, {960.5f, 0}});
             r.frameOfEvent.push_back(10);
         },
         "resizes the screen"},
        {"a touch at no place",
         [](Replay& r) {
             r.events.push_back({InputEvent::Kind::TouchMove, 0, {static_cast<float>(kInf), 0}});
             r.frameOfEvent.push_back(10);
         },
         "position"},
    };
    // If the untouched replay were refused, the cases below could pass for a reason of its own
    // rather than for what they spoil.
    ASSERT_EQ(Refusal(Plausible()), "");
    for (const Case& c : cases) {
        Replay r = Plausible();
        c.spoil(r);
        const std::string error = Refusal(r);
        EXPECT_NE(error.find("refused"), std::string::npos) << c.what << ": " << error;
        // The reason must match too, so a case cannot pass because some other check turned the
        // replay down first.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST(ReplayRefusal, AReplayLongerThanARunCanBeIsRefusedHoweverSmall) {
    struct Case {
        const char* what;
        std::function<void(Replay&)> grow;
        const char* reason;
    };
    // Each case passes a limit on what a run may hold, not on the size of its file. The second has
    // 62 × 60 = 3,720 frames of 60 seconds each, which is 223,200 seconds or 62 hours.
    const std::vector<Case> cases = {
        {"empty frames beyond the frame limit",
         [](Replay& r) { r.frameTimes.assign(Replay::kMaxFrames + 1, 0.0f); },
         "frames, more than a run holds"},
        {"62 hours of game time", [](Replay& r) { r.frameTimes.assign(62 * 60, 60.0f); }, "hours of frames"},
        {"33 fingers pressed in one frame",
         [](Replay& r) {
             // Fingers 1 to 33 go down in one frame and none is lifted, so all 33 are held at
             // once.
             for (int finger = 1; finger <= 33; ++finger) {
                 r.events.push_back({InputEvent::Kind::TouchPress, finger, {5, 5}});
                 r.frameOfEvent.push_back(20);
             }
         },
         "fingers"},
    };
    for (const Case& c : cases) {
        Replay r = Plausible();
        c.grow(r);
        const std::string bytes = r.Encode();
        std::string error;
        EXPECT_FALSE(Replay::Decode(bytes, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        // Under 102,400 bytes each, so a limit on the file's size would not catch them.
        EXPECT_LT(bytes.size(), 100u << 10) << c.what << ": a small file";
    }
    // Events are counted too (checked on the replay itself: a file of them takes long to build).
    Replay many = Plausible();
    // Both lists are replaced, not added to, so they keep the same length and the count of events
    // is what Problem has to report.
    many.events.assign(Replay::kMaxEvents + 1, {InputEvent::Kind::KeyPress, 1, {}});
    many.frameOfEvent.assign(Replay::kMaxEvents + 1, 5);
    EXPECT_NE(many.Problem().find("input events"), std::string::npos) << many.Problem();
}

TEST(ReplayRefusal, FingersLetGoOfAreNotCountedAsHeld) {
    Replay r = Plausible();
    // Forty taps in one frame, each lifted before the next, and then every finger of a hand
    // twice over: what people do.
    for (int i = 0; i < 40; ++i) {
        r.events.push_back({InputEvent::Kind::TouchPress, 1, {5, 5}});
        r.events.push_back({InputEvent::Kind::TouchRelease, 1, {}});
        // One frame number for the press and one for the release.
        r.frameOfEvent.insert(r.frameOfEvent.end(), {30, 30});
    }
    // Twenty fingers stay down until the ReleaseAll of the next frame, which has to count as
    // lifting every one of them. The thirty after that are each lifted before the next goes down.
    for (int finger = 0; finger < 20; ++finger) {
        r.events.push_back({InputEvent::Kind::TouchPress, finger, {5, 5}});
        r.frameOfEvent.push_back(40);
    }
    r.events.push_back({InputEvent::Kind::ReleaseAll, 0, {}});
    r.frameOfEvent.push_back(41);
    for (int finger = 20; finger < 50; ++finger) {
        r.events.push_back({InputEvent::Kind::TouchPress, finger, {5, 5}});
        r.events.push_back({InputEvent::Kind::TouchRelease, finger, {}});
        r.frameOfEvent.insert(r.frameOfEvent.end(), {42, 42});
    }
    // Counting presses without their releases would give 1 + 40 + 20 + 30 = 91 fingers.
    EXPECT_EQ(Refusal(r), "");
}

namespace {

// Counts the fixed steps the world really takes, since a loop that runs away shows in nothing else
// the test could read.
struct StepCounter : platform::WorldSystem {
    long steps = 0;
    void OnFixedStep(platform::World&, float) override { ++steps; }
};

}  // namespace

// Whatever the engine is handed (a replay is checked before this, a test or a tool may not be),
// one frame takes at most one clamped frame's worth of fixed steps, and the frame count stops at
// its largest instead of overflowing.
TEST(ReplayRefusal, TheFixedStepLoopEndsWhateverItIsHanded) {
    struct Case {
        const char* what;
        double carry;
        float scale;
    };
    const Case cases[] = {
        {"a carry of 1e300", 1e300, 1},
        {"an infinite carry", kInf, 1},
        {"a carry that is no number", kNaN, 1},
        {"a scale of 1e30", 0, 1e30f},
        {"an infinite scale", 0, static_cast<float>(kInf)},
    };
    for (const Case& c : cases) {
        platform::World world(1);
        auto counter = std::make_unique<StepCounter>();
        // Taken before ownership moves to the world. The counter itself stays where it is on the
        // heap, so the reference holds as long as the world does.
        StepCounter& steps = *counter;
        world.AddSystem(std::move(counter));
        // Sets the carry directly, past the checks that Decode makes on a replay.
        world.SetFixedStepCarry(c.carry);
        world.time.timeScale = c.scale;
        for (int frame = 0; frame < 3; ++frame) world.Tick(1.0f / 60.0f);
        // The most that three frames may take: each gets the clamped frame time plus one step for
        // a carry, rounded up. With a clamp of 0.25 s and a step of 0.1 s, say, that would be
        // ceil(3.5) = 4 steps a frame and 12 in all.
        const long most =
            static_cast<long>(3 * std::ceil((world.time.maximumDeltaTime + world.time.fixedDeltaTime) /
                                            world.time.fixedDeltaTime));
        EXPECT_LE(steps.steps, most) << c.what;
        // A carry that is no number would stay so whatever is added to it, so the world has to
        // replace it rather than pass it on to the next frame.
        EXPECT_FALSE(std::isnan(world.fixedStepCarry())) << c.what;
    }
    platform::World world(1);
    // One below the largest: the first tick reaches the limit and the second must leave it there,
    // as overflow of a signed integer is undefined in C++.
    world.time.frameCount = std::numeric_limits<std::int64_t>::max() - 1;
    world.Tick(0.01f);
    world.Tick(0.01f);
    EXPECT_EQ(world.time.frameCount, std::numeric_limits<std::int64_t>::max());
}

TEST(ReplayRefusal, AResizeToNoSizeLeavesTheScreenAsItWas) {
    platform::Input input;
    input.screenWidth = 540;
    input.screenHeight = 960;
    for (float height : {static_cast<float>(kNaN), static_cast<float>(kInf), -5.0f, 1e30f}) {
        // The width of 720 is a good one, yet it must not be taken either: a resize applies as a
        // whole or not at all.
        input.Apply({InputEvent::Kind::Resize, 720, {height, 0}});
        EXPECT_EQ(input.screenWidth, 540) << height;
        EXPECT_EQ(input.screenHeight, 960) << height;
    }
    // A proper resize still goes through, so the checks above do not pass merely because Apply
    // ignores resizes.
    input.Apply({InputEvent::Kind::Resize, 720, {1280, 0}});
    EXPECT_EQ(input.screenWidth, 720);
    EXPECT_EQ(input.screenHeight, 1280);
}

TEST(ReplayRefusal, AFileIsJudgedByItsHeaderAndSizeBeforeItIsRead) {
    lr::test::TempDir dir;
    std::string error;
    // Endless zeros: not a replay, known from the first bytes.
    EXPECT_FALSE(Replay::Load("/dev/zero", error));
    EXPECT_NE(error.find("not a Lane Rush replay"), std::string::npos) << error;

    // A real header before a gigabyte (sparse, so the test writes nothing): refused once the
    // reading passes the largest replay, without taking the rest in.
    const std::string good = Plausible().Encode();
    const std::string big = dir.File("big.lrr");
    // The temporary stream closes at the end of the statement, so the header is in the file before
    // it is stretched to 1 GiB.
    std::ofstream(big, std::ios::binary) << good;
    std::filesystem::resize_file(big, 1ull << 30);
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    EXPECT_FALSE(Replay::Load(big, error));
    EXPECT_NE(error.find("larger than any replay"), std::string::npos) << error;
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    // Linux gives ru_maxrss in KiB and as the peak of the whole process, earlier tests included.
    // The limit is 400 MiB, well below the 1 GiB that reading the whole file would take.
    EXPECT_LT(after.ru_maxrss, 400 * 1024) << "peak resident KiB";

    EXPECT_FALSE(Replay::Load(dir.File("missing.lrr"), error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
    const std::string fine = dir.File("fine.lrr");
    std::ofstream(fine, std::ios::binary) << good;
    const auto loaded = Replay::Load(fine, error);
    ASSERT_TRUE(loaded) << error;
    // The frame count of Plausible, back unchanged from the disk.
    EXPECT_EQ(loaded->frameTimes.size(), 120u);
}

TEST(ReplayRefusal, TextFromAReplayReachesTheTerminalEscaped) {
    struct Case {
        std::string text, shown;
    };
    // Control characters come out as visible escapes, and so does a backslash, as \x5c, so text
    // cannot pass itself off as an escape. Ordinary UTF-8 such as the é stays as it is. The
    // literal with \xc2\x9b is split because a hex escape would otherwise take in the 31 that
    // follows.
    const Case cases[] = {
        {"2026-06-01", "2026-06-01"},
        {"\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},                     // the window title
        {"\x1b]52;c;aGVsbG8=\x1b\\", "\\x1b]52;c;aGVsbG8=\\x1b\\x5c"},  // the clipboard
        {"\x1b[2J\r\n", "\\x1b[2J\\x0d\\x0a"},                          // the screen
        {"\xc2\x9b"
         "31m",
         "\\u009b31m"},  // CSI as one UTF-8 character
        {"caf\xc3\xa9 \x7f", "caf\xc3\xa9 \\x7f"},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::Printable(c.text), c.shown);
}

// A run left paused for longer than any replay keeps none, and its recording stops growing;
// watching it says why.
TEST(ReplayRefusal, ARecordingThatOutgrowsAReplayKeepsNone) {
    platform::World world(1);
    platform::ReplayRecorder recorder;
    recorder.Begin(world);
    // Seven frames of 3,600 seconds make seven hours. Each hour also has a touch, so there are
    // events to be dropped as well as frames.
    for (int hour = 0; hour < 7; ++hour) {
        world.input.PressTouch(1, {3, 4});
        world.Tick(3600.0f);
        recorder.AfterInput(world);
    }
    const Replay r = recorder.Finish(world);
    // Nothing of the run is kept, not even its first hours; only the tag says what happened.
    EXPECT_TRUE(r.frameTimes.empty());
    EXPECT_TRUE(r.events.empty());
    EXPECT_FALSE(r.Tag(Replay::kTooLongTag).empty());
    std::string error;
    // The emptied replay is still well formed and decodes. It is ReplayWorld::Create that turns it
    // down, because of the tag.
    const auto back = Replay::Decode(r.Encode(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_FALSE(app::ReplayWorld::Create(*back, error));
    EXPECT_NE(error.find("longer than a replay holds"), std::string::npos) << error;
}
