/*
 * Projects the helicopter's rotor onto the screen at several phone shapes and compares it with the
 * rectangle of the distance counter. The fixture places the hovering helicopter without an attack,
 * so the camera turn is triggered by hand.
 */
#include <gtest/gtest.h>

#include "HeliFixture.h"
#include "platform/anim/AnimationController.h"
#include "platform/render/Camera.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"
#include "run/CameraBehaviour.h"
#include "run/GameManager.h"

namespace lr {
namespace {

// During the attack the camera looks back at the helicopter; at every phone shape its rotor
// must show below the distance counter, not behind it.
TEST(HeliFraming, TheRotorShowsBelowTheDistanceCounterAtEveryShape) {
    struct Shape {
        int width, height;
    };
    // The shapes run from 3:4 (1440x1920) to 9:21 (1080x2520); 540x960 repeats 9:16 with half the
    // pixels per side.
    for (const Shape s :
         {Shape{1080, 1920}, Shape{1080, 2340}, Shape{1080, 2520}, Shape{1440, 1920}, Shape{540, 960}}) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
        test::HeliFixture f;
        f.world().input.screenWidth = s.width;
        f.world().input.screenHeight = s.height;
        f.LiftCar();
        f.ShowHelicopter();
        f.world().Find("Main Camera")->Get<platform::AnimationController>()->SetTrigger("Helicopter Phase");
        // Leaves the camera time to finish its turn before the rotor is measured.
        f.Seconds(2.5);
        platform::SceneObject* rotor = f.heliObject().FindInDescendants("Main Rotor");
        ASSERT_NE(rotor, nullptr);
        const glm::vec3 at =
            f.camera().cameraComponent->WorldToScreenPoint(rotor->transform.position(), s.width, s.height);
        const platform::UiRect distance =
            f.game().distanceText->object().Get<platform::LayoutRect>()->screenRect();
        EXPECT_GT(at.z, 0.0f) << "in front of the camera";
        // Screen y grows upwards, so the rotor has to lie under the lower edge of the counter.
        EXPECT_LT(at.y, distance.min.y) << "below the distance counter";
        EXPECT_GT(at.y, 0.0f) << "on screen";
    }
}

}  // namespace
}  // namespace lr
