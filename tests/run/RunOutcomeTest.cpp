#include <gtest/gtest.h>

#include <string_view>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "run/RunOutcome.h"

using namespace lr;
using history::EndedBy;
using history::HeliReached;
using run::GameSection;

// The words are stored in every history row and replay and read by the report's readers:
// old profiles and replays compare against exactly these.
TEST(RunOutcome, StoredWordsNeverChange) {
    const struct {
        HeliReached reached;
        std::string_view text;
    } heli[] = {{HeliReached::NotReached, "not reached"},
                {HeliReached::Warning, "warning"},
                {HeliReached::Attack, "attack"},
                {HeliReached::Survived, "survived"}};
    for (const auto& c : heli) EXPECT_EQ(history::Text(c.reached), c.text);
    const struct {
        EndedBy ended;
        std::string_view text;
    } ends[] = {{EndedBy::None, ""},
                {EndedBy::Traffic, "traffic"},
                {EndedBy::Rocket, "rocket"},
                {EndedBy::Other, "other"}};
    for (const auto& c : ends) EXPECT_EQ(history::Text(c.ended), c.text);
}

TEST(RunOutcome, HelicopterAsFarAsTheRunGot) {
    const struct {
        GameSection section;
        bool attackMet;
        std::string_view expected;
    } cases[] = {
        {GameSection::CarDodgeCar, false, "not reached"},
        {GameSection::PreMissiles, false, "warning"},
        {GameSection::Missiles, true, "attack"},
        {GameSection::CarDodgeCar, true, "survived"},
        // A crash in a second warning still names the warning.
        {GameSection::PreMissiles, true, "warning"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(history::Text(run::HeliReachedIn(c.section, c.attackMet)), c.expected)
            << static_cast<int>(c.section) << " " << c.attackMet;
}

// What the car hit decides, whatever section it hit it in: a rocket still falling after the
// helicopter turned away is a rocket, not traffic.
TEST(RunOutcome, EndedByWhatTheCarHit) {
    platform::World world(1);
    platform::SceneObject& car = world.CreateObject("Traffic Car");
    car.tag = "Enemy";
    platform::SceneObject& rocket = world.CreateObject("Rocket");
    platform::SceneObject& cone = world.CreateObject("Cone");
    const struct {
        bool crashed;
        const platform::SceneObject* into;
        std::string_view expected;
    } cases[] = {{false, nullptr, ""},      {false, &car, ""},        {true, &car, "traffic"},
                 {true, &rocket, "rocket"}, {true, nullptr, "other"}, {true, &cone, "other"}};
    for (const auto& c : cases)
        EXPECT_EQ(history::Text(run::EndedByHit(c.crashed, c.into)), c.expected) << c.expected;
}
