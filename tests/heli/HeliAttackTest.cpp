/*
 * Plays the helicopter attack through the real section changes, from the warning to the return to
 * the road, and checks what the player sees and what the run earns. The tests start it with
 * StartAttack and wait for shoots to rise above zero, the sign that salvos have begun. From there
 * they pin the salvo count, move or swipe the car, or make it crash. LiftCar keeps the car out of
 * reach until a test wants it hit or needs it on the road.
 */
#include <gtest/gtest.h>

#include "HeliFixture.h"
#include "platform/render/Camera.h"
#include "platform/ui/TextLabel.h"
#include "run/InputManager.h"

using namespace lr;
using lr::test::HeliFixture;

namespace {

// Waits until the fly-in has ended and the attack proper has begun.
bool UntilTargeting(HeliFixture& f) {
    // The limit has to cover the warning of about six seconds as well as the fly-in.
    return f.RunUntil([&] { return f.heli().shoots > 0; }, 12.0);
}

bool UntilBackOnTheRoad(HeliFixture& f) {
    return f.RunUntil([&] { return f.game().gameSection == run::GameSection::CarDodgeCar; }, 30.0);
}

}  // namespace

// Whatever happens to the car, the helicopter must fly away and the section must return to the
// road. The mission is credited only if the car is alive at that point.
TEST(HeliAttack, AttackEndsWithFlyAwayAndCreditOnlyForASurvivor) {
    struct Case {
        const char* name;
        bool crashInFirstSalvo;
        bool hitByLastSalvo;
        bool credited;
    };
    const Case cases[] = {
        {"the car stays out of reach", false, false, true},
        {"the car crashes during the first of four salvos", true, false, false},
        {"the last salvo hits the car", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeliFixture f;
        f.LiftCar();
        missions::Mission& mission = f.WinHelicopterMission();
        f.StartAttack();
        ASSERT_TRUE(UntilTargeting(f));
        heli::Helicopter& h = f.heli();
        // Replaces the random salvo count once targeting has set it; written any earlier, it would
        // be overwritten. Four salvos of two rockets give the eight launches expected below.
        if (c.hitByLastSalvo)
            h.shoots = 1;
        else
            h.shoots = 4;
        if (c.crashInFirstSalvo) {
            // Half a second is still inside the aiming pause, so the crash comes before the first
            // launch. The salvo under way is nevertheless finished: two rockets fly and shoots
            // drops from 4 to 3.
            f.Seconds(0.5);
            f.player().Dead();
        }
        if (c.hitByLastSalvo) {
            // Back on the road in the lane of the last rocket, once it is on its way.
            ASSERT_TRUE(f.RunUntil([&] { return f.Rockets().size() == 2; }, 3.0));
            const float x = f.Rockets().back()->target->transform.position().x;
            // Height 0 also undoes LiftCar, without which the rocket would pass far below the car.
            // The forward position is kept, as only the lane should change.
            f.wrapper().transform.localPosition = {x, 0, f.wrapper().transform.localPosition.z};
        }
        ASSERT_TRUE(f.RunUntil([&] { return f.flight().IsState("Fly Away"); }, 10.0));
        EXPECT_EQ(h.shoots, c.crashInFirstSalvo ? 3 : 0) << "no salvo after a crash";
        EXPECT_EQ(f.Rockets().size(), c.crashInFirstSalvo || c.hitByLastSalvo ? 2u : 8u);
        ASSERT_TRUE(UntilBackOnTheRoad(f));
        EXPECT_FALSE(f.heliObject().activeSelf());
        // A pooled rocket that flew twice is in the log twice and so counts twice on both sides;
        // the numbers match only if no rocket is left in flight.
        EXPECT_EQ(f.ExplodedRockets(), static_cast<int>(f.Rockets().size()));
        EXPECT_EQ(f.player().isDead, !c.credited);
        EXPECT_EQ(mission.completed, c.credited);
    }
}

// The same untouched car must be hit when its lane is marked and spared when it is the safe one.
// The seeds vary which lane is left out.
TEST(HeliAttack, ACarLeftInAMarkedLaneIsHitByTheFirstSalvo) {
    bool sawHit = false, sawMiss = false;
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        HeliFixture f(seed);
        f.StartAttack();
        ASSERT_TRUE(UntilTargeting(f));
        // The car was put back in the centre lane and no one touches the screen.
        platform::SceneObject* centre = f.heli().targets[1];
        // Precondition for the rest: if the car were not in the centre lane, the marker there
        // would say nothing about its fate.
        ASSERT_NEAR(f.carPosition().x, centre->transform.position().x, 0.01f);
        // Read before waiting, because the next salvo chooses its markers anew and may already
        // have begun when the wait ends.
        const bool marked = centre->activeSelf();
        // Two explosions make up the whole first salvo at this level; a death ends the wait
        // sooner.
        ASSERT_TRUE(f.RunUntil([&] { return f.ExplodedRockets() == 2 || f.player().isDead; }, 4.0));
        if (marked) {
            ASSERT_TRUE(f.player().isDead);
            // The crash came with the explosion of the rocket sent to the centre lane.
            bool byCentreRocket = false;
            for (heli::Rocket* r : f.Rockets())
                byCentreRocket = byCentreRocket || (r->exploded && r->target == centre);
            EXPECT_TRUE(byCentreRocket);
        } else {
            // Gives a crash that lags behind the second explosion time to show, while the next
            // salvo is still aiming.
            f.Seconds(0.5);
            EXPECT_FALSE(f.player().isDead);
        }
        (marked ? sawHit : sawMiss) = true;
    }
    // Both outcomes must occur among the six seeds, otherwise one branch above would have passed
    // without being run.
    EXPECT_TRUE(sawHit);
    EXPECT_TRUE(sawMiss);
}

TEST(HeliAttack, WarningShowsForTheSixSecondsBeforeTheAttack) {
    HeliFixture f;
    platform::SceneObject* panel = f->Find("Helicopter Warning")->Find("Warning Panel");
    ASSERT_NE(panel, nullptr);
    auto* countdown = panel->Find("Countdown")->Get<platform::TextLabel>();
    // The panel must be hidden before the attack too, or its appearance below would prove nothing.
    f.Frames(2);
    EXPECT_FALSE(panel->activeInHierarchy());

    f.StartAttack();
    f.Frames(1);
    EXPECT_TRUE(panel->activeInHierarchy());
    EXPECT_EQ(countdown->text(), "6");
    EXPECT_TRUE(f.Sound("Helicopter").isPlaying());
    f.Seconds(5.5);
    EXPECT_EQ(f.game().gameSection, run::GameSection::PreMissiles);
    EXPECT_TRUE(panel->activeInHierarchy());
    // With about half a second left the label still reads 1, and just after the start it reads 6:
    // the remaining time is rounded up, so 0 is not shown during the warning.
    EXPECT_EQ(countdown->text(), "1");
    // Brings the total to a little over 6.1 seconds, just past the end of the warning.
    f.Seconds(0.6);
    EXPECT_EQ(f.game().gameSection, run::GameSection::Missiles);
    EXPECT_FALSE(panel->activeInHierarchy());
    EXPECT_TRUE(f.heliObject().activeSelf());
}

// The panel has to react to the crash itself. The section is still PreMissiles when the panel is
// checked, so hiding it on the section change would come too late.
TEST(HeliAttack, ACrashDuringTheWarningTakesTheWarningOffTheScreen) {
    HeliFixture f;
    platform::SceneObject* panel = f->Find("Helicopter Warning")->Find("Warning Panel");
    ASSERT_NE(panel, nullptr);
    f.StartAttack();
    f.Seconds(2);
    ASSERT_TRUE(panel->activeInHierarchy());
    f.player().Dead();
    f.Frames(2);
    EXPECT_EQ(f.game().gameSection, run::GameSection::PreMissiles);
    EXPECT_FALSE(panel->activeInHierarchy());
}

TEST(HeliAttack, TheCameraShowsTheHelicopterAndTheMarkers) {
    HeliFixture f;
    f.StartAttack();
    ASSERT_TRUE(UntilTargeting(f));
    auto* camera = f->Find("Main Camera")->GetInChildren<platform::Camera>();
    ASSERT_NE(camera, nullptr);
    auto onScreen = [&](glm::vec3 p, const char* what) {
        // The z result is the depth in front of the camera. It is checked along with x and y
        // because a point behind the camera can still project to coordinates inside the screen.
        const glm::vec3 s = camera->WorldToScreenPoint(p, 540, 960);
        EXPECT_GT(s.z, 0) << what;
        EXPECT_GT(s.x, 0) << what;
        EXPECT_LT(s.x, 540) << what;
        EXPECT_GT(s.y, 0) << what;
        EXPECT_LT(s.y, 960) << what;
    };
    onScreen(f.heliObject().Find("Craft/Body")->transform.position(), "helicopter");
    for (platform::SceneObject* m : f.heli().targets) onScreen(m->transform.position(), "marker");
    onScreen(f.carPosition(), "car");
}

// The camera faces backwards during the attack, so world +x lies on the left of the screen. The
// test therefore compares screen positions: a swipe must move the car to the side the player sees,
// not to a fixed world direction.
TEST(HeliAttack, ASwipeTakesTheCarToTheMarkerOnThatSideOfTheScreen) {
    for (float dx : {-160.0f, 160.0f}) {
        SCOPED_TRACE(dx < 0 ? "swipe left" : "swipe right");
        HeliFixture f;
        f.LiftCar();
        f.StartAttack();
        ASSERT_TRUE(UntilTargeting(f));
        // Back on the road for the swipe. The first launch is about 1.6 seconds after targeting
        // starts, so the car is not hit during the half second below.
        f.wrapper().transform.localPosition.y = 0;
        auto& input = f->input;
        // The finger moves in two steps with a frame after each, for example 540, 460, 380 for a
        // left swipe, so that the input is seen as a movement and not as a single jump.
        input.PressTouch(0, {540, 700});
        f.Frames(1);
        input.MoveTouch(0, {540 + dx / 2, 700});
        f.Frames(1);
        input.MoveTouch(0, {540 + dx, 700});
        f.Frames(1);
        input.ReleaseTouch(0);
        f.Seconds(0.5);

        auto* camera = f->Find("Main Camera")->GetInChildren<platform::Camera>();
        const glm::vec3 car = f.carPosition();
        const float carOnScreen = camera->WorldToScreenPoint(car, 540, 960).x;
        int within = 0;
        for (platform::SceneObject* m : f.heli().targets) {
            const glm::vec3 marker = m->transform.position();
            // Measured on the ground plane only, leaving out height, with the same radius the
            // rockets use for a hit.
            if (glm::distance(glm::vec2(car.x, car.z), glm::vec2(marker.x, marker.z)) <
                heli::Rocket::kHitRadius) {
                ++within;
                EXPECT_EQ(camera->WorldToScreenPoint(marker, 540, 960).x < 270, dx < 0);
            }
        }
        // Exactly one lane's rockets can reach the car: dodging is a matter of lanes.
        EXPECT_EQ(within, 1);
        // 270 is the middle of the 540 wide screen used for the projection.
        EXPECT_EQ(carOnScreen < 270, dx < 0);
    }
}
