/*
 * Flies rockets at hand-placed markers and checks their approach, their explosion and what it does
 * to the car, then counts the lock sounds of the helicopter's salvos and feeds broken JSON to the
 * tuning parser. The rocket tests park the car, place a marker relative to it, launch a rocket at
 * the marker and step frames until it lands or explodes. Sounds are judged by how a count changes,
 * so a baseline is read before the event under test.
 */
#include <gtest/gtest.h>

#include "HeliFixture.h"
#include "content/HeliContent.h"
#include "content/RunTuning.h"
#include "platform/render/ParticleEmitter.h"

using namespace lr;
using lr::test::HeliFixture;

namespace {

// A car standing still at the start of the road, and rockets launched by hand at markers
// placed around it.
struct Range : HeliFixture {
    // The player is disabled before the first frame runs, so positions worked out from
    // carPosition() hold for the whole test.
    Range() {
        player().enabled = false;
        Frames(1);
    }
    platform::SceneObject& Marker(glm::vec3 at) {
        platform::SceneObject& m = world().CreateObject("Test Marker");
        m.transform.SetPosition(at);
        return m;
    }
    // The rocket keeps a pointer to the marker, so the marker must live as long as the rocket
    // flies.
    heli::Rocket& Launch(glm::vec3 from, platform::SceneObject& target) {
        platform::SceneObject* o = world().Clone(heli().missile, from, glm::quat(1, 0, 0, 0));
        auto* r = o->Get<heli::Rocket>();
        r->target = &target;
        return *r;
    }
    int Explosions() {
        int n = 0;
        for (const auto& root : world().Roots()) n += root->name == "Explosion" ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST(Rocket, NeverOvershootsAndExplodesTheFrameAfterArrival) {
    Range f;
    const glm::vec3 target = f.carPosition() + glm::vec3(3, 0, 20);
    platform::SceneObject& marker = f.Marker(target);
    heli::Rocket& r = f.Launch(target + glm::vec3(-2, 9, -7), marker);
    // Distance flown in one frame at 60 frames a second: a speed of 30 would give 0.5.
    const float step = r.rocketSpeed / 60.0f;
    ASSERT_GT(step, 0);

    float remaining = glm::distance(r.transform().position(), target);
    bool landed = false;
    for (int frame = 0; frame < 600 && !landed; ++frame) {
        const glm::vec3 before = r.transform().position();
        f.Frames(1);
        ASSERT_FALSE(r.exploded) << "frame " << frame;
        const glm::vec3 after = r.transform().position();
        const float now = glm::distance(after, target);
        // Straight at the marker, never more than one step, never beyond it.
        EXPECT_LE(glm::distance(before, after), step + 1e-4f);
        EXPECT_LE(now, remaining + 1e-4f);
        // Here remaining is still the distance before this frame. Within one step the rocket must
        // be put exactly on the marker, as the comparison has no tolerance: with a step of 0.5 and
        // 0.3 left, it moves 0.3.
        if (remaining <= step) {
            EXPECT_EQ(after, target) << "the last step lands on the marker";
            landed = true;
        } else if (frame > 0) {
            EXPECT_NEAR(now, remaining - step, 1e-3f);
        }
        remaining = now;
    }
    ASSERT_TRUE(landed);
    // On the frame of arrival nothing has gone off yet, so the sound count below is read before
    // the explosion adds to it.
    EXPECT_EQ(f.Explosions(), 0);
    EXPECT_NE(r.object().Find("Body"), nullptr);
    const int booms = f.OneShots("Explosion");

    f.Frames(1);
    EXPECT_TRUE(r.exploded);
    EXPECT_EQ(f.Explosions(), 1);
    EXPECT_EQ(r.object().Find("Body"), nullptr) << "the body goes with the explosion";
    EXPECT_FALSE(r.smoke->isEmitting());
    EXPECT_EQ(f.OneShots("Explosion"), booms + 1);
}

TEST(Rocket, CrashesTheCarOnlyWhenItExplodesNearerThanTheHitRadius) {
    // 1.49 and 1.5 sit on either side of the limit, and 1.5 itself must spare the car, so the
    // comparison has to be a strict less-than.
    const struct {
        glm::vec3 offset;
        bool crashes;
    } cases[] = {
        {{0, 0, 0}, true},     {{1.49f, 0, 0}, true},  {{1.5f, 0, 0}, false},
        {{0, 1.49f, 0}, true}, {{0, 0, -1.5f}, false}, {{3, 0, 0}, false},  // the next lane
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset.x << "," << c.offset.y << "," << c.offset.z);
        // Each case needs its own world, or a car crashed by one offset would still be dead for
        // the next.
        Range f;
        platform::SceneObject& marker = f.Marker(f.carPosition() + c.offset);
        heli::Rocket& r = f.Launch(marker.transform.position() + glm::vec3(0, 6, -6), marker);
        ASSERT_TRUE(f.RunUntil([&] { return r.exploded; }, 3.0));
        EXPECT_EQ(f.player().isDead, c.crashes);
    }
}

TEST(Rocket, StaysInertOnceExploded) {
    Range f;
    platform::SceneObject& marker = f.Marker(f.carPosition() + glm::vec3(0, 0, 10));
    heli::Rocket& r = f.Launch(marker.transform.position() + glm::vec3(0, 5, -5), marker);
    ASSERT_TRUE(f.RunUntil([&] { return r.exploded; }, 3.0));
    f.Frames(1);
    const glm::vec3 at = r.transform().position();
    const int booms = f.OneShots("Explosion");

    // The marker moves on, right under the car: the spent rocket neither follows nor explodes.
    marker.transform.SetPosition(f.carPosition());
    f.Seconds(1.0);
    EXPECT_EQ(r.transform().position(), at);
    EXPECT_EQ(f.Explosions(), 1);
    // The count can drop as earlier sounds end, so it is only required not to rise.
    EXPECT_LE(f.OneShots("Explosion"), booms);
    EXPECT_FALSE(f.player().isDead);
}

TEST(Rocket, AWreckIsNotCrashedTwice) {
    Range f;
    f.player().Dead();
    f.Frames(1);
    // Read after the player's own crash, so that one is already in the baseline.
    const int crashes = f.OneShots("Crash");
    platform::SceneObject& marker = f.Marker(f.carPosition());
    heli::Rocket& r = f.Launch(marker.transform.position() + glm::vec3(0, 4, -4), marker);
    ASSERT_TRUE(f.RunUntil([&] { return r.exploded; }, 3.0));
    EXPECT_EQ(f.Explosions(), 1) << "the explosion still comes";
    EXPECT_LE(f.OneShots("Crash"), crashes);
}

TEST(RocketTarget, EachShownMarkerLocksOnceWithItsSound) {
    HeliFixture f;
    f.LiftCar();
    f.ShowHelicopter();
    heli::Helicopter& h = f.heli();
    h.StartTargeting();
    h.shoots = 3;
    for (int salvo = 0; salvo < 2; ++salvo) {
        int locks = 0;
        int playing = f.OneShots("Target Locked");
        const int left = h.shoots;
        while (h.shoots == left) {
            f.Frames(1);
            const int now = f.OneShots("Target Locked");
            // Only rises count as locks: going from 1 to 2 adds one, while a sound that ends takes
            // the count from 2 to 1 and adds nothing.
            locks += std::max(0, now - playing);
            playing = now;
        }
        EXPECT_EQ(locks, 2) << "salvo " << salvo;
    }
}

TEST(HeliTuning, AMalformedFileNamesTheFileAndTheField) {
    const struct {
        const char* json;
        const char* field;
    } cases[] = {
        {R"({"hover": [0, 6, -11], "flyInSeconds": 3, "flyAwaySeconds": 2, "marker": {"appearSeconds": 0.3, "lockAt": 0.1}})",
         "rocketSpeed"},
        {R"({"rocketSpeed": "fast", "hover": [0, 6, -11], "flyInSeconds": 3, "flyAwaySeconds": 2, "marker": {"appearSeconds": 0.3, "lockAt": 0.1}})",
         "rocketSpeed"},
        {R"({"rocketSpeed": 40, "hover": [0, 6], "flyInSeconds": 3, "flyAwaySeconds": 2, "marker": {"appearSeconds": 0.3, "lockAt": 0.1}})",
         "hover"},
        {R"({"rocketSpeed": 40, "hover": [0, 6, -11], "flyInSeconds": 3, "flyAwaySeconds": 2, "marker": {"appearSeconds": 0.3, "lockAt": 0.5}})",
         "marker.lockAt"},
        {R"({"rocketSpeed": 40, "hover": [0, 6, -11], "flyInSeconds": 3, "flyAwaySeconds": 2})", "marker"},
    };
    for (const auto& c : cases) {
        try {
            content::ParseHeliTuning(c.json, "heli.json");
            ADD_FAILURE() << "accepted without " << c.field;
        } catch (const content::DataError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("heli.json"), std::string::npos) << message;
            // The colons on both sides pin the whole field path: a message about marker.lockAt
            // would not pass for the case that expects marker.
            EXPECT_NE(message.find(std::string(": ") + c.field + ": "), std::string::npos) << message;
        }
    }
    const content::HeliTuning shipped = content::DefaultHeliTuning();
    EXPECT_GT(shipped.rocketSpeed, 0);
}
