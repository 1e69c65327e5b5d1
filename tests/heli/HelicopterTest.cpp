/*
 * Checks how the helicopter aims and fires its salvos, how it follows the car and how its rockets
 * are used again. The tests drive it directly, without the game's attack section: set the level,
 * show the helicopter, then call StartTargeting, which draws the number of salvos and of rockets
 * per salvo from that level and rank. A test that needs a fixed number of salvos therefore
 * overwrites shoots after that call, not before. The counter shoots runs down to zero, and its
 * change is the sign that a salvo is done.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "HeliFixture.h"
#include "platform/render/ParticleEmitter.h"

using namespace lr;
using lr::test::HeliFixture;

namespace {

// Frame length in seconds for the tests that measure time. Their tolerance of 0.006 is a little
// over half a frame, so an event that comes one whole frame late, 0.01 s off, fails while rounding
// does not.
constexpr float kStep = 0.01f;

// One level and rank with the limits they must give. In the cases used, difficulty is the rank
// plus a tenth of the level, and the salvos range from difficulty + 2 to difficulty + 4: level 25
// at rank 1 gives 3, hence 5 to 7 salvos. The fewest rockets per salvo is 2 throughout, so it has
// no field.
struct AttackCase {
    int level;
    int resets;
    int difficulty;
    int fewestSalvos, mostSalvos;
    int mostRockets;
    float aimingPause;
};

}  // namespace

TEST(Helicopter, AttackGrowsWithLevelAndRank) {
    const AttackCase cases[] = {
        {1, 0, 0, 2, 4, 2, 1.0f},
        {25, 1, 3, 5, 7, 2, 1.0f},
        {40, 0, 4, 6, 8, 3, 0.3f},
        {45, 2, 6, 8, 10, 4, 0.3f},
    };
    for (const AttackCase& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", rank " + std::to_string(c.resets));
        HeliFixture f;
        f.LiftCar();
        f.SetLevel(c.level, c.resets);
        f.ShowHelicopter();
        heli::Helicopter& h = f.heli();

        // The sets gather the different values seen over 300 draws. Comparing whole sets checks
        // both directions: no draw may fall outside the range, and each value inside it must turn
        // up at least once.
        std::set<int> salvos, rockets;
        for (int i = 0; i < 300; ++i) {
            // Drops the routine begun by the draw before, so that 300 targeting routines do not
            // pile up on one helicopter.
            h.StopAllRoutines();
            h.StartTargeting();
            ASSERT_EQ(h.difficulty, c.difficulty);
            salvos.insert(h.shoots);
            rockets.insert(h.rocketsPerShoot);
        }
        std::set<int> expectedSalvos, expectedRockets;
        for (int n = c.fewestSalvos; n <= c.mostSalvos; ++n) expectedSalvos.insert(n);
        for (int n = 2; n <= c.mostRockets; ++n) expectedRockets.insert(n);
        EXPECT_EQ(salvos, expectedSalvos);
        EXPECT_EQ(rockets, expectedRockets);

        // The aiming pause: from the start of a salvo to the first marker's lock-on.
        h.StopAllRoutines();
        h.StartTargeting();
        const double start = f->time.time;
        ASSERT_TRUE(f.RunUntil(
            [&] {
                return std::any_of(h.targets.begin(), h.targets.end(), [](platform::SceneObject* m) {
                    return m->activeSelf() && m->Get<platform::AnimationController>()->IsState("Appear");
                });
            },
            3.0, kStep));
        EXPECT_NEAR(f->time.time - start, c.aimingPause, 0.006);
    }
}

TEST(Helicopter, EverySalvoShowsEveryMarkerButOne) {
    HeliFixture f;
    f.LiftCar();
    f.ShowHelicopter();
    heli::Helicopter& h = f.heli();
    h.StartTargeting();
    // One more than the fourteen salvos watched, so the attack is not over while the loop still
    // waits for rings.
    h.shoots = 15;
    std::map<std::size_t, int> hidden;  // lane -> salvos in which it was the safe one
    for (int salvo = 0; salvo < 14; ++salvo) {
        // The rings come up once the salvo before has landed.
        ASSERT_TRUE(f.RunUntil([&] { return f.ShownMarkers() == f.MarkedMarkers(); }, 3.0))
            << "salvo " << salvo;
        const auto shown = f.ShownMarkers();
        ASSERT_EQ(shown.size(), h.targets.size() - 1) << "salvo " << salvo;
        for (std::size_t lane = 0; lane < h.targets.size(); ++lane)
            if (!h.targets[lane]->activeSelf()) hidden[lane] += 1;
        // Waiting for the counter to move keeps the next pass from finding the same salvo's rings
        // again and counting its safe lane twice.
        const int left = h.shoots;
        ASSERT_TRUE(f.RunUntil([&] { return h.shoots != left; }, 3.0));
    }
    // The safe lane is drawn anew each time: over fourteen salvos every lane had its turn.
    EXPECT_EQ(hidden.size(), h.targets.size());
}

// A rocket in the air always has its lane's ring drawn, and the next salvo's rings come up
// only once the rockets of the salvo before have landed: no rocket explodes in a lane without
// a marker, and no ring is drawn for a rocket that is not coming.
TEST(Helicopter, TheRingsDrawnAreTheLanesOfTheRocketsInTheAir) {
    for (const auto& [level, resets] : {std::pair{1, 0}, std::pair{99, 10}}) {
        SCOPED_TRACE(testing::Message() << "level " << level << " rank " << resets);
        HeliFixture f;
        f.LiftCar();
        f.SetLevel(level, resets);
        f.ShowHelicopter();
        heli::Helicopter& h = f.heli();
        h.StartTargeting();
        h.shoots = 6;
        int overlapping = 0;  // frames in which a salvo's rockets fly on into the next salvo
        bool ringless = false, early = false;
        // The counter alone is not enough, since it reaches zero while the last rockets may still
        // be flying. The salvo alone is not enough either: all_of is true for an empty one, before
        // anything was fired.
        const auto landed = [&] {
            return h.shoots == 0 && std::all_of(h.salvo().begin(), h.salvo().end(),
                                                [](const heli::Rocket* r) { return r->exploded; });
        };
        for (int frame = 0; frame < 60 * 30 && !landed(); ++frame) {
            f.Frames(1);
            // Becomes true when a rocket still in flight is not part of the current salvo, which
            // means that it was left over from one before.
            bool earlier = false;
            for (const heli::Rocket* r : h.rockets) {
                if (!r->target || r->exploded) continue;
                ringless = ringless || !r->target->activeInHierarchy();
                earlier = earlier || std::find(h.salvo().begin(), h.salvo().end(), r) == h.salvo().end();
            }
            // Only frames with such a leftover rocket can show a ring too early; in the others the
            // current salvo may rightly show rings before its rockets are launched.
            if (!earlier) continue;
            ++overlapping;
            // While old rockets fly, each ring on show must be the target of some rocket that has
            // not exploded yet. A ring without one belongs to the next salvo.
            for (platform::SceneObject* marker : f.ShownMarkers()) {
                bool coming = false;
                for (const heli::Rocket* r : h.rockets)
                    coming = coming || (r->target == marker && !r->exploded);
                early = early || !coming;
            }
        }
        EXPECT_TRUE(landed()) << "the attack came to its end";
        EXPECT_GT(overlapping, 0) << "the salvos overlap, so the rule is put to the test";
        EXPECT_FALSE(ringless) << "a rocket flew to a lane without its ring";
        EXPECT_FALSE(early) << "a ring of the next salvo showed while the last one's rockets flew";
    }
}

TEST(Helicopter, RocketsGoToTheSecondShownMarkerFirstThenTakeTurns) {
    HeliFixture f;
    f.LiftCar();
    f.SetLevel(40, 0);  // 2 or 3 rockets per salvo
    f.ShowHelicopter();
    heli::Helicopter& h = f.heli();
    h.StartTargeting();
    h.shoots = 30;
    bool sawThree = false;
    for (int salvo = 0; salvo < 12; ++salvo) {
        // Markers, rocket count and log size are all read before the wait, so they describe the
        // salvo about to be fired. Once shoots has changed, the helicopter may already be aiming
        // the next one.
        const auto shown = f.MarkedMarkers();
        const int count = h.rocketsPerShoot;
        const std::size_t before = f.Rockets().size();
        const int left = h.shoots;
        ASSERT_TRUE(f.RunUntil([&] { return h.shoots != left; }, 3.0));
        const auto rockets = f.Rockets();
        ASSERT_EQ(rockets.size() - before, static_cast<std::size_t>(count));
        // With two markers shown: second, first, second.
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(rockets[before + static_cast<std::size_t>(i)]->target,
                      shown[static_cast<std::size_t>(i + 1) % 2])
                << "salvo " << salvo << ", rocket " << i;
        // A salvo of two never returns to the second marker, so without one of three the taking of
        // turns would be only half tested.
        sawThree = sawThree || count == 3;
    }
    EXPECT_TRUE(sawThree);
}

TEST(Helicopter, SalvoTimelineAtTheLowestDifficulty) {
    HeliFixture f;
    f.LiftCar();
    f.ShowHelicopter();
    heli::Helicopter& h = f.heli();
    h.StartTargeting();
    const double start = f->time.time;
    const int salvos = h.shoots;

    std::vector<double> appeared, launched;
    std::set<platform::SceneObject*> seen;
    double nextSalvo = -1;
    while (nextSalvo < 0 && f->time.time - start < 3.0) {
        const std::size_t rockets = f.Rockets().size();
        f.Frames(1, kStep);
        // Read after the frame, so whatever happened during a frame is stamped with the time at
        // its end. The set keeps a marker that stays in Appear for several frames from being noted
        // more than once.
        const double t = f->time.time - start;
        for (platform::SceneObject* m : h.targets)
            if (m->activeSelf() && m->Get<platform::AnimationController>()->IsState("Appear") &&
                seen.insert(m).second)
                appeared.push_back(t);
        for (std::size_t i = rockets; i < f.Rockets().size(); ++i) launched.push_back(t);
        if (h.shoots != salvos) nextSalvo = t;
    }
    ASSERT_EQ(appeared.size(), 2u);
    EXPECT_NEAR(appeared[0], 1.0, 0.006);
    EXPECT_NEAR(appeared[1], 1.2, 0.006);
    ASSERT_EQ(launched.size(), 2u);
    EXPECT_NEAR(launched[0], 1.6, 0.006);
    EXPECT_NEAR(launched[1], 1.7, 0.006);
    EXPECT_NEAR(nextSalvo, 1.8, 0.006);
}

TEST(Helicopter, KeepsItsHeightAndSideAndTheCarsDistance) {
    HeliFixture f;
    f.ShowHelicopter();
    platform::Transform& heli = f.heliObject().transform;
    // The z given here is meant to be lost: from the first frame on it must equal the car's, while
    // x and y must stay as set.
    heli.SetPosition({1.5f, 2.0f, -40.0f});
    // A failed ASSERT in here leaves only the lambda, so the test still goes on to the crash and
    // the second check.
    auto check = [&](const char* when) {
        for (int i = 0; i < 90; ++i) {
            f.Frames(1);
            const glm::vec3 p = heli.position();
            ASSERT_FLOAT_EQ(p.z, f.carPosition().z) << when << ", frame " << i;
            ASSERT_FLOAT_EQ(p.x, 1.5f) << when;
            ASSERT_FLOAT_EQ(p.y, 2.0f) << when;
        }
    };
    check("driving");
    f.player().Dead();
    check("after the crash");
    EXPECT_GT(f.carPosition().z, 10.0f);
}

TEST(Helicopter, ASpentRocketFliesAgainAsANewOneAndStillHits) {
    HeliFixture f;
    f.LiftCar();
    f.ShowHelicopter();
    heli::Helicopter& h = f.heli();
    h.StartTargeting();
    h.shoots = 8;

    // Salvo after salvo, until a rocket that already exploded is launched again.
    heli::Rocket* again = nullptr;
    ASSERT_TRUE(f.RunUntil(
        [&] {
            const auto fired = f.Rockets();
            // Looks for the newest launch among the earlier ones. Writing i + 1 < size leaves the
            // newest out of the comparison with itself and also holds for an empty log, where size
            // - 1 would wrap around.
            for (std::size_t i = 0; i + 1 < fired.size() && !again; ++i)
                if (fired.back() == fired[i]) again = fired.back();
            return again != nullptr;
        },
        12.0));
    EXPECT_FALSE(again->exploded);
    EXPECT_NE(again->object().Find("Body"), nullptr) << "its body is back for the flight";
    EXPECT_TRUE(again->smoke->isEmitting());
    EXPECT_EQ(again->object().parent(), &f.heliObject());

    // The car waits in the lane it is sent to.
    platform::SceneObject* marker = again->target;
    // Takes the marker's x and sets the height back to 0, which undoes LiftCar; without that the
    // rocket would pass far below the car.
    f.wrapper().transform.localPosition = {marker->transform.position().x, 0,
                                           f.wrapper().transform.localPosition.z};
    // Earlier rockets may still be sounding, so the count must rise above this value rather than
    // just be above zero.
    const int booms = f.OneShots("Explosion");
    ASSERT_TRUE(f.RunUntil([&] { return again->exploded; }, 2.0));
    EXPECT_TRUE(f.player().isDead);
    EXPECT_GT(f.OneShots("Explosion"), booms);
    EXPECT_EQ(again->object().Find("Body"), nullptr);

    // Its explosion shows where it landed, whether built for it or played again.
    bool blastThere = false;
    for (const auto& root : f->Roots())
        blastThere =
            blastThere || (root->name == "Explosion" && root->activeSelf() &&
                           glm::distance(root->transform.position(), marker->transform.position()) < 1.0f);
    EXPECT_TRUE(blastThere);
    EXPECT_LE(h.rockets.size(), 8u) << "spent rockets are launched again, not made anew";
}
