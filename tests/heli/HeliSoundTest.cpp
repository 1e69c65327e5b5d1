/*
 * Follows one attack from the road to the road again and checks where each sound is placed in the
 * world. A sound either follows an object, stays at a fixed point or plays at the listener, and
 * the listener itself turns with the camera. The car is lifted so that the attack runs its full
 * course.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "HeliFixture.h"
#include "heli/RocketTarget.h"
#include "platform/audio/AudioMixer.h"

using namespace lr;
using lr::test::HeliFixture;

namespace {

// Looks up the mixer's channel for a named sound. Without one it records a failure and returns an
// empty channel, so callers can go on reading.
const platform::AudioMixer::Channel& Voices(HeliFixture& f, const char* sound) {
    const auto* ch = platform::MixerOf(f.world()).ChannelOf(f.Sound(sound));
    EXPECT_NE(ch, nullptr) << sound;
    // Static because a reference to it is returned, which would dangle with a local object.
    static const platform::AudioMixer::Channel none;
    return ch ? *ch : none;
}

}  // namespace

TEST(HeliSound, TheAttackIsHeardFromWhereItHappensAndTheCarFromTheListener) {
    HeliFixture f;
    f.LiftCar();
    const platform::AudioMixer& mixer = platform::MixerOf(f.world());
    platform::SceneObject* lens = f->Find("Main Camera")->Find("Lens");
    ASSERT_NE(lens, nullptr);
    // On the road the camera listens from behind the car, looking ahead.
    EXPECT_EQ(mixer.listenerPose().position, lens->transform.position());
    EXPECT_GT(mixer.listenerPose().forward.z, 0.9f);

    f.StartAttack();
    f.Frames(2);
    EXPECT_TRUE(f.Sound("Helicopter").isPlaying());
    EXPECT_FALSE(f.Sound("Helicopter").placement().inWorld) << "the warning: not out yet";
    ASSERT_TRUE(f.RunUntil([&] { return f.heli().shoots > 0; }, 12.0));
    const platform::SceneObject* craft = f.heliObject().Find("Craft");
    EXPECT_EQ(f.Sound("Helicopter").placement().follow, craft);
    // Turned round to face the helicopter: what lies on the world's +x is on the left.
    EXPECT_LT(mixer.listenerPose().forward.z, -0.9f);
    EXPECT_EQ(mixer.listenerPose().position, lens->transform.position());

    ASSERT_TRUE(f.RunUntil([&] { return !f.Rockets().empty(); }, 5.0));
    heli::Rocket* rocket = f.Rockets().front();
    ASSERT_FALSE(Voices(f, "Rocket Launch").oneShots.empty());
    // The wait stops as soon as a launch is logged, so the newest one-shot belongs to this rocket.
    EXPECT_EQ(Voices(f, "Rocket Launch").oneShots.back().place.follow, &rocket->object())
        << "the launch flies with its rocket";
    // Each lock comes from its marker.
    ASSERT_FALSE(Voices(f, "Target Locked").oneShots.empty());
    for (const auto& lock : Voices(f, "Target Locked").oneShots) {
        ASSERT_NE(lock.place.follow, nullptr);
        EXPECT_NE(lock.place.follow->Get<heli::RocketTarget>(), nullptr);
    }

    ASSERT_TRUE(f.RunUntil([&] { return rocket->exploded; }, 3.0));
    const auto& blast = Voices(f, "Explosion").oneShots;
    ASSERT_FALSE(blast.empty());
    EXPECT_TRUE(blast.front().place.inWorld);
    EXPECT_EQ(blast.front().place.follow, nullptr) << "where it went off, not following the lane on";
    // Compared in the frame of the explosion; later the marker would have moved on with the road
    // while the blast stays behind.
    EXPECT_LT(glm::distance(blast.front().place.position, rocket->target->transform.position()), 0.05f);

    // The player's own car stays at the listener throughout.
    EXPECT_FALSE(f.Sound("Car Engine").placement().inWorld);

    // Placement is cleared when the attack ends; left as it was, the next warning would sound from
    // the craft.
    ASSERT_TRUE(f.RunUntil([&] { return f.game().gameSection == run::GameSection::CarDodgeCar; }, 40.0));
    EXPECT_FALSE(f.Sound("Helicopter").placement().inWorld)
        << "gone: the next warning is not heard from here";
}
