// Per-frame cost of the animation system with a scene's worth of controllers: the car's lanes,
// pickups spinning on the road and a few widgets fading. Reports allocations per frame too,
// which must stay at zero once warm.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "AllocationCounter.h"
#include "platform/anim/AnimationController.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/ControllerBuilder.h"
#include "platform/core/Animatable.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsBody.h"

namespace {

using namespace lr::platform;

// The colour target for the panel clips, added to the "Panel" child. It only stores the value, so
// no drawing cost is measured.
struct Tint : Behaviour, ColorAnimatable {
    Color color{1.0f};
    Color AnimatedColor() const override { return color; }
    void SetAnimatedColor(const Color& c) override { color = c; }
};

// There is no direct Left to Right transition: crossing from -3 to 3 takes two "Right" triggers,
// the first of which ends in Center.
std::shared_ptr<const ControllerDefinition> Lanes() {
    return anim::Controller("Car")
        .State("Center", anim::Clip().Position(0, 0, 0).Rotation(0, 0, 0))
        .State("Left", anim::Clip().Position(-3, 0, 0).Rotation(0, -10, 0))
        .State("Right", anim::Clip().Position(3, 0, 0).Rotation(0, 10, 0))
        .Transition("Center", "Left")
        .OnTrigger("Left")
        .Duration(0.22f)
        .Transition("Center", "Right")
        .OnTrigger("Right")
        .Duration(0.22f)
        .Transition("Left", "Center")
        .OnTrigger("Right")
        .Duration(0.22f)
        .Transition("Right", "Center")
        .OnTrigger("Left")
        .Duration(0.22f)
        .AnyState("Center")
        .OnTrigger("Recenter")
        .Duration(0.1f)
        .Build();
}

// Idle turns through 179 to 358 degrees, so each half stays below 180 and even interpolation that
// takes the shorter way keeps turning forward. Height starts and ends at 0.5, so the loop closes
// without a jump. Collected raises its event at the very end of its half-second clip.
std::shared_ptr<const ControllerDefinition> Pickup() {
    return anim::Controller("Pickup")
        .State("Idle", anim::Clip()
                           .Loop()
                           .Length(1)
                           .Rotation("Model", {{0, {0, 0, 0}}, {0.5f, {0, 179, 0}}, {1, {0, 358, 0}}})
                           .Position("Model", {{0, {0, 0.5f, 0}}, {0.5f, {0, 0.8f, 0}}, {1, {0, 0.5f, 0}}}))
        .State("Collected", anim::Clip()
                                .Length(0.5f)
                                .Scale("Model", {{0, {1, 1, 1}}, {0.5f, {0, 0, 0}}})
                                .Event(0.5f, "CollectAnimationDone"))
        .Transition("Idle", "Collected")
        .WhenBool("collected", true)
        .Duration(0.1f)
        .Transition("Collected", "Idle")
        .WhenBool("collected", false)
        .Build();
}

// The tracks find their targets by path below the controller's object, so a user must create a
// "Panel" child with a "Shine" child under it.
std::shared_ptr<const ControllerDefinition> Panel() {
    return anim::Controller("Panel")
        .Bool("Show")
        .State("Hidden", anim::Clip().Alpha("Panel", {{0, 0}}).Active("Panel/Shine", {{0, false}}))
        .State("Shown", anim::Clip()
                            .Length(0.5f)
                            .Color("Panel", {{0, Rgb(0x203040, 0)}, {0.5f, Rgb(0x203040, 1)}})
                            .Active("Panel/Shine", {{0, false}, {0.25f, true}}))
        .Transition("Hidden", "Shown")
        .WhenBool("Show", true)
        .Duration(0.2f)
        .Transition("Shown", "Hidden")
        .WhenBool("Show", false)
        .Duration(0.2f)
        .Build();
}

// 1 car, 44 pickups, 5 panels: 50 controllers, kept busy with triggers and booleans.
void BM_AnimateFiftyControllers(benchmark::State& state) {
    World world(7);
    world.log.echo = false;
    auto lanes = Lanes();
    auto pickup = Pickup();
    auto panel = Panel();
    // The order of insertion matters: index 0 is the car, 1 to 44 are pickups and 45 to 49 are
    // panels, and drive below picks its parameters by these ranges.
    std::vector<AnimationController*> controllers;
    int collected = 0;

    auto& car = world.CreateObject("Player");
    controllers.push_back(&car.Add<AnimationController>(lanes));
    for (int i = 0; i < 44; ++i) {
        auto& o = world.CreateObject("Coin");
        o.CreateChild("Model");
        auto& c = o.Add<AnimationController>(pickup);
        c.BindEvent("CollectAnimationDone", [&collected] { ++collected; });
        controllers.push_back(&c);
    }
    for (int i = 0; i < 5; ++i) {
        auto& o = world.CreateObject("Screen");
        auto& p = o.CreateChild("Panel");
        p.Add<Tint>();
        p.CreateChild("Shine");
        auto& c = o.Add<AnimationController>(panel);
        c.useRealTime = i == 0;
        controllers.push_back(&c);
    }
    auto& system = world.GetOrAddSystem<AnimationSystem>();
    // This benchmark calls OnAnimate itself instead of World::Tick, so the frame times are set by
    // hand, scaled and unscaled alike because one panel uses real time.
    world.time.deltaTime = world.time.unscaledDeltaTime = 1.0f / 60.0f;

    long frame = 0;
    auto drive = [&] {
        ++frame;
        // From Center, frame 20 sends the car Right and frame 40 brings it back with "Left".
        // Twenty frames are a third of a second, longer than the 0.22 second transition, so one
        // change is over before the next begins.
        if (frame % 20 == 0) controllers[0]->SetTrigger(frame % 40 == 0 ? "Left" : "Right");
        // The factor 7 spreads the flips: pickup 1 first flips at frame 83, pickup 2 at frame 76,
        // and as 7 and 90 share no factor, no two pickups flip in the same frame. The 1.5 seconds
        // between flips leave the half-second collecting clip time to finish.
        for (std::size_t i = 1; i < 45; ++i)
            if ((frame + static_cast<long>(i) * 7) % 90 == 0)
                controllers[i]->SetBool("collected", !controllers[i]->GetBool("collected"));
        for (std::size_t i = 45; i < controllers.size(); ++i)
            if ((frame + static_cast<long>(i) * 11) % 60 == 0)
                controllers[i]->SetBool("Show", !controllers[i]->GetBool("Show"));
    };
    // 240 frames are four seconds, so each pickup flips at least twice, once each way, and each
    // panel four times.
    for (int i = 0; i < 240; ++i) {  // warm: every state and transition visited
        drive();
        system.OnAnimate(world);
    }

    const long before = allocations.load();
    long frames = 0;
    for (auto _ : state) {
        drive();
        system.OnAnimate(world);
        ++frames;
    }
    state.counters["controllers"] = static_cast<double>(system.ControllerCount());
    state.counters["allocs/frame"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(frames);
    // Includes the events of the warm-up, since the count is not reset before the measured loop.
    state.counters["events"] = static_cast<double>(collected);
}
BENCHMARK(BM_AnimateFiftyControllers)->Unit(benchmark::kMicrosecond);

// Drives forward on fixed steps and switches lanes now and then, as the player's car does.
struct Driver : Behaviour {
    // Both pointers must be set before the first fixed step, because OnFixedUpdate dereferences
    // them.
    SceneObject* wrapper = nullptr;
    AnimationController* lanes = nullptr;
    int steps = 0;
    void OnFixedUpdate() override {
        wrapper->transform.Translate({0, 0, 30 * world().time.fixedDeltaTime}, Space::World);
        // The step is counted even while a transition is running; the trigger is then skipped, not
        // postponed, and the next chance comes 25 steps later.
        if (++steps % 25 == 0 && !lanes->IsInTransition())
            lanes->SetTrigger(steps % 50 == 0 ? "Left" : "Right");
    }
};

// Pickups left behind come back ahead of the car, so contacts keep happening.
struct Recycler : Behaviour {
    Transform* car = nullptr;
    AnimationController* anim = nullptr;
    // A coin more than 10 units behind the car moves 300 ahead, to the far end of the row: the one
    // from z 10 lands at 310, near the last at 311. Clearing the boolean sends it back to Idle,
    // ready to be collected again.
    void OnUpdate() override {
        if (transform().position().z < car->position().z - 10) {
            transform().localPosition.z += 300;
            anim->SetBool("collected", false);
        }
    }
    void OnTriggerEnter(BoxCollider&) override { anim->SetBool("collected", true); }
};

// A whole frame of the world: the same fifty controllers, the car's trigger volume moving
// through coin triggers and past kinematic traffic, so animation and physics share the budget.
void BM_FrameWithPhysics(benchmark::State& state) {
    World world(7);
    world.log.echo = false;
    auto lanes = Lanes();
    auto pickup = Pickup();
    auto panel = Panel();

    // The wrapper carries the forward motion and the child the lane offset. The lane clips write
    // the car's own local position, so forward motion applied to the same object would be
    // overwritten.
    auto& wrapper = world.CreateObject("Player Wrapper");
    auto& car = wrapper.CreateChild("Player");
    auto& carAnim = car.Add<AnimationController>(lanes);
    car.Add<PhysicsBody>().SetKinematic(true);
    car.Add<BoxCollider>().SetTrigger(true);
    auto& driver = wrapper.Add<Driver>();
    driver.wrapper = &wrapper;
    driver.lanes = &carAnim;

    for (int i = 0; i < 44; ++i) {
        auto& o = world.CreateObject("Coin");
        o.transform.localPosition = {static_cast<float>(i % 3 - 1) * 3.0f, 0,
                                     10.0f + static_cast<float>(i) * 7};
        o.CreateChild("Model");
        auto& c = o.Add<AnimationController>(pickup);
        c.BindEvent("CollectAnimationDone", [] {});
        o.Add<BoxCollider>().SetTrigger(true);
        auto& r = o.Add<Recycler>();
        r.car = &car.transform;
        r.anim = &c;
    }
    for (int i = 0; i < 20; ++i) {
        auto& o = world.CreateObject("Traffic");
        o.tag = "Enemy";
        o.transform.localPosition = {static_cast<float>(i % 2) * 6.0f - 3.0f, 0,
                                     20.0f + static_cast<float>(i) * 15};
        o.Add<PhysicsBody>().SetKinematic(true);
        o.Add<BoxCollider>().SetSize({2, 1.5f, 4});
    }
    for (int i = 0; i < 5; ++i) {
        auto& o = world.CreateObject("Screen");
        auto& p = o.CreateChild("Panel");
        p.Add<Tint>();
        p.CreateChild("Shine");
        o.Add<AnimationController>(panel).useRealTime = i == 0;
    }
    // Four seconds at 30 units per second bring the car about 120 units along, so coins have
    // already been recycled when counting starts.
    for (int i = 0; i < 240; ++i) world.Tick(1.0f / 60.0f);

    const long before = allocations.load();
    long frames = 0;
    for (auto _ : state) {
        world.Tick(1.0f / 60.0f);
        ++frames;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_FrameWithPhysics)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
