/*
 * Checks how an AnimationController plays a definition made with the builder: states, triggers,
 * booleans, exit times, clip events and property tracks. The tests share a fixture that puts a
 * controller on a new object in a test world and then steps that world by a fixed frame time.
 * Expectations are exact frame counts and the poses that follow from them. Across the tests one
 * order holds: a frame first looks for a transition to take, then advances time, so the frame that
 * starts a blend also plays its first step.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/anim/AnimationController.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/ControllerBuilder.h"
#include "platform/core/Animatable.h"
#include "support/TestWorld.h"

using namespace lr::platform;
using lr::test::TestWorld;

namespace {

// Frame times and durations are powers of two so that progress adds up exactly.
constexpr float kDt = 1.0f / 64.0f;
constexpr float kLaneTime = 0.25f;  // 16 frames

// No Entry is given, so the controller starts in "Center", the first state. Each lane trigger
// moves one lane, so getting from "Left" to "Right" takes two "Right" triggers and passes through
// "Center". The way into "Dead" has no duration and is complete within one frame, while the others
// take 16.
std::shared_ptr<const ControllerDefinition> Lanes() {
    return anim::Controller("Car")
        .State("Center", anim::Clip().Position(0, 0, 0))
        .State("Left", anim::Clip().Position(-3, 0, 0))
        .State("Right", anim::Clip().Position(3, 0, 0))
        .State("Dead", anim::Clip())
        .Transition("Center", "Left")
        .OnTrigger("Left")
        .Duration(kLaneTime)
        .Transition("Center", "Right")
        .OnTrigger("Right")
        .Duration(kLaneTime)
        .Transition("Left", "Center")
        .OnTrigger("Right")
        .Duration(kLaneTime)
        .Transition("Right", "Center")
        .OnTrigger("Left")
        .Duration(kLaneTime)
        .AnyState("Center")
        .OnTrigger("Recenter")
        .Duration(kLaneTime)
        .AnyState("Dead")
        .OnTrigger("Die")
        .Build();
}

// Target for colour and alpha tracks. The test reads the color field directly to see what a track
// wrote.
struct Tint : Behaviour, ColorAnimatable {
    Color color{1, 1, 1, 1};
    Color AnimatedColor() const override { return color; }
    void SetAnimatedColor(const Color& c) override { color = c; }
};

// Target for field of view tracks, starting at 60 degrees.
struct Lens : Behaviour, FieldOfViewAnimatable {
    float fov = 60;
    float AnimatedFieldOfView() const override { return fov; }
    void SetAnimatedFieldOfView(float degrees) override { fov = degrees; }
};

// car and anim point at what the last Make call built. A test with several controllers has to keep
// its own pointers to the earlier ones.
struct AnimFixture : ::testing::Test {
    TestWorld w;
    SceneObject* car = nullptr;
    AnimationController* anim = nullptr;

    AnimationController& Make(std::shared_ptr<const ControllerDefinition> def, const char* name = "Player") {
        car = &w->CreateObject(name);
        anim = &car->Add<AnimationController>(std::move(def));
        return *anim;
    }
    void Frames(int n) { w.Frames(n, kDt); }
    // Frames until the predicate holds (the frame count), or -1 within the limit.
    int FramesUntil(const std::function<bool()>& done, int limit = 1000) {
        // Steps before it asks, so the result counts the frame that made the predicate true. A
        // predicate that already holds gives 1, not 0.
        for (int i = 1; i <= limit; ++i) {
            w->Tick(kDt);
            if (done()) return i;
        }
        return -1;
    }
    // Counts from the start of the test, so callers compare it with a number taken earlier.
    int Warnings() { return w.get().log.Count(LogLevel::Warning); }
};

}  // namespace

TEST_F(AnimFixture, LaneChangeBlendsAndReportsItsTransition) {
    Make(Lanes());
    EXPECT_EQ(anim->CurrentStateName(), "Center");
    EXPECT_FALSE(anim->IsInTransition());
    EXPECT_EQ(anim->CurrentTransitionName(), "");

    anim->SetTrigger("Left");
    Frames(8);  // half of the lane change
    EXPECT_TRUE(anim->IsInTransition());
    EXPECT_TRUE(anim->IsInTransitionNamed("Center -> Left"));
    EXPECT_FALSE(anim->IsInTransitionNamed("Center -> Right"));
    EXPECT_EQ(anim->CurrentTransitionName(), "Center -> Left");
    EXPECT_EQ(anim->CurrentStateName(), "Center");  // the source until the blend ends
    EXPECT_TRUE(anim->IsState("Center"));
    // The blend is linear: 8 of 16 frames put the car halfway between 0 and -3, at -1.5.
    EXPECT_FLOAT_EQ(car->transform.localPosition.x, -1.5f);

    Frames(8);
    EXPECT_FALSE(anim->IsInTransition());
    EXPECT_EQ(anim->CurrentTransitionName(), "");
    EXPECT_TRUE(anim->IsState("Left"));
    EXPECT_FLOAT_EQ(car->transform.localPosition.x, -3.0f);
}

TEST_F(AnimFixture, TriggerIsConsumedOnceAndLatchesThroughATransition) {
    Make(Lanes());
    anim->SetTrigger("Left");
    anim->SetTrigger("Left");  // setting twice is still one trigger
    // One frame is enough, since the trigger is used up when the transition starts and not when it
    // ends.
    Frames(1);
    EXPECT_FALSE(anim->GetTrigger("Left"));
    // Far longer than a lane change. A second stored "Left" would still be set at the end, because
    // "Left" has no transition of its own for that trigger.
    Frames(40);
    EXPECT_TRUE(anim->IsState("Left"));
    EXPECT_FALSE(anim->IsInTransition());

    // Set while a transition plays: it waits for the end, then takes the next one.
    anim->SetTrigger("Right");
    Frames(1);
    ASSERT_TRUE(anim->IsInTransitionNamed("Left -> Center"));
    anim->SetTrigger("Right");
    // With the frame above this makes 15 of 16, the last one in which the blend still runs.
    Frames(14);
    EXPECT_TRUE(anim->GetTrigger("Right"));
    EXPECT_TRUE(anim->IsInTransitionNamed("Left -> Center"));
    Frames(1);  // the sixteenth frame ends the blend
    EXPECT_TRUE(anim->IsState("Center"));
    EXPECT_FALSE(anim->IsInTransition());
    // The waiting trigger is taken one frame after the blend ended, not within the frame that
    // ended it.
    Frames(1);
    EXPECT_TRUE(anim->IsInTransitionNamed("Center -> Right"));
    EXPECT_FALSE(anim->GetTrigger("Right"));
}

TEST_F(AnimFixture, ResetTriggerCancelsALatchedTrigger) {
    Make(Lanes());
    anim->SetTrigger("Left");
    anim->ResetTrigger("Left");
    // Nearly twice the length of a lane change, so a trigger that survived the reset would have
    // brought the car to "Left" by now.
    Frames(30);
    EXPECT_TRUE(anim->IsState("Center"));
    EXPECT_FALSE(anim->IsInTransition());
    EXPECT_FLOAT_EQ(car->transform.localPosition.x, 0.0f);
}

TEST_F(AnimFixture, PlaybackSpeedScalesTransitionTime) {
    struct Case {
        float speed;
        int frames;
    };
    // Speed multiplies the time a frame adds. At speed 2 a frame adds 1/32 s, so 0.25 s takes 8
    // frames; at 0.5 it adds 1/128 s and takes 32.
    for (const Case c : {Case{1, 16}, Case{2, 8}, Case{0.5f, 32}}) {
        SCOPED_TRACE(c.speed);
        Make(Lanes());
        anim->speed = c.speed;
        anim->SetTrigger("Right");
        // The first step must already start the transition. If it began a frame later, the
        // predicate would hold at once and the count would be 1.
        EXPECT_EQ(FramesUntil([&] { return !anim->IsInTransition(); }), c.frames);
        EXPECT_TRUE(anim->IsState("Right"));
        // The next pass makes a new object and overwrites car, so this one has to go while the
        // pointer still refers to it.
        car->Destroy();
    }
}

TEST_F(AnimFixture, ZeroSpeedHoldsTheControllerWherever) {
    Make(Lanes());
    anim->speed = 0;
    anim->SetTrigger("Left");
    Frames(100);
    // Conditions are still evaluated at speed 0, so the transition is entered, but its progress
    // stays at 0 and the car does not move.
    EXPECT_TRUE(anim->IsInTransitionNamed("Center -> Left"));
    EXPECT_FLOAT_EQ(car->transform.localPosition.x, 0.0f);
}

TEST_F(AnimFixture, BooleanConditionsFollowTheValue) {
    // "Shown" is declared first, so Entry is needed to begin in "Move Away". The boolean has no
    // starting value and reads as false.
    Make(anim::Controller("Alert")
             .Bool("Show")
             .State("Shown", anim::Clip().Position(0, 0, 0))
             .State("Move Away", anim::Clip().Position(0, -2000, 0))
             .Entry("Move Away")
             .Transition("Move Away", "Shown")
             .WhenBool("Show", true)
             .Duration(0.5f)
             .Transition("Shown", "Move Away")
             .WhenBool("Show", false)
             .Duration(0.5f)
             .Build());
    EXPECT_FALSE(anim->GetBool("Show"));
    Frames(10);
    EXPECT_TRUE(anim->IsState("Move Away"));
    EXPECT_FALSE(anim->IsInTransition());

    anim->SetBool("Show", true);
    EXPECT_TRUE(anim->GetBool("Show"));
    Frames(1);
    EXPECT_TRUE(anim->IsInTransitionNamed("Move Away -> Shown"));
    // The blend takes 0.5 s, which is 32 frames. The frames beyond that show that a boolean left
    // at true does not start another transition.
    Frames(40);
    EXPECT_TRUE(anim->IsState("Shown"));
    EXPECT_TRUE(anim->GetBool("Show"));  // a boolean is not consumed
    EXPECT_FALSE(anim->IsInTransition());

    anim->SetBool("Show", false);
    // Setting the value back to false is enough to return, with no trigger to set or reset.
    Frames(40);
    EXPECT_TRUE(anim->IsState("Move Away"));
    EXPECT_FLOAT_EQ(car->transform.localPosition.y, -2000.0f);
}

TEST_F(AnimFixture, BooleanStartingValueIsAuthored) {
    Make(anim::Controller("Menu")
             .Bool("Default Fade Out", true)
             .State("Faded", anim::Clip())
             .State("Visible", anim::Clip())
             .Transition("Faded", "Visible")
             .WhenBool("Default Fade Out", false)
             .Build());
    EXPECT_TRUE(anim->GetBool("Default Fade Out"));
    // The starting value has to be true from the first evaluation. With false the controller would
    // leave "Faded" within these frames.
    Frames(5);
    EXPECT_TRUE(anim->IsState("Faded"));
    anim->SetBool("Default Fade Out", false);
    Frames(1);
    EXPECT_TRUE(anim->IsState("Visible"));  // duration 0: switches at once
}

TEST_F(AnimFixture, ExitTimeTransitionsWaitForTheClip) {
    // Exit times are fractions of the clip's length, not seconds: 0.5 of the 0.5 s "Hover" clip is
    // 0.25 s, and 0.75 of "Away" is 0.75 s only because that clip lasts one second.
    Make(anim::Controller("Heli")
             .State("Intro", anim::Clip().Length(1).Position({{0, {0, 10, 0}}, {1, {0, 0, 0}}}))
             .State("Hover", anim::Clip().Loop().Length(0.5f))
             .State("Away", anim::Clip().Length(1))
             .State("Gone", anim::Clip())
             .Transition("Intro", "Hover")
             .ExitTime(1)
             .Transition("Hover", "Away")
             .OnTrigger("Fly Away")
             .ExitTime(0.5f)
             .Duration(0.25f)
             .Transition("Away", "Gone")
             .ExitTime(0.75f)
             .Build());
    // 32 frames are 0.5 s, halfway between the keys at height 10 and 0, hence 5.
    Frames(32);
    EXPECT_TRUE(anim->IsState("Intro"));
    EXPECT_FLOAT_EQ(car->transform.localPosition.y, 5.0f);
    EXPECT_EQ(FramesUntil([&] { return anim->IsState("Hover"); }), 33);  // one evaluation after the end

    // The trigger alone is not enough: the looping clip must reach its exit point.
    Frames(2);
    anim->SetTrigger("Fly Away");
    // "Hover" played 1/64 s in the frame that entered it and stands at 3/64 s after the two frames
    // above. Thirteen more bring it to 16/64 s, its exit point, and the fourteenth sees that and
    // starts the blend.
    EXPECT_EQ(FramesUntil([&] { return anim->IsInTransition(); }), 14);
    EXPECT_TRUE(anim->IsInTransitionNamed("Hover -> Away"));
    EXPECT_FALSE(anim->GetTrigger("Fly Away"));

    // No condition: fires by itself at the exit time of "Away".
    // The blend (15 more frames) carried "Away" to 0.25 s; 0.75 s is seen 33 frames later.
    EXPECT_EQ(FramesUntil([&] { return anim->IsState("Gone"); }), 15 + 33);
}

TEST_F(AnimFixture, AnyStateTransitionsLeaveEveryOtherState) {
    Make(Lanes());
    anim->SetTrigger("Left");
    // Four frames more than the lane change needs, so the blend is over and "Left" is the state
    // being left.
    Frames(20);
    ASSERT_TRUE(anim->IsState("Left"));

    anim->SetTrigger("Recenter");
    Frames(1);
    EXPECT_TRUE(anim->IsInTransitionNamed("Left -> Center"));  // named after the state it leaves
    Frames(20);
    EXPECT_TRUE(anim->IsState("Center"));

    // Never into the state that plays: the trigger stays latched.
    anim->SetTrigger("Recenter");
    Frames(5);
    EXPECT_FALSE(anim->IsInTransition());
    EXPECT_TRUE(anim->GetTrigger("Recenter"));
    // "Recenter" leads out of any other state, so while latched it would be ready to fire as soon
    // as "Center" is left.
    anim->ResetTrigger("Recenter");

    anim->SetTrigger("Die");
    // Only one frame, because the transition to "Dead" has no duration.
    Frames(1);
    EXPECT_TRUE(anim->IsState("Dead"));
}

TEST_F(AnimFixture, ClipEventsFireOncePerPass) {
    int done = 0, ticks = 0;
    Make(anim::Controller("Fader")
             .State("Idle", anim::Clip())
             .State("Fade", anim::Clip().Length(1).Event(0.5f, "OnFadeIn"))
             .State("Spin", anim::Clip().Loop().Length(0.5f).Event(0, "Tick"))
             .Transition("Idle", "Fade")
             .OnTrigger("Fade In")
             .Transition("Idle", "Spin")
             .OnTrigger("Spin")
             .Build());
    anim->BindEvent("OnFadeIn", [&] { ++done; });
    anim->BindEvent("Tick", [&] { ++ticks; });

    anim->SetTrigger("Fade In");
    // The switch from "Idle" has no duration, so "Fade" plays from the first of these frames and
    // stands at 31/64 s after them. The next frame reaches the event at 0.5 s.
    Frames(31);
    EXPECT_EQ(done, 0);
    Frames(1);
    EXPECT_EQ(done, 1);
    Frames(200);  // a clip that does not loop holds its end
    EXPECT_EQ(done, 1);

    // Play starts the clip from its beginning even though "Fade" is the current state, which makes
    // its event due again.
    anim->Play("Fade");  // a new pass
    Frames(64);
    EXPECT_EQ(done, 2);

    anim->Play("Spin");
    Frames(63);  // iterations starting at 0 and 0.5
    EXPECT_EQ(ticks, 2);
    Frames(1);  // the third starts at exactly one second
    EXPECT_EQ(ticks, 3);
}

namespace {
// Gives BindEvent a member function to call on a component, where the other tests bind lambdas.
struct Receiver : Behaviour {
    int calls = 0;
    void CollectAnimationDone() { ++calls; }
};
}  // namespace

TEST_F(AnimFixture, UnboundEventWarnsOnceAndBindingLaterWorks) {
    Make(anim::Controller("Pickup")
             .State("Spin", anim::Clip().Loop().Length(0.25f).Event(0.125f, "Done"))
             .Build());
    auto& receiver = car->Add<Receiver>();
    const int before = Warnings();
    Frames(64);
    // 64 frames are four passes of the 0.25 s clip, and so four events without a handler, but only
    // the first one warns.
    EXPECT_EQ(Warnings() - before, 1);
    EXPECT_TRUE(w->log.Contains("Done"));
    anim->BindEvent("Done", receiver, &Receiver::CollectAnimationDone);
    // One pass of 16 frames, so the newly bound handler runs exactly once.
    Frames(16);
    EXPECT_EQ(receiver.calls, 1);
    EXPECT_EQ(Warnings() - before, 1);
}

TEST_F(AnimFixture, EventHandlersMayDriveTheController) {
    Make(anim::Controller("Banner")
             .State("In", anim::Clip().Length(0.5f).Event(0.5f, "MoveAway"))
             .State("Out", anim::Clip().Length(0.5f))
             .Transition("In", "Out")
             .OnTrigger("Out")
             .Transition("Out", "In")
             .OnTrigger("Complete")
             .Build());
    int passes = 0;
    // The handler sets triggers on the controller that is calling it and then replaces its own
    // binding while it is still running. The controller therefore has to tolerate changes to its
    // triggers and handlers during the call. The rebinding comes last, so nothing in this handler
    // depends on its captures afterwards.
    anim->BindEvent("MoveAway", [&] {
        ++passes;
        anim->SetTrigger("Out");
        if (passes < 3) anim->SetTrigger("Complete");
        anim->BindEvent("MoveAway", [&] {
            ++passes;
            anim->SetTrigger("Out");
        });
    });
    // The first pass sets "Out" and "Complete", which lead to "Out" and straight back to "In". The
    // second pass runs the new handler, which sets only "Out", so the controller stays there with
    // passes at 2.
    Frames(200);
    EXPECT_EQ(passes, 2);
    EXPECT_TRUE(anim->IsState("Out"));
}

TEST_F(AnimFixture, RealTimeControllersMoveWhileTheGameIsPaused) {
    Make(Lanes(), "Pause Screen");
    // The next Make overwrites anim, so each controller is kept under its own name.
    AnimationController* screen = anim;
    screen->useRealTime = true;
    Make(Lanes(), "Player");
    AnimationController* game = anim;

    // Scaled time now stands still, and only the controller with useRealTime moves on.
    w->time.timeScale = 0;
    screen->SetTrigger("Left");
    game->SetTrigger("Left");
    Frames(16);
    EXPECT_TRUE(screen->IsState("Left"));
    // A paused controller still takes its trigger and enters the transition, but its progress
    // stays at 0, as it does at speed 0.
    EXPECT_TRUE(game->IsInTransitionNamed("Center -> Left"));
    EXPECT_FLOAT_EQ(game->TransitionProgress(), 0.0f);

    w->time.timeScale = 1;
    // The pause used up none of the blend, so the full 16 frames are needed from here.
    Frames(16);
    EXPECT_TRUE(game->IsState("Left"));
}

TEST_F(AnimFixture, DisabledControllerFreezes) {
    Make(Lanes());
    anim->SetTrigger("Left");
    Frames(4);
    // Four of 16 frames in, the car is at -0.75, well inside the blend, so any movement while
    // disabled would show.
    const float x = car->transform.localPosition.x;
    anim->enabled = false;
    Frames(30);
    EXPECT_TRUE(anim->IsInTransitionNamed("Center -> Left"));
    EXPECT_FLOAT_EQ(car->transform.localPosition.x, x);
    anim->enabled = true;
    // The 30 disabled frames do not count: 4 + 4 frames are half of the blend, which gives -1.5.
    Frames(4);
    EXPECT_FLOAT_EQ(car->transform.localPosition.x, -1.5f);
    Frames(8);
    EXPECT_TRUE(anim->IsState("Left"));
}

TEST_F(AnimFixture, ReactivatedObjectStartsOverUnlessItKeepsItsState) {
    // Runs the same steps with both settings, and the expectations below are written in terms of
    // keep.
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        Make(anim::Controller("Coin")
                 .State("Idle", anim::Clip().Scale(1, 1, 1))
                 .State("Collected", anim::Clip().Scale(0, 0, 0))
                 .Transition("Idle", "Collected")
                 .WhenBool("collected", true)
                 .Build());
        anim->keepStateWhenInactive = keep;
        anim->SetBool("collected", true);
        Frames(2);
        ASSERT_TRUE(anim->IsState("Collected"));
        car->SetActive(false);
        Frames(5);  // an inactive object's controller does not advance
        EXPECT_TRUE(anim->IsState("Collected"));
        car->SetActive(true);
        // Checked without a frame in between, so state, parameter and pose have to be right as
        // soon as the object is active again.
        EXPECT_EQ(anim->IsState("Idle"), !keep);
        // The boolean has to fall back together with the state. If it stayed true, the next
        // evaluation would take the controller from "Idle" to "Collected" again.
        EXPECT_EQ(anim->GetBool("collected"), keep);
        EXPECT_EQ(car->transform.localScale.x, keep ? 0.0f : 1.0f);
        car->Destroy();
        Frames(1);
    }
}

TEST_F(AnimFixture, PropertiesNoClipAnimatesAreLeftAlone) {
    Make(anim::Controller("Car")
             .State("Center", anim::Clip().Position(0, 0, 0))
             .State("Tilt", anim::Clip().Position(0, 0, 0).Rotation(0, 0, 90))
             .Transition("Center", "Tilt")
             .OnTrigger("Tilt")
             .Duration(kLaneTime)
             .Build());
    // Neither clip has a scale track, so this value has to survive both states and the blend
    // between them.
    car->transform.localScale = {2, 2, 2};
    car->transform.SetLocalEulerAngles({0, 0, 30});  // set by code: "Center" has no rotation
    Frames(10);
    EXPECT_NEAR(car->transform.localEulerAngles().z, 30.0f, 1e-3f);
    EXPECT_EQ(car->transform.localScale, glm::vec3(2.0f));

    // A property only the new clip animates blends from where it stood.
    anim->SetTrigger("Tilt");
    Frames(8);
    // Halfway from the 30 degrees set by code to the 90 of the clip. A blend starting from 0 would
    // give 45.
    EXPECT_NEAR(car->transform.localEulerAngles().z, 60.0f, 1e-2f);
    Frames(8);
    EXPECT_NEAR(car->transform.localEulerAngles().z, 90.0f, 1e-2f);
    EXPECT_EQ(car->transform.localScale, glm::vec3(2.0f));
}

TEST_F(AnimFixture, ActiveColourAlphaAndFieldOfViewTracks) {
    // Both colour and alpha change between the two keys, so one track shows that all of it is
    // interpolated.
    const Color from = Rgb(0x000000, 0), to = Rgb(0xFFFFFF, 1);
    auto def = anim::Controller("Screen")
                   .State("Show", anim::Clip()
                                      .Length(1)
                                      .Active("Shine", {{0, false}, {0.5f, true}})
                                      .Color("Panel", {{0, from}, {1, to}})
                                      .Alpha("Panel/Label", {{0, 1}, {1, 0}})
                                      .FieldOfView("Camera", {{0, 60}, {1, 80}})
                                      .Position("Panel/Label", {{0, {0, 0, 0}}, {1, {0, 100, 0}}}))
                   .Build();
    car = &w->CreateObject("Screen");
    auto& panel = car->CreateChild("Panel");
    auto& tint = panel.Add<Tint>();
    auto& label = panel.CreateChild("Label");
    auto& labelTint = label.Add<Tint>();
    // Starts out red, so that an alpha track overwriting the whole colour would be noticed.
    labelTint.color = Rgb(0xFF0000, 1);
    auto& shine = car->CreateChild("Shine");
    auto& lens = car->CreateChild("Camera").Add<Lens>();
    // Added after the children and their components exist, because the entry pose is written to
    // them right away.
    anim = &car->Add<AnimationController>(def);

    EXPECT_FALSE(shine.activeSelf());  // the entry pose applies at once
    // 16 frames are 0.25 s: the alpha is a quarter of the way, while the active track, which steps
    // instead of blending, has not reached its key at 0.5 s.
    Frames(16);
    EXPECT_FALSE(shine.activeSelf());
    EXPECT_NEAR(tint.color.a, 0.25f, 1e-5f);
    // Now at 0.5 s, halfway along each track: field of view 70 between 60 and 80, height 50
    // between 0 and 100.
    Frames(16);
    EXPECT_TRUE(shine.activeSelf());
    EXPECT_NEAR(tint.color.r, 0.5f, 1e-5f);
    EXPECT_NEAR(labelTint.color.a, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(labelTint.color.r, 1.0f);  // alpha alone leaves the colour
    EXPECT_NEAR(lens.fov, 70.0f, 1e-4f);
    EXPECT_NEAR(label.transform.localPosition.y, 50.0f, 1e-4f);
    // This goes to 1.5 s, past the end of the clip, where the values of the last keys are held.
    Frames(64);
    EXPECT_EQ(tint.color, to);
    EXPECT_FLOAT_EQ(lens.fov, 80.0f);
}

TEST_F(AnimFixture, UnknownNamesWarnAndChangeNothing) {
    Make(Lanes());
    const std::function<void()> calls[] = {
        [&] { anim->SetTrigger("Lft"); },
        [&] { anim->ResetTrigger("Lft"); },
        [&] { anim->SetBool("Left", true); },  // a trigger, not a boolean
        [&] { EXPECT_FALSE(anim->GetBool("Paused")); },
        [&] { anim->Play("Nowhere"); },
        [&] { EXPECT_FALSE(anim->IsState("Nowhere")); },
    };
    for (const auto& call : calls) {
        // Taken anew for each call, so that each one has to add exactly one warning of its own.
        const int before = Warnings();
        call();
        EXPECT_EQ(Warnings() - before, 1);
    }
    // None of the calls may have left something behind that moves the controller later.
    Frames(30);
    EXPECT_TRUE(anim->IsState("Center"));
    EXPECT_FALSE(anim->IsInTransition());
}

TEST_F(AnimFixture, AuthoringMistakesAreReportedOnceAndLeftOut) {
    // Both transitions wait for the same trigger. The one to the missing state has to be dropped,
    // so that "Go" is left for the one to "B".
    auto def = anim::Controller("Broken")
                   .State("A", anim::Clip())
                   .State("B", anim::Clip())
                   .Transition("A", "Missing")
                   .OnTrigger("Go")
                   .Transition("A", "B")
                   .OnTrigger("Go")
                   .Build();
    Make(def, "One");
    Make(def, "Two");
    // Two controllers share the definition, yet the mistake is logged once and not once for each
    // controller.
    EXPECT_EQ(w->log.Count(LogLevel::Error, "Missing"), 1);
    anim->SetTrigger("Go");
    Frames(1);
    EXPECT_TRUE(anim->IsState("B"));
}

TEST_F(AnimFixture, ChildTracksFindTheirTargetWhenItAppears) {
    Make(anim::Controller("Heli")
             .State("Spin",
                    anim::Clip().Loop().Length(1).Position("Body/Rotor", {{0, {0, 0, 0}}, {1, {0, 4, 0}}}))
             .Build());
    Frames(4);
    // The track looked for its target in vain for four frames and warned only once.
    EXPECT_EQ(w->log.Count(LogLevel::Warning, "Body/Rotor"), 1);
    auto& rotor = car->CreateChild("Body").CreateChild("Rotor");
    Frames(32);
    // The clip went on playing without its target: 4 + 32 frames are 36/64 s, which gives a height
    // of 2.25 and not the 2 that a start on arrival would give.
    EXPECT_NEAR(rotor.transform.localPosition.y, 36.0f / 64.0f * 4.0f, 1e-4f);
    EXPECT_EQ(w->log.Count(LogLevel::Warning, "Body/Rotor"), 1);
}

TEST_F(AnimFixture, ControllersLeaveTheSystemWithTheirObjects) {
    Make(Lanes(), "A");
    SceneObject* a = car;
    Make(Lanes(), "B");
    auto* system = w->GetSystem<AnimationSystem>();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->ControllerCount(), 2u);
    a->SetActive(false);
    // The count changes with SetActive itself, before another frame runs.
    EXPECT_EQ(system->ControllerCount(), 1u);
    a->SetActive(true);
    EXPECT_EQ(system->ControllerCount(), 2u);
    a->Destroy();
    // Removal is checked after a frame, unlike the deactivation above.
    Frames(1);
    EXPECT_EQ(system->ControllerCount(), 1u);
    // anim is the controller of "B", which has to go on playing after the other one left.
    anim->SetTrigger("Left");
    Frames(16);
    EXPECT_TRUE(anim->IsState("Left"));
}

namespace {
// Sets a trigger in Update and looks at the controller in LateUpdate of the same frame.
struct LaneInput : Behaviour {
    AnimationController* lanes = nullptr;
    bool press = false;
    bool seenInLate = false;
    float xInLate = 0;
    void OnUpdate() override {
        if (press) lanes->SetTrigger("Left");
        // Cleared at once, so one press sets the trigger in a single frame only.
        press = false;
    }
    void OnLateUpdate() override {
        seenInLate = lanes->IsInTransitionNamed("Center -> Left");
        xInLate = object().transform.localPosition.x;
    }
};
}  // namespace

TEST_F(AnimFixture, TriggerSetInUpdateMovesTheObjectBeforeLateUpdate) {
    Make(Lanes());
    auto& input = car->Add<LaneInput>();
    input.lanes = anim;
    Frames(2);
    EXPECT_FALSE(input.seenInLate);
    input.press = true;
    // Update sets the trigger, the animation step takes it and moves the car, and LateUpdate reads
    // the result, all within this frame. The blend has played one of its 16 steps, hence -3/16.
    Frames(1);
    EXPECT_TRUE(input.seenInLate);
    EXPECT_FLOAT_EQ(input.xInLate, -3.0f / 16.0f);
}
