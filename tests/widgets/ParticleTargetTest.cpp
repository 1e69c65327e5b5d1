/*
 * Flies an object toward a target over simulated frames and checks its position, the arrival flag
 * and the side effects of arriving. Flight wires a moving object, its emitter and a goal for the
 * world-space tests, while the last test builds a canvas to cover layout rects. A frame closes the
 * fraction speed x dt of the remaining gap, so the expected positions follow from the speed and
 * the 1/60 frame.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "menu/ParticleTarget.h"
#include "platform/core/World.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutRect.h"
#include "support/TestWorld.h"

namespace lr {
namespace {

struct Flight {
    test::TestWorld world;
    platform::SceneObject* goal = nullptr;
    platform::SceneObject* spark = nullptr;
    menu::ParticleTarget* flyer = nullptr;
    platform::ParticleEmitter* emitter = nullptr;

    Flight(float speed, glm::vec3 from, glm::vec3 to) {
        goal = &world->CreateObject("Counter");
        goal->transform.SetPosition(to);
        spark = &world->CreateObject("Reward Particles");
        spark->transform.SetPosition(from);
        emitter = &spark->Add<platform::ParticleEmitter>();
        // Emission starts here so that a later false from isEmitting shows that arrival stopped
        // it.
        emitter->Play();
        flyer = &spark->Add<menu::ParticleTarget>();
        flyer->speed = speed;
        flyer->particles = emitter;
        flyer->target = &goal->transform;
    }
};

TEST(ParticleTarget, CoversTheSameFractionOfWhatIsLeftEachFrame) {
    Flight f(6, {0, 0, 0}, {100, 0, 0});  // 6 x 1/60 = a tenth per frame
    f.world.Frames(1);
    EXPECT_NEAR(f.spark->transform.position().x, 10, 1e-3);
    f.world.Frames(1);
    // The step is taken from the remaining gap, not the original one: 10 + 0.1 x 90 = 19.
    EXPECT_NEAR(f.spark->transform.position().x, 19, 1e-3);
    EXPECT_FALSE(f.flyer->pointReached);
    EXPECT_TRUE(f.emitter->isEmitting());

    // The gap shrinks as 100 x 0.9^n and never quite reaches zero, so arrival needs a threshold.
    // It drops below 1 at frame 44, and the 200-frame cap turns a missed arrival into a failure
    // instead of an endless loop. The assert ends the test there, since the checks below only make
    // sense after landing.
    ASSERT_TRUE([&] {
        for (int i = 0; i < 200 && !f.flyer->pointReached; ++i) f.world.Frames(1);
        return f.flyer->pointReached;
    }());
    EXPECT_LT(glm::distance(f.spark->transform.position(), f.goal->transform.position()), 1.0f);
    EXPECT_EQ(f.flyer->target, nullptr);
    EXPECT_FALSE(f.emitter->isEmitting()) << "the effect stops on arrival";

    const glm::vec3 landed = f.spark->transform.position();
    // Arrival has cleared the target, so moving the goal must no longer pull the object along.
    f.goal->transform.SetPosition({500, 0, 0});
    f.world.Frames(10);
    EXPECT_EQ(f.spark->transform.position(), landed) << "idle after arrival";
    EXPECT_TRUE(f.flyer->pointReached);
}

TEST(ParticleTarget, AFullStepLandsAndReportsInOneFrame) {
    // 60 x 1/60 covers the whole gap in one step, so the landing point can be compared exactly.
    Flight f(60, {0, 0, 0}, {0, 40, 300});
    f.world.Frames(1);
    EXPECT_EQ(f.spark->transform.position(), glm::vec3(0, 40, 300));
    EXPECT_TRUE(f.flyer->pointReached);
}

TEST(ParticleTarget, FollowsATargetThatMoves) {
    Flight f(30, {0, 0, 0}, {10, 0, 0});  // half way each frame
    f.world.Frames(1);
    f.goal->transform.SetPosition({-10, 0, 0});
    f.world.Frames(1);
    // The first frame reaches 5, and the second goes half way from there to the new goal: 5 + 0.5
    // x (-10 - 5) = -2.5.
    EXPECT_NEAR(f.spark->transform.position().x, -2.5f, 1e-4);
}

TEST(ParticleTarget, WidgetsFlyByTheirScreenPoint) {
    test::TestWorld world;
    auto& canvasObject = world->CreateObject("Canvas");
    canvasObject.Add<platform::Canvas>();
    auto& counter = canvasObject.CreateChild("Coins Counter");
    counter.Add<platform::LayoutRect>().Place({1, 1}, {-100, -100}, {100, 50});
    auto& spark = canvasObject.CreateChild("Reward");
    spark.Add<platform::LayoutRect>().Place({0.5f, 0.5f}, {0, 0}, {10, 10});
    auto& flyer = spark.Add<menu::ParticleTarget>();
    flyer.speed = 60;
    flyer.target = &counter.transform;
    world.Frames(1);
    EXPECT_TRUE(flyer.pointReached);
    // The two rects are anchored at different points of the canvas, so equal layout offsets would
    // not mean the same place. Only their world positions are comparable.
    const glm::vec3 at = spark.Get<platform::LayoutRect>()->WorldPosition();
    const glm::vec3 goal = counter.Get<platform::LayoutRect>()->WorldPosition();
    EXPECT_LT(glm::distance(at, goal), 1e-3f);
}

}  // namespace
}  // namespace lr
