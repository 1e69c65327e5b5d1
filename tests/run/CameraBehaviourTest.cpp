#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <optional>
#include <string_view>

#include "audio/ProfileKeys.h"
#include "platform/anim/AnimationController.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "road/MapController.h"
#include "road/ObjectPool.h"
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

constexpr int kWidth = 1080, kHeight = 1920;

// Where the ray through a pixel of the picture meets the ground (y = 0); nullopt above the
// horizon.
std::optional<glm::vec3> GroundAt(const platform::Camera& camera, glm::vec2 pixel) {
    const float aspect = static_cast<float>(kWidth) / kHeight;
    const glm::mat4 inverse = glm::inverse(camera.ProjectionMatrix(aspect) * camera.ViewMatrix());
    const glm::vec2 ndc{pixel.x / kWidth * 2 - 1, pixel.y / kHeight * 2 - 1};
    const glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1, 1), farPoint = inverse * glm::vec4(ndc, 1, 1);
    const glm::vec3 from = glm::vec3(nearPoint) / nearPoint.w, to = glm::vec3(farPoint) / farPoint.w;
    if (to.y >= from.y) return std::nullopt;
    return from + (to - from) * (from.y / (from.y - to.y));
}

// The share of a grid of points over the lower two thirds of the picture that fall on the road
// (between the kerbs), not on the grass beside it.
float RoadShare(const platform::Camera& camera) {
    int road = 0, all = 0;
    for (int ix = 0; ix < 12; ++ix)
        for (int iy = 0; iy < 16; ++iy) {
            const glm::vec2 pixel{(ix + 0.5f) * kWidth / 12, (iy + 0.5f) * kHeight * (2.0f / 3) / 16};
            const auto ground = GroundAt(camera, pixel);
            ++all;
            road += ground && std::abs(ground->x) < 5.5f ? 1 : 0;
        }
    return static_cast<float>(road) / static_cast<float>(all);
}

// The share of the picture the screen box of a collider takes (its eight corners projected).
float ScreenShare(const platform::Camera& camera, const platform::BoxCollider& box) {
    const glm::mat4 world = box.object().transform.WorldMatrix();
    glm::vec2 lo{1e9f}, hi{-1e9f};
    for (int c = 0; c < 8; ++c) {
        const glm::vec3 corner =
            box.center + box.size * 0.5f * glm::vec3(c & 1 ? 1 : -1, c & 2 ? 1 : -1, c & 4 ? 1 : -1);
        const glm::vec3 at =
            camera.WorldToScreenPoint(glm::vec3(world * glm::vec4(corner, 1)), kWidth, kHeight);
        if (at.z <= 0) return 1.0f;  // a corner behind the lens: the car is at the lens
        lo = glm::min(lo, glm::vec2(at));
        hi = glm::max(hi, glm::vec2(at));
    }
    lo = glm::clamp(lo, glm::vec2(0), glm::vec2(kWidth, kHeight));
    hi = glm::clamp(hi, glm::vec2(0), glm::vec2(kWidth, kHeight));
    return std::max(0.0f, hi.x - lo.x) * std::max(0.0f, hi.y - lo.y) / (kWidth * kHeight);
}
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

// The lens turns round for the attack and back by swinging up over the car, so the picture
// shows the road all the way: a plain blend of the two poses looked sideways at the grass.
TEST(CameraBehaviour, TheAttacksTurnKeepsTheRoadInThePicture) {
    for (const char* trigger : {"Helicopter Phase", "Car Phase"}) {
        SCOPED_TRACE(trigger);
        Chase f;
        f->input.screenWidth = kWidth;
        f->input.screenHeight = kHeight;
        auto& phases = *f.camera().phases;
        if (std::string_view(trigger) == "Car Phase") {
            phases.SetTrigger("Helicopter Phase");
            f.Seconds(2);
            ASSERT_TRUE(phases.IsState("Helicopter"));
        }
        phases.SetTrigger(trigger);
        float least = 1;
        for (int frame = 0; frame < 100; ++frame) {
            f.Frames(1);
            least = std::min(least, RoadShare(*f.camera().cameraComponent));
        }
        EXPECT_TRUE(phases.IsState(std::string_view(trigger) == "Car Phase" ? "Car" : "Helicopter"));
        EXPECT_GT(least, 0.6f) << "the road fills most of the picture at every moment of the turn";
    }
}

// Reduced motion: every new framing of the lens (the turn to the helicopter, the turn back, the
// rise over the wreck) is a cut, and the setting counts in the middle of a run. The lens takes
// no pose but the one it leaves and the one it reaches; by default it moves through many.
TEST(CameraBehaviour, ReducedMotionCutsEveryNewFraming) {
    for (const bool reduced : {false, true}) {
        for (const char* change : {"Helicopter Phase", "Car Phase", "crash"}) {
            SCOPED_TRACE(testing::Message() << change << (reduced ? ", reduced motion" : ", default"));
            Chase f;
            run::Player& car = f.player();
            car.forwardSpeed = car.maxForwardSpeed = 0;
            car.accelerationSpeed = car.difficultySpeed = 0;
            auto& phases = *f.camera().phases;
            if (std::string_view(change) == "Car Phase") {
                phases.SetTrigger("Helicopter Phase");
                f.Seconds(2);
            }
            f->store->SetInt(keys::kReducedMotion, reduced ? 1 : 0);
            platform::SceneObject* lens = f.camera().object().FindInDescendants("Lens");
            ASSERT_NE(lens, nullptr);
            if (std::string_view(change) == "crash")
                car.Dead();
            else
                phases.SetTrigger(change);
            std::vector<glm::vec3> poses{lens->transform.localPosition};
            for (int frame = 0; frame < 150; ++frame) {
                f.Frames(1);
                const glm::vec3 at = lens->transform.localPosition;
                if (glm::distance(at, poses.back()) > 1e-4f) poses.push_back(at);
            }
            if (reduced)
                EXPECT_EQ(poses.size(), 2u) << "a cut from one pose to the next";
            else
                EXPECT_GT(poses.size(), 10u) << "a move through the poses between";
        }
    }
}

// After the crash the traffic that comes up behind drives into the wreck. The lens rises and
// looks down the road, so such a car never fills the picture in front of the wreck, whichever
// way the camera faced when the car crashed.
TEST(CameraBehaviour, AfterTheCrashTrafficFromBehindNeverFillsThePicture) {
    for (const bool attack : {false, true}) {
        SCOPED_TRACE(attack ? "facing the helicopter" : "behind the car");
        Chase f;
        f->input.screenWidth = kWidth;
        f->input.screenHeight = kHeight;
        run::Player& car = f.player();
        car.forwardSpeed = car.maxForwardSpeed = 0;
        car.accelerationSpeed = car.difficultySpeed = 0;
        if (attack) {
            f.camera().phases->SetTrigger("Helicopter Phase");
            f.Seconds(2);
        }
        // A car in the lane, some way behind.
        platform::SceneObject* traffic = f.map().enemiesPool->GetResetedObject();
        ASSERT_NE(traffic, nullptr);
        traffic->transform.SetPosition({0, 0, f.carZ() - 14.0f});
        f.Frames(2);
        car.Dead();
        const auto* box = traffic->GetInChildren<platform::BoxCollider>();
        ASSERT_NE(box, nullptr);
        float most = 0;
        for (int frame = 0; frame < 6 * 60; ++frame) {
            f.Frames(1);
            if (frame > 90) most = std::max(most, ScreenShare(*f.camera().cameraComponent, *box));
        }
        EXPECT_LT(std::abs(box->object().transform.position().z - f.carZ()), 8.0f)
            << "it came up to the wreck";
        EXPECT_LT(most, 0.12f) << "share of the picture the traffic car takes";
        // And the wreck stays in the picture.
        const glm::vec3 wreck =
            f.camera().cameraComponent->WorldToScreenPoint(car.transform().position(), kWidth, kHeight);
        EXPECT_GT(wreck.z, 0);
        EXPECT_GT(wreck.y, 0.2f * kHeight) << "above the dead screen's buttons";
        EXPECT_LT(wreck.y, 0.85f * kHeight);
    }
}

// From the first frame of a run (the tutorial card's) the bottom of the picture shows road, not
// the empty grass before the spawner's first segment: every point of the lower third between
// the kerbs lies on a road segment that is drawn.
TEST(CameraBehaviour, TheRoadReachesTheBottomOfThePictureFromTheStart) {
    for (const double seconds : {0.0, 1.5}) {
        SCOPED_TRACE(testing::Message() << seconds << " s into the run");
        GameFixture f;
        f->input.screenWidth = kWidth;
        f->input.screenHeight = kHeight;
        f.Frames(1);
        f.Seconds(seconds);
        std::vector<platform::MeshRenderer*> renderers;
        f->FindObjectsOfType(renderers);
        std::vector<float> segments;  // the near end of each road segment drawn
        for (const platform::MeshRenderer* r : renderers)
            if (r->object().activeInHierarchy() && r->mesh && r->mesh->name.rfind("Road", 0) == 0)
                segments.push_back(r->object().transform.position().z - 50.0f);
        ASSERT_FALSE(segments.empty());
        int bare = 0, looked = 0;
        for (int ix = 0; ix < 9; ++ix)
            for (int iy = 0; iy < 8; ++iy) {
                const glm::vec2 pixel{(ix + 0.5f) * kWidth / 9, (iy + 0.5f) * kHeight / 3 / 8};
                const auto ground = GroundAt(*f.camera().cameraComponent, pixel);
                if (!ground || std::abs(ground->x) > 4.5f) continue;
                ++looked;
                bool covered = false;
                for (const float nearEnd : segments)
                    covered = covered || (ground->z >= nearEnd - 0.01f && ground->z <= nearEnd + 100.01f);
                bare += covered ? 0 : 1;
            }
        EXPECT_GT(looked, 20);
        EXPECT_EQ(bare, 0) << "points of the lower third with no road under them";
    }
}
