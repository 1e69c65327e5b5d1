#include <gtest/gtest.h>

#include <vector>

#include "platform/anim/AnimationController.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/TrailEffect.h"
#include "profile/GlobalController.h"
#include "road/MapController.h"
#include "road/ObjectPool.h"
#include "run/GameManager.h"
#include "run/InputManager.h"
#include "run/Player.h"
#include "support/GameFixture.h"

using namespace lr;
using lr::test::GameFixture;

namespace {

struct Car : GameFixture {
    Car() {
        Frames(1);
        ClearRoad();
    }
    explicit Car(std::function<void(platform::SettingsStore&)> profile)
        : GameFixture(Setup{1, std::move(profile), true, {}, true}) {
        Frames(1);
        ClearRoad();
    }
    run::Player& car() { return player(); }
    float x() { return car().transform().position().x; }
    float z() { return car().transform().position().z; }
    platform::SceneObject& Place(road::ObjectPool* pool, glm::vec3 at) {
        platform::SceneObject* o = pool->GetResetedObject();
        o->transform.SetPosition(at);
        return *o;
    }
    void Swipe(float dx) {
        world().input.PressTouch(0, {540, 700});
        Frames(1);
        world().input.MoveTouch(0, {540 + dx / 2, 700});
        Frames(1);
        world().input.MoveTouch(0, {540 + dx, 700});
        Frames(1);
        world().input.ReleaseTouch(0);
        Frames(1);
    }
};

}  // namespace

TEST(Player, SpeedClimbsPerStepToTheCapAndKeepsGrowingWithTime) {
    Car f;
    run::Player& car = f.car();
    const float acc = car.accelerationSpeed;
    ASSERT_GT(acc, 0);
    car.forwardSpeed = 0;
    // Without this the time-based gain would itself grow, and the ten-second check below could not
    // expect a straight line.
    car.difficultySpeedIncrease = 0;
    const float step = f->time.fixedDeltaTime;
    // One second of physics steps: the base speed gains acc per step, not per second.
    const int steps = static_cast<int>(std::lround(1.0 / step));
    f.Seconds(1.0);
    // The cap is allowed one extra step of gain, since the last step can start just below it.
    EXPECT_NEAR(car.forwardSpeed, std::min(acc * static_cast<float>(steps), car.maxForwardSpeed + acc), acc);
    // At the cap: the time-based increase still adds difficultySpeed per second.
    car.forwardSpeed = car.maxForwardSpeed;
    f.Frames(2);
    const float before = car.actualSpeed;
    f.Seconds(10.0);
    // The base speed stays at its cap, so the gain measured next comes from the time-based part
    // alone.
    EXPECT_FLOAT_EQ(car.forwardSpeed, car.maxForwardSpeed);
    EXPECT_NEAR(car.actualSpeed - before, 10.0f * car.difficultySpeed, 0.05f * car.difficultySpeed + 1e-3f);
}

TEST(Player, BoostsStackAndDecay) {
    Car f;
    run::Player& car = f.car();
    car.forwardSpeed = car.maxForwardSpeed;
    // Two boosts in one step.
    car.Boost();
    car.Boost();
    // Each boost adds its full 20, even when the one before has not yet faded.
    EXPECT_FLOAT_EQ(car.additionalSpeed, 40.0f);
    EXPECT_FLOAT_EQ(car.additionalAcceleration, 0.1f);
    const float withBoost = car.additionalSpeed;
    // Half the extra speed is gone after ln 2 / 0.5 seconds.
    f.Seconds(1.386);
    // 40 falls to about 20 after 1.386 seconds, which is still enough for the trail.
    EXPECT_NEAR(car.additionalSpeed, withBoost / 2, 1.0f);
    EXPECT_TRUE(car.trailRenderer->emitting);
    // The extra acceleration runs out (half the base speed per second) and stays at zero.
    EXPECT_EQ(car.additionalAcceleration, 0.0f);
    f.Seconds(4);
    // About 5.4 seconds after the boosts some 2.7 of the 40 is left, and the trail has gone out.
    EXPECT_LT(car.additionalSpeed, 10.0f);
    EXPECT_FALSE(car.trailRenderer->emitting);
}

TEST(Player, LaneChangesFollowSwipesAndDropInputDuringATransition) {
    Car f;
    EXPECT_FLOAT_EQ(f.x(), 0.0f);
    f.Swipe(120);
    ASSERT_TRUE(f.carAnimator().IsInTransition());
    // A swipe back while the change plays is dropped, not kept for later.
    f.Swipe(-120);
    ASSERT_TRUE(f.RunUntil([&] { return !f.carAnimator().IsInTransition(); }, 2.0));
    f.Frames(20);
    EXPECT_TRUE(f.carAnimator().IsState("Right"));
    EXPECT_FLOAT_EQ(f.x(), 3.0f);
    // From the right lane one swipe left leads to the centre and no further; the left lane takes
    // another.
    f.Swipe(-120);
    f.Seconds(1);
    EXPECT_FLOAT_EQ(f.x(), 0.0f);
    f.Swipe(-120);
    f.Seconds(1);
    EXPECT_FLOAT_EQ(f.x(), -3.0f);
}

TEST(Player, WithTheInputBufferASwipeDuringALaneChangeIsPlayedRightAfter) {
    Car f([](platform::SettingsStore& store) { store.SetInt("input buffer", 1); });
    f.Swipe(120);
    ASSERT_TRUE(f.carAnimator().IsInTransition());
    f.Swipe(-120);
    EXPECT_EQ(f.input().buffered(), run::MovementDirection::Left);
    f.Seconds(1.5);
    EXPECT_FLOAT_EQ(f.x(), 0.0f) << "right, then straight back";
    EXPECT_EQ(f.input().buffered(), run::MovementDirection::None);
    // One long swipe is one lane change: the finger that started it is not a new ask.
    f.world().input.PressTouch(0, {540, 700});
    for (int i = 1; i <= 12; ++i) {
        f.Frames(1);
        f.world().input.MoveTouch(0, {540.0f - 30.0f * static_cast<float>(i), 700});
    }
    f.world().input.ReleaseTouch(0);
    f.Seconds(1.5);
    EXPECT_FLOAT_EQ(f.x(), -3.0f);
    EXPECT_EQ(f.input().buffered(), run::MovementDirection::None);
}

TEST(Player, TrafficContactCrashesAndMakesTrafficSolid) {
    Car f;
    run::Player& car = f.car();
    car.forwardSpeed = car.maxForwardSpeed;
    platform::SceneObject& hit = f.Place(f.map().enemiesPool, {0, 0, f.z() + 25});
    // Sits in a side lane and is not touched, yet it must turn solid too: the crash changes all
    // active traffic, not just the car that was hit.
    platform::SceneObject& other = f.Place(f.map().enemiesPool, {3, 0, f.z() + 60});
    ASSERT_TRUE(f.RunUntil([&] { return car.isDead; }, 3.0));
    for (platform::SceneObject* traffic : {&hit, &other}) {
        platform::SceneObject& body = *traffic->Child(0);
        EXPECT_FALSE(body.Get<platform::BoxCollider>()->isTrigger);
        EXPECT_FALSE(body.Get<platform::PhysicsBody>()->isKinematic);
    }
    EXPECT_FALSE(car.Get<platform::BoxCollider>()->isTrigger);
    EXPECT_FALSE(car.Get<platform::PhysicsBody>()->isKinematic);
    EXPECT_FALSE(car.animator->enabled);
    EXPECT_EQ(f->app.vibrations(), 1);

    // The wreck stops moving by code; a rocket exploding next to it changes nothing.
    const float wrapperZ = car.playerWrapper->transform.position().z;
    // A second call on a dead car must do nothing, so the vibration count stays at one.
    car.Dead();
    f.Seconds(2);
    EXPECT_EQ(f->app.vibrations(), 1);
    EXPECT_FLOAT_EQ(car.playerWrapper->transform.position().z, wrapperZ);
    EXPECT_EQ(car.actualSpeed, 0.0f);
}

TEST(Player, PickupsBoostsAndConesBySort) {
    Car f;
    run::Player& car = f.car();
    car.forwardSpeed = car.maxForwardSpeed;
    road::MapController& m = f.map();
    // Taken once, because the car moves on and the pieces need fixed distances between them. All
    // lie in its lane, so it meets them in order.
    const float z = f.z();
    f.Place(m.coinsPool, {0, 1, z + 15});
    f.Place(m.coinsPool, {0, 1, z + 25});
    f.Place(m.sapphireGemPool, {0, 1.1f, z + 35});
    f.Place(m.boostsPool, {0, 0.05f, z + 45});
    platform::SceneObject& cone = f.Place(m.conesPool, {0, 0, z + 60});
    f.Seconds(3);
    // Hitting a cone is counted but doesn't end the run.
    ASSERT_FALSE(car.isDead);
    EXPECT_EQ(f.game().coinsCollected, 2);
    EXPECT_EQ(f.global().coins, 2);
    EXPECT_EQ(f->store->GetInt("coins"), 2);
    EXPECT_EQ(f.global().sapphires, 1);
    EXPECT_EQ(f->store->GetInt("sapphires"), 1);
    EXPECT_EQ(f.game().boostsCollected, 1);
    EXPECT_EQ(f.game().conesHit, 1);
    EXPECT_GT(f.game().lastConeHittedAt, static_cast<int>(z) + 50);
    // The cone was knocked forward, out of the way.
    EXPECT_GT(cone.Child(0)->transform.position().z, z + 62);
}

TEST(Player, TheWreckFliesOnAtItsCrashSpeedWhileTheCameraHolds) {
    Car f;
    run::Player& car = f.car();
    car.forwardSpeed = car.maxForwardSpeed;
    f.Seconds(0.5);
    // Read before the crash, because the field drops to zero afterwards.
    const float speed = car.actualSpeed;
    ASSERT_GT(speed, 10.0f);
    const float crashedAt = f.z();
    platform::SceneObject* camera = f->Find("Main Camera");
    ASSERT_NE(camera, nullptr);
    const float cameraZ = camera->transform.position().z;

    car.Dead();
    // Gives physics time to take up the speed handed to the body.
    f.Frames(2);
    const auto& body = *car.Get<platform::PhysicsBody>();
    ASSERT_GT(body.mass, 100.0f) << "a car's weight, not a toy's";
    EXPECT_NEAR(body.velocity().z, speed, 0.1f * speed) << "the crash keeps the car's speed";

    f.Seconds(3);
    // Measured on the car itself, since its wrapper stays where the crash happened.
    const float travelled = f.z() - crashedAt;
    // It goes on down the road for more than a second's worth of its speed, slowing as the road
    // grips it: less than three seconds' worth.
    EXPECT_GT(travelled, speed);
    EXPECT_LT(travelled, 3 * speed);
    EXPECT_LT(body.velocity().z, speed);
    EXPECT_FLOAT_EQ(camera->transform.position().z, cameraZ);
}

// Assisted steering takes a clear lane beside the car when traffic is about to hit it in its
// own, at most once every few seconds; it leaves the car alone when no lane is clear, and in
// the helicopter's attack, and it is off unless switched on.
TEST(Player, AssistedSteeringTakesAClearLaneBesideACarAboutToBeHit) {
    struct Case {
        const char* name;
        bool assist;
        float carX;                   // the car's lane
        std::vector<glm::vec3> cars;  // traffic, relative to the car
        bool missiles;
        float endX;  // where the car is once the traffic has passed (NAN: it crashed)
    };
    const float crashed = NAN;
    const Case cases[] = {
        {"off: the car drives into it", false, 0, {{0, 0, 30}}, false, crashed},
        {"both sides clear: the side whose traffic is farther", true, 0, {{0, 0, 30}, {-3, 0, 60}}, false, 3},
        {"from the left lane, into the middle", true, -3, {{-3, 0, 30}}, false, 0},
        {"a car alongside blocks that side", true, 0, {{0, 0, 30}, {-3, 0, 1}}, false, 3},
        {"no clear lane: nothing to do", true, 0, {{0, 0, 30}, {-3, 0, 33}, {3, 0, 33}}, false, crashed},
        // Both sides clear at first; the car taken to the right meets the next within the wait,
        // when the lane left behind would have been clear again.
        {"a second car within the wait is the player's",
         true,
         0,
         {{0, 0, 30}, {3, 0, 75}, {-3, 0, 68}},
         false,
         crashed},
        {"not in the attack", true, 0, {{0, 0, 30}}, true, crashed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Car f([&](platform::SettingsStore& store) {
            if (c.assist) store.SetInt("assisted steering", 1);
        });
        EXPECT_EQ(f.car().assist, c.assist);
        f.car().forwardSpeed = f.car().maxForwardSpeed;
        if (c.carX != 0) {
            f.Swipe(c.carX > 0 ? 120.0f : -120.0f);
            f.Seconds(1);
        }
        ASSERT_NEAR(f.x(), c.carX, 1e-3f);
        if (c.missiles) f.game().gameSection = run::GameSection::Missiles;
        const glm::vec3 at = f.car().transform().position();
        for (const glm::vec3& offset : c.cars) f.Place(f.map().enemiesPool, {offset.x, 0, at.z + offset.z});
        f.Seconds(3);
        if (std::isnan(c.endX)) {
            EXPECT_TRUE(f.car().isDead);
        } else {
            EXPECT_FALSE(f.car().isDead);
            EXPECT_NEAR(f.x(), c.endX, 1e-3f);
            EXPECT_EQ(f.car().assistedChanges, 1);
        }
    }
}
