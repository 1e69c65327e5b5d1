// The input layer's pad: pushes from the d-pad and the stick, the dead zone, the turn a push
// leaves for the car, the switch between pad and touch, unplugging, and the replay's view of it.
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/replay/Replay.h"
#include "support/TestWorld.h"

using namespace lr;
using platform::Input;
using platform::PadAxis;
using platform::PadButton;
using platform::PadDirection;

namespace {

// Samples the input as a frame would, `t` seconds of real time after the start.
struct PadInput : ::testing::Test {
    Input in;
    double t = 0;
    // BeginFrame takes the time since the start, not the length of the frame, so `t` has to keep
    // growing through a test.
    void Frame(double dt = 1.0 / 60.0) {
        t += dt;
        in.BeginFrame(t);
    }
    // Feeds one stick reading per frame and counts the frames that report a push. The stick stays
    // at the last reading afterwards, so a later call on the same input starts from there.
    int PushesOver(const std::vector<float>& stickXs, PadDirection d) {
        int pushes = 0;
        for (float x : stickXs) {
            in.MovePadStick(PadAxis::LeftX, x);
            Frame();
            if (in.GetPadDirectionDown(d)) ++pushes;
        }
        return pushes;
    }
};

}  // namespace

TEST_F(PadInput, DpadPressIsOnePushHowLongItIsHeld) {
    in.PressPadButton(PadButton::DpadLeft);
    Frame();
    EXPECT_TRUE(in.GetPadDirectionDown(PadDirection::Left));
    EXPECT_FALSE(in.GetPadDirectionDown(PadDirection::Right));
    // Half a second of holding must not repeat the push, although the button itself still reads as
    // held.
    for (int i = 0; i < 30; ++i) {
        Frame();
        EXPECT_FALSE(in.GetPadDirectionDown(PadDirection::Left)) << "frame " << i << " of the hold";
    }
    EXPECT_TRUE(in.GetPadButton(PadButton::DpadLeft));
    in.ReleasePadButton(PadButton::DpadLeft);
    Frame();
    EXPECT_TRUE(in.GetPadButtonUp(PadButton::DpadLeft));
    // Pressed and let go between two frames: still one push.
    in.PressPadButton(PadButton::DpadUp);
    in.ReleasePadButton(PadButton::DpadUp);
    Frame();
    EXPECT_TRUE(in.GetPadDirectionDown(PadDirection::Up));
    Frame();
    EXPECT_FALSE(in.GetPadButton(PadButton::DpadUp));
}

TEST_F(PadInput, StickPushesOnceBeyondTheDeadZoneAndAgainOnlyAfterComingBack) {
    struct Case {
        const char* what;
        std::vector<float> xs;
        PadDirection direction;
        int pushes;
    };
    // A push starts at 0.5, that value included, while 0.45 is too little. To be ready for another
    // the stick must come back further than that: 0.31 is not enough in the wobbling case, 0.2 is.
    // The gap between the two points keeps a trembling thumb from pushing again and again.
    const Case cases[] = {
        {"resting noise inside the dead zone", {0.1f, -0.2f, 0.45f, -0.45f, 0.0f}, PadDirection::Right, 0},
        {"held far right for a while", {0.3f, 0.6f, 0.9f, 1.0f, 1.0f, 0.95f, 1.0f}, PadDirection::Right, 1},
        {"wobbling at the edge of the dead zone",
         {0.55f, 0.45f, 0.52f, 0.35f, 0.6f, 0.31f},
         PadDirection::Right,
         1},
        {"back past the release point and out again", {0.8f, 0.2f, 0.8f, 0.0f, 0.7f}, PadDirection::Right, 3},
        {"left, exactly at the threshold", {-0.5f, -0.5f, 0.0f}, PadDirection::Left, 1},
    };
    for (const Case& c : cases) {
        // A stick left out by the case before would swallow the first push of the next, so each
        // starts on a new input.
        Input fresh;
        in = fresh;
        EXPECT_EQ(PushesOver(c.xs, c.direction), c.pushes) << c.what;
    }
    // Straight across from left to right in one frame is a push to the right.
    Input fresh;
    in = fresh;
    // There is no reading near the middle between the two, so the change of side alone has to
    // count as a new push.
    EXPECT_EQ(PushesOver({-1.0f, 1.0f}, PadDirection::Right), 1);
    // Mostly upward is up, not sideways.
    in.MovePadStick(PadAxis::LeftX, 0.0f);
    // A centred frame ends the push to the right. Without it the next reading would not start from
    // rest.
    Frame();
    in.MovePadStick(PadAxis::LeftX, 0.55f);
    // Both axes are past the 0.5 needed for a push, and the larger one, 0.8 against 0.55, decides.
    in.MovePadStick(PadAxis::LeftY, 0.8f);
    Frame();
    EXPECT_TRUE(in.GetPadDirectionDown(PadDirection::Up));
    EXPECT_FALSE(in.GetPadDirectionDown(PadDirection::Right));
}

TEST_F(PadInput, ASidewaysPushWaitsBrieflyForTheCarAndIsTakenOnce) {
    in.PressPadButton(PadButton::DpadRight);
    Frame();
    EXPECT_EQ(in.pendingPadTurn(), PadDirection::Right);
    // A turn outlives a wait of 0.1 s, but further down not one of 0.4 s. The exact limit is left
    // open between them.
    Frame(0.1);
    EXPECT_EQ(in.pendingPadTurn(), PadDirection::Right) << "still waiting: the car may be mid lane change";
    in.TakePadTurn();
    EXPECT_EQ(in.pendingPadTurn(), PadDirection::None);

    // The d-pad is still held to the right here, and the stick's new push to the left is taken all
    // the same.
    in.MovePadStick(PadAxis::LeftX, -1.0f);
    Frame();
    EXPECT_EQ(in.pendingPadTurn(), PadDirection::Left);
    Frame(0.2);
    Frame(0.2);
    EXPECT_EQ(in.pendingPadTurn(), PadDirection::None) << "a push nobody took is dropped";
    // Up and down are never turns.
    in.PressPadButton(PadButton::DpadUp);
    Frame();
    EXPECT_EQ(in.pendingPadTurn(), PadDirection::None);
}

TEST_F(PadInput, TheLastDeviceUsedDecidesWhetherThePadIsInUse) {
    in.AddPad(7);
    Frame();
    EXPECT_TRUE(in.padAddedThisFrame());
    EXPECT_FALSE(in.padInUse()) << "plugging in is not using";
    in.MovePadStick(PadAxis::LeftX, 0.2f);
    Frame();
    EXPECT_FALSE(in.padInUse()) << "a stick at rest is not using";
    in.PressPadButton(PadButton::A);
    Frame();
    EXPECT_TRUE(in.padInUse());
    in.PressTouch(0, {10, 10});
    Frame();
    EXPECT_FALSE(in.padInUse());
    // The finger lifts and the stick moves within the same frame, and the pad wins: letting go
    // does not count as using the screen.
    in.ReleaseTouch(0);
    in.MovePadStick(PadAxis::LeftX, 0.9f);
    Frame();
    EXPECT_TRUE(in.padInUse());
}

TEST_F(PadInput, UnpluggingTheLastPadLetsGoOfEverything) {
    in.AddPad(1);
    in.AddPad(2);
    in.PressPadButton(PadButton::A);
    in.MovePadStick(PadAxis::LeftX, -1.0f);
    Frame();
    // Buttons and sticks are kept once for all pads together, not for each. Taking one away
    // therefore cannot tell whose button is down, and only the last one to go clears them.
    in.RemovePad(2);
    Frame();
    EXPECT_TRUE(in.padRemovedThisFrame());
    EXPECT_EQ(in.padCount(), 1);
    EXPECT_TRUE(in.GetPadButton(PadButton::A)) << "the other pad may still hold it";
    Frame();
    EXPECT_FALSE(in.padRemovedThisFrame());
    in.RemovePad(1);
    Frame();
    EXPECT_EQ(in.padCount(), 0);
    EXPECT_FALSE(in.GetPadButton(PadButton::A));
    EXPECT_EQ(in.padAxis(PadAxis::LeftX), 0.0f);
    EXPECT_FALSE(in.padInUse());
    in.RemovePad(1);  // twice: nothing happens
    Frame();
    EXPECT_FALSE(in.padRemovedThisFrame());
}

TEST_F(PadInput, RecordedPadEventsPlayBackTheSamePushes) {
    std::vector<platform::InputEvent> recorded;
    in.recording = &recorded;
    in.AddPad(3);
    in.PressPadButton(PadButton::Start);
    in.MovePadStick(PadAxis::LeftX, 0.75f);
    in.ReleasePadButton(PadButton::Start);
    in.RemovePad(3);
    // Plugging in, press, stick, release and unplugging are each recorded as an event of their
    // own.
    ASSERT_EQ(recorded.size(), 5u);

    // Through the replay's stored form and back into another input.
    platform::Replay r;
    r.frameTimes = {1.0f / 60};
    r.events = recorded;
    // All five events belong to frame 0, which needs the single frame time above to exist.
    r.frameOfEvent.assign(recorded.size(), 0);
    std::string error;
    auto back = platform::Replay::Decode(r.Encode(), error);
    ASSERT_TRUE(back) << error;
    Input other;
    // Everything is applied before the one BeginFrame, so press, release and unplugging fall into
    // the same frame, and the press must still be seen.
    for (const auto& e : back->events) other.Apply(e);
    other.BeginFrame(1);
    EXPECT_TRUE(other.GetPadButtonDown(PadButton::Start));
    EXPECT_TRUE(other.padRemovedThisFrame());
    // The stick was centred by the unplugging, after its push was seen.
    EXPECT_EQ(other.padAxis(PadAxis::LeftX), 0.0f);

    // Foreign ids are ignored, never out of range.
    other.Apply({platform::InputEvent::Kind::PadPress, 99, {}});
    other.Apply({platform::InputEvent::Kind::PadStick, 5, {1.0f, 0}});
    // A stick value that is not a number must be dropped as well. Had it been stored, the
    // comparison with 0 below would fail, since such a value equals nothing.
    other.Apply({platform::InputEvent::Kind::PadStick, 0, {std::nanf(""), 0}});
    other.BeginFrame(2);
    EXPECT_FALSE(other.anyPadButton());
    EXPECT_EQ(other.padAxis(PadAxis::LeftX), 0.0f);
}

TEST_F(PadInput, PadStateCarriesAHeldStickAcrossTheStartOfAReplay) {
    in.MovePadStick(PadAxis::LeftX, -0.875f);
    in.PressPadButton(PadButton::B);
    Frame();
    const std::string state = in.PadState();

    Input later;
    ASSERT_TRUE(later.RestorePadState(state));
    // The text must come back exactly the same, so the stick's value may lose nothing on its way
    // through it.
    EXPECT_EQ(later.PadState(), state);
    EXPECT_TRUE(later.GetPadButton(PadButton::B));
    EXPECT_TRUE(later.padInUse());
    // The stick keeps being held: its next reading is no new push.
    later.MovePadStick(PadAxis::LeftX, -0.9f);
    // Half a second later on the same clock. Had the restored state forgotten that the stick was
    // already out, this reading would count as a fresh push to the left.
    later.BeginFrame(t + 0.5);
    EXPECT_FALSE(later.GetPadDirectionDown(PadDirection::Left));

    for (const char* bad :
         {"", "1 2 3", "99999999 0x0p+0 0x0p+0 4 0 4 0x0p+0", "0 0x0p+0 0x0p+0 9 0 4 0x0p+0"})
        EXPECT_FALSE(Input().RestorePadState(bad)) << '"' << bad << '"';
}

TEST(PadReplay, TheRecorderKeepsThePadStateAndRestoreStartPutsItBack) {
    test::TestWorld a;
    a->input.MovePadStick(PadAxis::LeftX, 1.0f);
    a.Frames(1);
    platform::ReplayRecorder recorder;
    recorder.Begin(*a);
    // Nothing touches the pad while recording, so the state of `a` at the end is still the one it
    // started with, and the last check can compare against it.
    a.Frames(2);
    const platform::Replay r = recorder.Finish(*a);
    ASSERT_FALSE(r.Tag("pad").empty());

    test::TestWorld b;
    platform::RestoreStart(*b, r);
    EXPECT_EQ(b->input.PadState(), a->input.PadState());
}
