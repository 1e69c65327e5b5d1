// Per-frame cost of the physics world at a busy moment of a run: 200 kinematic trigger boxes
// driving forward over the road (traffic and the car), 20 dynamic boxes (knocked cones) flying
// and landing, the road's static ground, and, in the second case, 50 animation controllers
// (the car's lanes and spinning pickups carrying static trigger boxes). One frame is one
// fixed step here, as at 50 frames per second.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/anim/AnimationController.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/ControllerBuilder.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

using namespace lr::platform;

constexpr float kStep = 0.02f;
constexpr float kRoadLength = 400.0f;

// Moves its object forward each physics step and wraps it back to the road's start.
class Driver : public Behaviour {
public:
    float speed = 20.0f;
    void OnFixedUpdate() override {
        glm::vec3 p = transform().position();
        p.z += speed * world().time.fixedDeltaTime;
        if (p.z > kRoadLength) p.z -= kRoadLength;
        transform().SetPosition(p);
    }
};

// Knocks its cone into the air now and then, and puts it back on the road if it fell off.
class Kicker : public Behaviour {
public:
    int phase = 0;
    void OnFixedUpdate() override {
        auto* body = Get<PhysicsBody>();
        const glm::vec3 p = transform().position();
        if (p.y < -5.0f || p.x < -15.0f || p.x > 15.0f) {
            transform().SetPosition({0, 1, p.z});
            body->SetVelocity(glm::vec3(0));
        }
        if (++phase % 60 == 0) {
            body->AddImpulse({world().random.Range(-2.0f, 2.0f), 4.0f, world().random.Range(2.0f, 8.0f)});
            body->AddTorqueImpulse({0.3f, 0.1f, 0.2f});
        }
    }
};

BoxCollider& AddBox(SceneObject& o, glm::vec3 size, bool trigger) {
    auto& c = o.Add<BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    return c;
}

void BuildRoad(World& world) {
    for (int i = 0; i < 5; ++i) {
        auto& ground = world.CreateObject("Ground");
        ground.tag = "Terrain";
        ground.transform.SetPosition({0, -0.5f, 100.0f * static_cast<float>(i)});
        AddBox(ground, {12, 1, 100}, false);
    }
    for (int i = 0; i < 200; ++i) {
        auto& car = world.CreateObject("Traffic");
        car.tag = "Enemy";
        car.transform.SetPosition(
            {-3.0f + 3.0f * static_cast<float>(i % 3), 0.45f, 6.0f * static_cast<float>(i / 3)});
        car.Add<PhysicsBody>().isKinematic = true;
        AddBox(car, {1.8f, 1, 4}, true);
        car.Add<Driver>().speed = 15.0f + static_cast<float>(i % 7);
    }
    for (int i = 0; i < 20; ++i) {
        auto& cone = world.CreateObject("Cone");
        cone.tag = "Obstacle";
        cone.transform.SetPosition(
            {-4.5f + 0.5f * static_cast<float>(i % 19), 0.5f, 10.0f * static_cast<float>(i)});
        cone.Add<PhysicsBody>().mass = 0.5f;
        AddBox(cone, {0.5f, 1, 0.5f}, false);
        cone.Add<Kicker>().phase = i * 3;
    }
}

std::shared_ptr<const ControllerDefinition> Lanes() {
    return anim::Controller("Car")
        .State("Center", anim::Clip().Position(0, 0, 0))
        .State("Left", anim::Clip().Position(-3, 0, 0))
        .State("Right", anim::Clip().Position(3, 0, 0))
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
        .Build();
}

std::shared_ptr<const ControllerDefinition> Spin() {
    return anim::Controller("Pickup")
        .State("Idle", anim::Clip()
                           .Loop()
                           .Length(1)
                           .Rotation("Model", {{0, {0, 0, 0}}, {0.5f, {0, 179, 0}}, {1, {0, 358, 0}}})
                           .Position("Model", {{0, {0, 0.5f, 0}}, {0.5f, {0, 0.8f, 0}}, {1, {0, 0.5f, 0}}}))
        .Build();
}

// The car under its wrapper plus 49 pickups: 50 controllers.
AnimationController& BuildAnimated(World& world) {
    auto& wrapper = world.CreateObject("Wrapper");
    wrapper.Add<Driver>().speed = 30.0f;
    auto& car = wrapper.CreateChild("Player");
    car.transform.localPosition = {0, 0.5f, 0};
    car.Add<PhysicsBody>().isKinematic = true;
    AddBox(car, {1.8f, 1, 4}, true);
    auto& lanes = car.Add<AnimationController>(Lanes());
    auto spin = Spin();
    for (int i = 0; i < 49; ++i) {
        auto& coin = world.CreateObject("Coin");
        coin.tag = "Collectable";
        coin.transform.SetPosition(
            {-3.0f + 3.0f * static_cast<float>(i % 3), 0.5f, 8.0f * static_cast<float>(i)});
        coin.CreateChild("Model");
        AddBox(coin, {1, 1, 1}, true);
        coin.Add<AnimationController>(spin);
    }
    world.GetOrAddSystem<AnimationSystem>();
    return lanes;
}

void Run(benchmark::State& state, bool withAnimation) {
    World world(3);
    world.log.echo = false;
    world.time.fixedDeltaTime = kStep;
    BuildRoad(world);
    AnimationController* lanes = withAnimation ? &BuildAnimated(world) : nullptr;
    long frame = 0;
    auto tick = [&] {
        ++frame;
        if (lanes && frame % 25 == 0) lanes->SetTrigger(frame % 50 == 0 ? "Left" : "Right");
        world.Tick(kStep);
    };
    for (int i = 0; i < 200; ++i) tick();  // cones in the air and on the ground, cars wrapped once

    const auto& physics = *world.GetSystem<PhysicsWorld>();
    const std::uint64_t stepsBefore = physics.StepCount();
    for (auto _ : state) tick();
    state.counters["steps/frame"] =
        static_cast<double>(physics.StepCount() - stepsBefore) / static_cast<double>(state.iterations());
    state.counters["colliders"] = static_cast<double>(physics.SimulatedCount());
}

void BM_PhysicsFrame(benchmark::State& state) {
    Run(state, false);
}
void BM_PhysicsFrameWithFiftyControllers(benchmark::State& state) {
    Run(state, true);
}

}  // namespace

BENCHMARK(BM_PhysicsFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsFrameWithFiftyControllers)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
