/*
 * Runs single road pieces inside a whole game and checks when they go back to their pools, what
 * they do as the car passes or crashes, and in what state they are handed out again. A test builds
 * a Road, which empties the map and pins the car's speed, then takes a piece from one of the map's
 * pools and sets it down at an offset from the car. Stepping frames lets the piece's own behaviour
 * act on that distance. The reuse tests switch a piece off before giving it back, and then look
 * for traces of its earlier life.
 */
#include <gtest/gtest.h>

#include "audio/AudioManager.h"
#include "platform/anim/AnimationController.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/MeshRenderer.h"
#include "profile/GlobalController.h"
#include "road/Collectable.h"
#include "road/EnemyBehaviour.h"
#include "road/MapController.h"
#include "road/MapPool.h"
#include "road/ObjectPool.h"
#include "run/GameManager.h"
#include "run/Player.h"
#include "support/GameFixture.h"

using namespace lr;
using lr::test::GameFixture;

namespace {

// The road cleared and the car held at a fixed speed (0: standing) at z.
struct Road : GameFixture {
    // The first frame runs before the road is cleared and the player is reached. The car is moved
    // through its wrapper, and the closing frame lets the scene take in the new position before a
    // test reads carZ() and places pieces by it.
    explicit Road(float z = 1000, float speed = 0) {
        Frames(1);
        ClearRoad();
        run::Player& car = player();
        // With both rates at zero the speed stays what the test sets, which the cases close to a
        // speed limit depend on.
        car.difficultySpeed = 0;
        car.accelerationSpeed = 0;
        SetSpeed(speed);
        car.playerWrapper->transform.SetPosition({0, 0, z});
        Frames(1);
    }
    // Speed and cap get the same value, so the car is already at its limit and has no room to
    // climb.
    void SetSpeed(float v) {
        player().forwardSpeed = v;
        player().maxForwardSpeed = v;
    }
    float carZ() const { return player().transform().position().z; }
    // The piece still belongs to the pool; the reference only lets a test watch it. It comes out
    // already reset, so the position is set afterwards.
    platform::SceneObject& Place(road::ObjectPool* pool, glm::vec3 at) {
        platform::SceneObject* o = pool->GetResetedObject();
        o->transform.SetPosition(at);
        return *o;
    }
    // A missing source gives -1, which matches neither 0 nor 1, so an absent sound can't pass for
    // silence.
    int Whooshes() const {
        auto* source = global().audioManager->GetSoundSource("Whoosh");
        return source ? source->oneShotsPlaying() : -1;
    }
};

}  // namespace

// The limit is caught between 149 and 151 behind. After a crash even 400 behind is kept, so the
// road doesn't vanish around the wreck.
TEST(MapTrackBehaviour, SegmentReturnsToThePoolFarBehindALivingCar) {
    struct Case {
        float behind;
        bool dead;
        bool stays;
    };
    const Case cases[] = {{149, false, true}, {151, false, false}, {151, true, true}, {400, true, true}};
    for (const Case& c : cases) {
        Road f(5000);
        platform::SceneObject* segment = f.map().mapPool->GetResetedObject(false);
        segment->transform.SetPosition({0, 0, f.carZ() - c.behind});
        // The crash comes before the frame, so the segment already meets a dead car when it checks
        // its distance.
        if (c.dead) f.player().Dead();
        f.Frames(1);
        EXPECT_EQ(segment->activeSelf(), c.stays) << c.behind << (c.dead ? " after the crash" : "");
    }
}

TEST(Collectable, PickupReturnsWhenLeftBehindOrFallen) {
    struct Case {
        bool gem;
        glm::vec3 offset;  // from the car
        bool stays;
    };
    // Each pair changes one coordinate: z from -19 to -21 at the same height, then y from 1 to
    // -5.5 at the same distance ahead. An x of 3 or -3 keeps the pickup out of the car's lane, so
    // it can't be collected instead.
    const Case cases[] = {
        {false, {3, 1, -19}, true},
        {false, {3, 1, -21}, false},
        {true, {-3, 1, 40}, true},
        {true, {-3, -5.5f, 40}, false},
    };
    for (const Case& c : cases) {
        Road f;
        road::MapController& m = f.map();
        road::ObjectPool* pool = c.gem ? m.sapphireGemPool : m.coinsPool;
        platform::SceneObject& pickup = f.Place(pool, glm::vec3(0, 0, f.carZ()) + c.offset);
        f.Frames(2);
        EXPECT_EQ(pickup.activeSelf(), c.stays) << c.offset.y << " " << c.offset.z;
        if (!c.stays) {
            // Being inactive isn't enough: the pickup must also hang under its pool's object
            // again.
            EXPECT_EQ(pickup.parent(), &pool->object());
        }
    }
}

TEST(Collectable, CollectedCoinRidesWithTheCarThenGoesBackToItsPool) {
    Road f(1000, 20);
    road::ObjectPool* pool = f.map().coinsPool;
    // At speed 20 a gap of 6 closes in about 0.3 seconds, well inside the two-second limit.
    platform::SceneObject& coin = f.Place(pool, {0, 1, f.carZ() + 6});
    // The change of parent is the sign of collection: the coin becomes a child of the player's
    // object and is carried along by it.
    ASSERT_TRUE(f.RunUntil([&] { return coin.parent() == &f.player().object(); }, 2.0));
    EXPECT_EQ(f.game().coinsCollected, 1);
    // The offset from the car, not the coin's position, must hold while the car drives on. Height
    // is not compared.
    const glm::vec3 offset = coin.transform.position() - f.player().transform().position();
    f.Frames(3);
    const glm::vec3 later = coin.transform.position() - f.player().transform().position();
    EXPECT_NEAR(later.z, offset.z, 1e-3f);
    EXPECT_NEAR(later.x, offset.x, 1e-3f);
    ASSERT_TRUE(f.RunUntil([&] { return !coin.activeSelf(); }, 2.0));
    EXPECT_EQ(coin.parent(), &pool->object());
    // Reused, it waits on the road again with its animation undone.
    auto* reused = pool->GetResetedObject();
    // Getting the same object back shows that the pool reuses the returned coin, so the checks
    // below really look at a used one.
    EXPECT_EQ(reused, &coin);
    auto* collectable = coin.GetInChildren<road::Collectable>();
    EXPECT_FALSE(collectable->collected);
    EXPECT_FALSE(collectable->animator->GetBool("collected"));
}

TEST(EnemyBehaviour, WhooshesOnceWhenOvertakenFasterThan80) {
    struct Case {
        float speed;
        bool whoosh;
    };
    // The limit itself doesn't count as fast: 80.0 stays silent and 80.1 sounds.
    for (const Case c : {Case{80.0f, false}, Case{80.1f, true}}) {
        Road f(1000, c.speed);
        // Half a unit behind the car counts as overtaken at once, and the side lane avoids a
        // crash.
        platform::SceneObject& traffic = f.Place(f.map().enemiesPool, {3, 0, f.carZ() - 0.5f});
        auto* enemy = traffic.GetInChildren<road::EnemyBehaviour>();
        f.Frames(2);
        EXPECT_EQ(enemy->passedByPlayer, c.whoosh) << c.speed;
        EXPECT_EQ(f.Whooshes(), c.whoosh ? 1 : 0) << c.speed;
    }
}

TEST(EnemyBehaviour, AnOvertakenCarWhooshesFromWhereItStandsInItsLane) {
    for (const float lane : {-3.0f, 0.0f, 3.0f}) {
        SCOPED_TRACE(lane);
        Road f(1000, 90);
        platform::SceneObject& traffic = f.Place(f.map().enemiesPool, {lane, 0, f.carZ() - 0.5f});
        // Read before any frame runs, to compare with the place the sound was given.
        const glm::vec3 stands = traffic.transform.position();
        f.Frames(2);
        ASSERT_EQ(f.Whooshes(), 1);
        const auto* voices =
            platform::MixerOf(f.world()).ChannelOf(*f.global().audioManager->GetSoundSource("Whoosh"));
        ASSERT_NE(voices, nullptr);
        // The sound has a fixed point in the world and follows nothing, so it stays behind as the
        // car drives away.
        const platform::SoundPlacement& place = voices->oneShots.back().place;
        EXPECT_TRUE(place.inWorld);
        EXPECT_EQ(place.follow, nullptr);
        EXPECT_EQ(place.position, stands);
    }
}

TEST(EnemyBehaviour, SlowOvertakeWhooshesOnceTheCarGoesFast) {
    Road f(1000, 70);
    platform::SceneObject& traffic = f.Place(f.map().enemiesPool, {3, 0, f.carZ() - 0.5f});
    auto* enemy = traffic.GetInChildren<road::EnemyBehaviour>();
    // Ten frames at 70 leave the flag unset. Passing slowly doesn't use up the whoosh, so the same
    // traffic can still sound once the speed rises.
    f.Frames(10);
    EXPECT_FALSE(enemy->passedByPlayer);
    f.SetSpeed(90);
    f.Frames(2);
    EXPECT_TRUE(enemy->passedByPlayer);
    // Reset by its pool, the same car whooshes again.
    traffic.SetActive(false);
    f.map().enemiesPool->ResetObject(traffic);
    EXPECT_FALSE(enemy->passedByPlayer);
    // The car has driven on, so the traffic has to be put just behind it again.
    traffic.transform.SetPosition({3, 0, f.carZ() - 0.5f});
    f.Frames(2);
    EXPECT_TRUE(enemy->passedByPlayer);
}

TEST(EnemyBehaviour, TrafficDrivesOnAfterTheCrashUntilItHitsSomething) {
    Road f(1000, 0);
    platform::SceneObject& ahead = f.Place(f.map().enemiesPool, {3, 0, f.carZ() + 30});
    // Nine behind in the wreck's own lane, so this one must run into it, while the one ahead in
    // the side lane has a free road.
    platform::SceneObject& behind = f.Place(f.map().enemiesPool, {0, 0, f.carZ() - 9});
    f.Frames(2);
    const float aheadStart = ahead.transform.position().z;
    EXPECT_FLOAT_EQ(aheadStart, f.carZ() + 30);  // standing still while the car lives
    f.player().Dead();
    f.Seconds(2);
    auto* aheadEnemy = ahead.GetInChildren<road::EnemyBehaviour>();
    auto* behindEnemy = behind.GetInChildren<road::EnemyBehaviour>();
    // Only the ground under it: it keeps going, speed units per physics step.
    EXPECT_TRUE(aheadEnemy->enabled);
    // Two seconds are 100 physics steps of 0.02 seconds, so the distance is 100 times the speed,
    // give or take three steps.
    EXPECT_NEAR(ahead.transform.position().z - aheadStart, aheadEnemy->speed * 100, aheadEnemy->speed * 3);
    // The one behind ran into the wreck and stopped there.
    EXPECT_FALSE(behindEnemy->enabled);
    const float stopped = behind.transform.position().z;
    f.Seconds(1);
    EXPECT_FLOAT_EQ(behind.transform.position().z, stopped);
    EXPECT_LT(stopped, f.carZ());
}

TEST(EnemyPool, ReusedTrafficIsRestoredAndFreshlyTinted) {
    Road f;
    road::ObjectPool* pool = f.map().enemiesPool;
    platform::SceneObject& car = f.Place(pool, {0, 0, f.carZ() + 50});
    platform::SceneObject& body = *car.Child(0);
    // The tint is drawn anew at each reset, so many rounds are needed to test its range and not
    // one lucky colour.
    for (int i = 0; i < 200; ++i) {
        // Knocked about and made dynamic, as after a crash.
        body.Get<platform::PhysicsBody>()->SetKinematic(false);
        body.transform.localPosition = {0.4f, 0.2f, -1};
        body.transform.SetLocalEulerAngles({10, 30, 5});
        car.SetActive(false);
        pool->ResetObject(car);
        ASSERT_TRUE(body.Get<platform::PhysicsBody>()->isKinematic);
        ASSERT_EQ(body.transform.localPosition, glm::vec3(0.0f));
        const glm::quat q = body.transform.rotation();
        // A w of 1 or -1 both mean no rotation, hence the absolute value.
        ASSERT_NEAR(std::abs(q.w), 1.0f, 1e-5f);
        const platform::Color paint = car.GetInChildren<platform::MeshRenderer>()->material(0)->color;
        ASSERT_LE(paint.r, 0.5f);
        ASSERT_GE(paint.g, 0.6f);
        ASSERT_GE(paint.b, 0.6f);
        ASSERT_FLOAT_EQ(paint.a, 1.0f);
    }
}

TEST(ObstaclePool, ReusedConeStandsUprightAtRestAtItsOrigin) {
    Road f;
    road::ObjectPool* pool = f.map().conesPool;
    platform::SceneObject& cone = f.Place(pool, {3, 0, f.carZ() + 60});
    f.Frames(2);
    auto* body = cone.Child(0)->Get<platform::PhysicsBody>();
    body->AddImpulse({2, 8, 30});
    f.Frames(10);
    // Proves that the cone was moving; otherwise finding it at rest after the reset would show
    // nothing.
    ASSERT_GT(glm::length(body->velocity()), 1.0f);
    cone.SetActive(false);
    pool->ResetObject(cone);
    EXPECT_EQ(glm::length(body->velocity()), 0.0f);
    // Unlike traffic, which is restored to kinematic, a cone stays dynamic so that it can be
    // knocked away.
    EXPECT_FALSE(body->isKinematic);
    EXPECT_EQ(cone.Child(0)->transform.localPosition, glm::vec3(0.0f));
    EXPECT_NEAR(std::abs(cone.Child(0)->transform.localRotation.w), 1.0f, 1e-6f);
}
