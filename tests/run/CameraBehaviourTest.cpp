/*
 * Checks how the camera trails the car and widens its view with the boost, in a running game with
 * a cleared road. The tests drive, boost or crash the player, step time, and compare the rig's
 * position and the field of view with the car's own values.
 */
#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "run/CameraBehaviour.h"
#include "run/Player.h"
#include "support/GameFixture.h"

using namespace lr;
using lr::test::GameFixture;

namespace {
struct Chase : GameFixture {
    Chase() {
        Frames(1);
        ClearRoad();
    }
    float fov() { return camera().cameraComponent->fieldOfView; }
    float rigZ() { return camera().transform().position().z; }
    float carZ() { return player().transform().position().z; }
};
}  // namespace

TEST(CameraBehaviour, FollowsTheCarAlongTheRoadOnly) {
    Chase f;
    auto& rig = f.camera().transform();
    // Moves the rig sideways and to a set height, so that following in x or y would show up as a
    // change.
    rig.SetPosition({0.5f, 2.0f, rig.position().z});
    f.Seconds(2);
    EXPECT_GT(f.carZ(), 20.0f);
    EXPECT_FLOAT_EQ(f.rigZ(), f.carZ() + f.camera().startingPosition.z);
    EXPECT_FLOAT_EQ(rig.position().x, 0.5f);
    EXPECT_FLOAT_EQ(rig.position().y, 2.0f);
}

TEST(CameraBehaviour, FieldOfViewEasesWithTheBoostAndSettlesWithout) {
    Chase f;
    const float initial = f.camera().initialFOV;
    EXPECT_FLOAT_EQ(initial, f.fov());
    f.player().Boost();
    f.Frames(1);
    const float eased = f.fov();
    EXPECT_GT(eased, initial);
    // One boost adds 20 to the speed, and half of that is the target widening, so a single frame
    // must end short of 10.
    EXPECT_LT(eased, initial + 10.0f);
    f.Seconds(20);
    EXPECT_NEAR(f.fov(), initial, 0.05f);
}

TEST(CameraBehaviour, FreezesOnTheCrashButKeepsEasingTowardsTheFrozenBoost) {
    Chase f;
    run::Player& car = f.player();
    car.Boost();
    f.Frames(3);
    car.Dead();
    const float frozenBoost = car.additionalSpeed;
    ASSERT_GT(frozenBoost, 10.0f);
    f.Frames(1);
    const float heldZ = f.rigZ();
    f.Seconds(3);
    EXPECT_FLOAT_EQ(f.rigZ(), heldZ);
    EXPECT_FLOAT_EQ(car.additionalSpeed, frozenBoost);
    // The target is the initial view plus half the extra speed: a boost frozen at 19 would add
    // 9.5.
    EXPECT_NEAR(f.fov(), f.camera().initialFOV + 0.5f * frozenBoost, 1e-3f);

    // A long frame jumps straight to the target.
    f.camera().cameraComponent->fieldOfView = 10;
    f.Frames(1, 0.1f);
    EXPECT_FLOAT_EQ(f.fov(), f.camera().initialFOV + 0.5f * frozenBoost);
}
