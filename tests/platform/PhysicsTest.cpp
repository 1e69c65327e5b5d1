/*
 * Steps a small world frame by frame and checks which contacts its physics reports, how bodies
 * move and what overlap queries return. MakeBox assembles an object from an optional body, a
 * collider and a ContactLog, and hands back pointers to all of them. A test then moves transforms
 * or applies impulses, runs frames so the world simulates and calls the logs, and reads counts,
 * positions and velocities afterwards. Changes made between frames show up as contacts only once a
 * frame has run, while the overlap queries are also checked without one. Entries pile up in a log
 * for the whole test, so counts are totals, not per phase.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/TestWorld.h"

using namespace lr::platform;
using lr::test::TestWorld;

namespace {

// Frame counts read as time: 50 frames make one simulated second, and moving something 0.2 units
// per frame drives it at 10 units per second.
constexpr float kStep = 0.02f;  // one frame = exactly one fixed step of the default length

// Holds a copy of the other object's name rather than a pointer to it, so an entry can still be
// counted after that object has been destroyed.
struct Contact {
    bool trigger;
    std::string other;
};

// Records every contact its object receives; optional reactions run inside the callback.
class ContactLog : public Behaviour {
public:
    std::vector<Contact> contacts;
    // The reactions run after the contact is stored, so a contact counts even when its own
    // reaction deactivates or destroys the other object. They are empty unless a test sets them,
    // and calling an empty std::function throws, hence the check before the call.
    std::function<void(BoxCollider&)> onTrigger;
    std::function<void(BoxCollider&)> onCollision;

    void OnTriggerEnter(BoxCollider& other) override {
        contacts.push_back({true, other.object().name});
        if (onTrigger) onTrigger(other);
    }
    void OnCollisionEnter(BoxCollider& other) override {
        contacts.push_back({false, other.object().name});
        if (onCollision) onCollision(other);
    }
    int Triggers(const std::string& name) const { return Count(true, name); }
    int Collisions(const std::string& name) const { return Count(false, name); }
    int Count(bool trigger, const std::string& name) const {
        return static_cast<int>(std::count_if(contacts.begin(), contacts.end(), [&](const Contact& c) {
            return c.trigger == trigger && c.other == name;
        }));
    }
};

enum class Kind { Static, Kinematic, Dynamic };

// The pointers do not own anything. Once the object is destroyed and a frame has run they must not
// be followed, which is why tests that destroy a box look at the other side's log or at a local
// counter.
struct Box {
    SceneObject* object;
    BoxCollider* collider;
    PhysicsBody* body;  // nullptr for a static box
    ContactLog* log;
};

// Sizes are full edge lengths around the centre, so a 1 unit box at y = 0.5 has its underside at
// 0. The kinematic and trigger flags are written straight to the fields because no frame has run
// yet; tests that change them later go through SetKinematic and SetTrigger.
Box MakeBox(World& w, const std::string& name, glm::vec3 position, glm::vec3 size, Kind kind, bool trigger,
            SceneObject* parent = nullptr) {
    SceneObject& o = w.CreateObject(name, parent);
    o.transform.SetPosition(position);
    PhysicsBody* body = nullptr;
    if (kind != Kind::Static) {
        body = &o.Add<PhysicsBody>();
        body->isKinematic = kind == Kind::Kinematic;
    }
    auto& c = o.Add<BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    auto& log = o.Add<ContactLog>();
    return {&o, &c, body, &log};
}

// The slab is 1 high and centred at -0.5, which puts its top at y = 0, and it reaches 20 units
// from the origin along x and z. The tag lets a collision reaction tell the ground from other
// obstacles.
Box MakeGround(World& w) {
    Box g = MakeBox(w, "Ground", {0, -0.5f, 0}, {40, 1, 40}, Kind::Static, false);
    g.object->tag = "Terrain";
    return g;
}

}  // namespace

TEST(PhysicsWorld, FallingBoxLandsWithOneCollisionOnBothSides) {
    TestWorld w;
    Box ground = MakeGround(*w);
    Box box = MakeBox(*w, "Crate", {0, 3, 0}, {1, 1, 1}, Kind::Dynamic, false);

    // The crate's underside starts 2.5 units above the ground, so 0.2 seconds of falling is enough
    // to see movement but not to land. The next 3 seconds cover the landing and a long rest,
    // during which a contact reported per step would push the count far above 1.
    w.Frames(10, kStep);
    EXPECT_LT(box.object->transform.position().y, 3.0f) << "gravity pulls dynamic bodies";
    EXPECT_TRUE(box.log->contacts.empty()) << "nothing touched yet";

    w.Frames(150, kStep);
    EXPECT_EQ(box.log->Collisions("Ground"), 1);
    EXPECT_EQ(ground.log->Collisions("Crate"), 1);
    EXPECT_EQ(box.log->contacts.size(), 1u) << "resting on the ground is one contact, not one per step";
    EXPECT_EQ(ground.log->contacts.size(), 1u);
    EXPECT_NEAR(box.object->transform.position().y, 0.5f, 0.05f) << "the box rests on top of the ground";
    EXPECT_NEAR(ground.object->transform.position().y, -0.5f, 1e-6f) << "static colliders are never moved";
}

// A kinematic trigger (the car) driven forward into a box that sits still, moved either by
// its own transform or by a parent (the car's wrapper), against a static or a kinematic box.
struct DriveCase {
    const char* name;
    bool moveParent;
    Kind target;
};
// Test lists and failures show the case by name, not as the bytes of the record.
void PrintTo(const DriveCase& c, std::ostream* os) {
    *os << c.name;
}

class KinematicTriggerDrive : public ::testing::TestWithParam<DriveCase> {};

TEST_P(KinematicTriggerDrive, EntersOnceOnEachSideAndAgainAfterLeaving) {
    const DriveCase& tc = GetParam();
    TestWorld w;
    SceneObject& wrapper = w->CreateObject("Wrapper");
    Box car = MakeBox(*w, "Car", {0, 0.5f, 0}, {1, 1, 2}, Kind::Kinematic, true, &wrapper);
    // A static coin is solid and a kinematic one is a trigger, yet both must give trigger
    // contacts: one trigger in the pair is enough, here the car.
    Box coin = MakeBox(*w, "Coin", {0, 0.5f, 5}, {1, 1, 1}, tc.target, tc.target == Kind::Kinematic);
    Transform& mover = tc.moveParent ? wrapper.transform : car.object->transform;
    // Only z is replaced, so the same lambda works for the wrapper and for the car itself,
    // whatever height each of them has. One frame follows each move, so that placement is
    // simulated before the next one.
    auto driveTo = [&](float z) {
        glm::vec3 p = mover.position();
        p.z = z;
        mover.SetPosition(p);
        w.Frames(1, kStep);
    };

    for (float z = 0; z <= 2.0f; z += 0.5f) driveTo(z);
    EXPECT_TRUE(car.log->contacts.empty()) << "still 1.5 units short of the coin";

    driveTo(3.6f);  // the car's front edge at 4.6 passes the coin's back edge at 4.5
    EXPECT_EQ(car.log->Triggers("Coin"), 1);
    EXPECT_EQ(coin.log->Triggers("Car"), 1);

    // At z = 6 the car spans 5 to 7 and the coin 4.5 to 5.5, so the overlap is unbroken and
    // neither log may grow.
    for (float z = 3.8f; z <= 6.0f; z += 0.2f) driveTo(z);  // stays overlapping throughout
    EXPECT_EQ(car.log->contacts.size(), 1u);
    EXPECT_EQ(coin.log->contacts.size(), 1u);

    // At z = 9 the car's rear is at 8, well past the coin's far edge at 5.5. The frames spent
    // apart end the contact; without them the return to z = 5 would continue the old one and add
    // no second entry.
    driveTo(9.0f);  // clear of the coin
    driveTo(9.5f);
    driveTo(5.0f);  // back onto it
    EXPECT_EQ(car.log->Triggers("Coin"), 2);
    EXPECT_EQ(coin.log->Triggers("Car"), 2);
    EXPECT_EQ(car.log->Collisions("Coin"), 0) << "a trigger never makes a collision";
}

INSTANTIATE_TEST_SUITE_P(Physics, KinematicTriggerDrive,
                         ::testing::Values(DriveCase{"OwnTransformIntoStatic", false, Kind::Static},
                                           DriveCase{"ParentIntoStatic", true, Kind::Static},
                                           DriveCase{"OwnTransformIntoKinematic", false, Kind::Kinematic},
                                           DriveCase{"ParentIntoKinematic", true, Kind::Kinematic}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsWorld, KinematicTurnedDynamicKeepsItsPoseAndTakesImpulses) {
    TestWorld w;
    MakeGround(*w);
    Box car = MakeBox(*w, "Car", {0, 0.5f, 0}, {1, 1, 2}, Kind::Kinematic, true);
    w.Frames(5, kStep);
    // The ground ends at z = 20, so the car's centre is above its edge and the later slide leaves
    // it. The checks after the slide therefore look at z and x only.
    car.object->transform.SetPosition({3, 0.5f, 20});  // where the car has driven to
    w.Frames(5, kStep);
    EXPECT_EQ(car.object->transform.position(), glm::vec3(3, 0.5f, 20))
        << "kinematic bodies stay where code puts them";

    // This impulse must be dropped, not saved up: after the switch to dynamic an equal impulse has
    // to give a speed of 10, where a stored one would make it 20.
    car.body->AddImpulse({0, 0, 10});
    EXPECT_EQ(car.body->velocity(), glm::vec3(0)) << "impulses do not move kinematic bodies";

    car.body->SetKinematic(false);
    car.collider->SetTrigger(false);
    EXPECT_EQ(car.object->transform.position(), glm::vec3(3, 0.5f, 20)) << "switching keeps the current pose";
    car.body->AddImpulse({0, 0, 10});
    EXPECT_NEAR(car.body->velocity().z, 10.0f, 1e-4f) << "mass 1: the impulse is the velocity change";

    // One step at 10 units per second covers 0.2 units, giving 20.2. With the 24 frames below,
    // half a second passes, which would reach z = 25 without any slowing; the bound of 23 leaves
    // room for friction.
    w.Frames(1, kStep);
    EXPECT_NEAR(car.object->transform.position().z, 20.2f, 0.02f);
    w.Frames(24, kStep);
    EXPECT_GT(car.object->transform.position().z, 23.0f) << "the wreck slides on along the road";
    EXPECT_NEAR(car.object->transform.position().x, 3.0f, 0.1f);
}

TEST(PhysicsWorld, TriggersPushNothingUntilTurnedSolid) {
    TestWorld w;
    // The floor is 0.5 thick and centred at 0, so its top is at 0.25 and a crate resting on it has
    // its centre at 0.75.
    Box floor = MakeBox(*w, "Floor", {0, 0, 0}, {10, 0.5f, 10}, Kind::Static, true);
    Box crate = MakeBox(*w, "Crate", {0, 2, 0}, {1, 1, 1}, Kind::Dynamic, false);
    w.Frames(60, kStep);
    EXPECT_LT(crate.object->transform.position().y, -2.0f) << "fell straight through the trigger";
    EXPECT_EQ(crate.log->Triggers("Floor"), 1);
    EXPECT_EQ(floor.log->Triggers("Crate"), 1);

    floor.collider->SetTrigger(false);
    crate.object->transform.SetPosition({0, 2, 0});
    // The crate has been falling for 1.2 seconds. Moving it does not by itself say what becomes of
    // that speed, so it is cleared to make the second drop start from rest.
    crate.body->SetVelocity({0, 0, 0});
    w.Frames(100, kStep);
    EXPECT_NEAR(crate.object->transform.position().y, 0.75f, 0.05f) << "rests on the now solid floor";
    EXPECT_EQ(crate.log->Collisions("Floor"), 1);
    EXPECT_EQ(floor.log->Collisions("Crate"), 1);
    // Still the one entry from the first fall: landing on the solid floor is logged as a collision
    // and adds no trigger contact.
    EXPECT_EQ(crate.log->Triggers("Floor"), 1);
}

// The crash: inside the car's trigger contact, the car and the traffic it met turn solid and
// dynamic, and the car gets an impulse. Both then report the collision they are in, once.
TEST(PhysicsWorld, CrashInsideTriggerCallbackTurnsTheOverlapIntoOneCollision) {
    TestWorld w;
    MakeGround(*w);
    // At y = 0.55 the undersides hang 0.05 above the ground, so neither car touches it while
    // kinematic. The car's single ground collision can then come only from dropping that last bit
    // after it turns dynamic.
    Box car = MakeBox(*w, "Car", {0, 0.55f, 0}, {1, 1, 2}, Kind::Kinematic, true);
    Box traffic = MakeBox(*w, "Traffic", {0, 0.55f, 3}, {1, 1, 2}, Kind::Kinematic, true);
    car.log->onTrigger = [&](BoxCollider& other) {
        if (other.object().name != "Traffic") return;
        // The car must turn dynamic before AddImpulse, since impulses are ignored on kinematic
        // bodies. Turning both colliders solid while they overlap is what makes the same pair
        // report a collision after its trigger contact.
        car.body->SetKinematic(false);
        car.collider->SetTrigger(false);
        other.SetTrigger(false);
        other.attachedBody()->SetKinematic(false);
        car.body->AddImpulse({0, 0, 5});
    };
    // The traffic's rear is at z = 2 and the car's front is 1 ahead of its centre. The third move
    // puts that front at 1.9, just short, and the fourth at 2.2, so the crash happens in the last
    // frame of this loop.
    for (int i = 1; i <= 4; ++i) {
        car.object->transform.SetPosition({0, 0.55f, 0.3f * static_cast<float>(i)});
        w.Frames(1, kStep);
    }
    ASSERT_EQ(car.log->Triggers("Traffic"), 1);
    EXPECT_FALSE(car.body->isKinematic);

    w.Frames(60, kStep);
    EXPECT_EQ(car.log->Collisions("Traffic"), 1);
    EXPECT_EQ(traffic.log->Collisions("Car"), 1);
    EXPECT_EQ(traffic.log->Triggers("Car"), 1) << "the trigger contact itself reached both sides";
    EXPECT_GT(traffic.object->transform.position().z, 3.1f) << "the wreck shoved the traffic car";
    EXPECT_EQ(car.log->Collisions("Ground"), 1) << "dynamic now, the car settles on the ground";
}

// A coin taken out of the simulation, in the ways the game does it, is not met by the car.
struct GoneCase {
    const char* name;
    std::function<void(Box& coin, SceneObject& holder)> remove;
};
void PrintTo(const GoneCase& c, std::ostream* os) {
    *os << c.name;
}

class RemovedCollider : public ::testing::TestWithParam<GoneCase> {};

TEST_P(RemovedCollider, RaisesNothing) {
    TestWorld w;
    SceneObject& holder = w->CreateObject("Pool");
    Box coin = MakeBox(*w, "Coin", {0, 0.5f, 5}, {1, 1, 1}, Kind::Static, true, &holder);
    Box car = MakeBox(*w, "Car", {0, 0.5f, 0}, {1, 1, 2}, Kind::Kinematic, true);
    // The coin takes part in the simulation for two frames before it is removed, so the cases test
    // taking out a collider that is already known there, not one that was never added.
    w.Frames(2, kStep);
    GetParam().remove(coin, holder);
    w.Frames(1, kStep);
    // The car is 2 long and moves 0.5 at a time, so it cannot jump over the place where the coin
    // was: positions from 4 to 6 all overlap it. Only the car's log is read afterwards, as the
    // destroyed coin's log is gone.
    for (float z = 0; z <= 8.0f; z += 0.5f) {
        car.object->transform.SetPosition({0, 0.5f, z});
        w.Frames(1, kStep);
    }
    EXPECT_TRUE(car.log->contacts.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Physics, RemovedCollider,
    ::testing::Values(GoneCase{"Deactivated", [](Box& c, SceneObject&) { c.object->SetActive(false); }},
                      GoneCase{"ParentDeactivated", [](Box&, SceneObject& h) { h.SetActive(false); }},
                      GoneCase{"ColliderDisabled", [](Box& c, SceneObject&) { c.collider->enabled = false; }},
                      GoneCase{"Destroyed", [](Box& c, SceneObject&) { c.object->Destroy(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsWorld, ReactivatedColliderInsideATriggerEntersAgain) {
    TestWorld w;
    Box coin = MakeBox(*w, "Coin", {0, 0.5f, 0}, {1, 1, 1}, Kind::Static, true);
    Box car = MakeBox(*w, "Car", {0, 0.5f, 0}, {1, 1, 2}, Kind::Kinematic, true);
    w.Frames(3, kStep);
    ASSERT_EQ(car.log->Triggers("Coin"), 1);
    auto& physics = *w->GetSystem<PhysicsWorld>();
    // Counts are compared with this baseline, so the test does not depend on how many colliders
    // the world holds in total.
    const std::size_t simulated = physics.SimulatedCount();

    coin.object->SetActive(false);
    w.Frames(3, kStep);
    EXPECT_EQ(physics.SimulatedCount(), simulated - 1);
    coin.object->SetActive(true);  // taken from the pool right where the car is
    w.Frames(3, kStep);
    EXPECT_EQ(physics.SimulatedCount(), simulated);
    // Neither object has moved, so the second entry on both sides comes purely from the coin
    // leaving the simulation and returning to it.
    EXPECT_EQ(car.log->Triggers("Coin"), 2);
    EXPECT_EQ(coin.log->Triggers("Car"), 2);
}

// The car's callback deactivates the coin it touches (the pickup going back to its pool), and
// another the same step: the coin's own behaviours are skipped, the other contacts go on.
TEST(PhysicsWorld, CallbackDeactivatingObjectsIsSafe) {
    TestWorld w;
    Box car = MakeBox(*w, "Car", {0, 0.5f, 0}, {1, 1, 2}, Kind::Kinematic, true);
    Box first = MakeBox(*w, "First", {0, 0.5f, 4}, {1, 1, 1}, Kind::Static, true);
    Box second = MakeBox(*w, "Second", {0.2f, 0.5f, 4}, {1, 1, 1}, Kind::Static, true);
    Box third = MakeBox(*w, "Third", {-0.2f, 0.5f, 4}, {1, 1, 1}, Kind::Static, true);
    car.log->onTrigger = [&](BoxCollider& other) {
        if (other.object().name == "First") {
            other.object().SetActive(false);
            second.object->SetActive(false);
        }
        if (other.object().name == "Third") other.object().Destroy();
    };
    int thirdHeard = 0;  // its log goes with it at the end of the frame
    third.log->onTrigger = [&](BoxCollider& other) { thirdHeard += other.object().name == "Car"; };
    // The car's front jumps from 1 to 4 while all three coins start at z = 3.5, and their small x
    // offsets keep them within its width. All three contacts thus begin in the same step, which
    // lets a callback for one affect another still waiting. The result expected for Second relies
    // on First being reported before it.
    car.object->transform.SetPosition({0, 0.5f, 3});
    w.Frames(1, kStep);

    EXPECT_EQ(car.log->Triggers("First"), 1);
    EXPECT_EQ(car.log->Triggers("Second"), 0) << "switched off before its turn";
    EXPECT_EQ(car.log->Triggers("Third"), 1);
    // First is switched off inside the car's callback, which runs before First's own side is told,
    // so First records nothing although the car has logged the contact.
    EXPECT_TRUE(first.log->contacts.empty()) << "inactive objects get no callbacks";
    EXPECT_TRUE(second.log->contacts.empty());
    EXPECT_EQ(thirdHeard, 1) << "a pending destroy still hears this step's contact";

    w.Frames(5, kStep);
    EXPECT_EQ(w->Find("Third"), nullptr);
    // Just First and Third: the car stays where it is for five more frames, and neither the
    // switched off coins nor the destroyed one adds anything.
    EXPECT_EQ(car.log->contacts.size(), 2u);
}

TEST(PhysicsWorld, DynamicBodyMovedByItsParentCarriesOnFromThere) {
    TestWorld w;
    MakeGround(*w);
    SceneObject& root = w->CreateObject("TrafficRoot");
    Box traffic = MakeBox(*w, "Traffic", {0, 0.5f, 0}, {1, 1, 2}, Kind::Dynamic, false, &root);
    Box wall = MakeBox(*w, "Wall", {0, 1, 10}, {6, 2, 1}, Kind::Static, false);
    w.Frames(20, kStep);
    ASSERT_EQ(traffic.log->Collisions("Ground"), 1);

    // Driving on after the crash: the root moves along, the body follows it each step.
    bool stopped = false;
    // The reaction is attached after the ground contact has been logged, and the tag check also
    // keeps any later touch of the ground from ending the drive. The untagged wall is what sets
    // the flag.
    traffic.log->onCollision = [&](BoxCollider& other) {
        if (other.object().tag != "Terrain") stopped = true;
    };
    // The gap from the front at z = 1 to the wall's face at 9.5 is 8.5 units, about 43 moves of
    // 0.2. The limit of 100 ends the loop if the wall is never reported, and the check on the flag
    // then fails.
    for (int i = 0; i < 100 && !stopped; ++i) {
        root.transform.Translate({0, 0, 0.2f});
        w.Frames(1, kStep);
    }
    EXPECT_TRUE(stopped);
    EXPECT_EQ(traffic.log->Collisions("Wall"), 1);
    EXPECT_EQ(wall.log->Collisions("Traffic"), 1);
    EXPECT_EQ(traffic.log->Collisions("Ground"), 1) << "sliding along the ground is still the same contact";
    EXPECT_GT(traffic.object->transform.position().z, 7.5f);
    EXPECT_NEAR(traffic.object->transform.position().y, 0.5f, 0.1f);
}

// A kinematic box driven into a crate shoves it along at its own speed; the same box placed
// next to a crate in one jump (a pooled car reused far ahead) only nudges it apart.
TEST(PhysicsWorld, KinematicBodiesPushAtTheSpeedTheyDriveNotTheSpeedTheyArePlaced) {
    TestWorld w;
    // This test needs its own road: it reaches z = 100, whereas MakeGround's slab ends at 20 and
    // would leave Far, at z = 40, with nothing below it.
    MakeBox(*w, "Road", {0, -0.5f, 0}, {40, 1, 200}, Kind::Static, false);
    Box pusher = MakeBox(*w, "Pusher", {0, 0.5f, 0}, {1, 1, 2}, Kind::Kinematic, false);
    Box ahead = MakeBox(*w, "Ahead", {0, 0.5f, 3}, {1, 1, 1}, Kind::Dynamic, false);
    Box far = MakeBox(*w, "Far", {-8, 0.5f, 40}, {1, 1, 1}, Kind::Dynamic, false);
    w.Frames(20, kStep);

    float fastest = 0;
    for (int i = 1; i <= 20; ++i) {
        pusher.object->transform.SetPosition({0, 0.5f, 0.2f * static_cast<float>(i)});  // 10 units/s
        w.Frames(1, kStep);
        // The peak is kept because the crate's speed can change between pushes. The pusher's front
        // meets the crate's rear, at 2.5, on the eighth move, and the bounds of 8 and 25 bracket
        // its driving speed of 10.
        fastest = std::max(fastest, ahead.body->velocity().z);
    }
    EXPECT_GT(fastest, 8.0f);
    EXPECT_LT(fastest, 25.0f);
    EXPECT_GT(ahead.object->transform.position().z, 5.0f);

    // The jump is about 35.5 units within one step. Read as motion it would be a speed of over
    // 1,700 units per second, and Far would be flung away; it may only be eased out of the 0.1
    // overlap.
    pusher.object->transform.SetPosition({-8, 0.5f, 38.6f});  // its front 0.1 into Far
    w.Frames(30, kStep);
    EXPECT_LT(glm::length(far.body->velocity()), 5.0f);
    EXPECT_LT(std::fabs(far.object->transform.position().z - 40.0f), 2.0f);
}

// A cone from a template, knocked flying, goes back to its pool and is reused: it comes back
// at rest where it is placed, and a destroyed clone leaves nothing behind in the simulation.
TEST(PhysicsWorld, PooledConeComesBackAtRest) {
    TestWorld w;
    MakeGround(*w);
    const ObjectTemplate coneTemplate{"Cone", [](SceneObject& root) {
                                          root.tag = "Obstacle";
                                          root.Add<PhysicsBody>().mass = 0.5f;
                                          root.Add<BoxCollider>().size = {0.5f, 1, 0.5f};
                                      }};
    SceneObject* cone = w->Clone(coneTemplate, {0, 0.5f, 0}, glm::quat(1, 0, 0, 0));
    auto* body = cone->Get<PhysicsBody>();
    w.Frames(5, kStep);
    body->AddImpulse({1, 2, 4});
    EXPECT_NEAR(body->velocity().z, 8.0f, 1e-3f) << "half a kilogram: twice the impulse";
    w.Frames(5, kStep);
    EXPECT_GT(cone->transform.position().z, 0.5f);

    // The cone is moved and turned upright while inactive, then switched on. Nothing here clears
    // its velocity, so the checks show that reactivation does: at its old 8 units per second it
    // would slide well past z = 10 in the 0.6 seconds that follow, far outside the 0.05 tolerance.
    cone->SetActive(false);
    cone->transform.SetPosition({3, 0.5f, 10});
    cone->transform.SetRotation(glm::quat(1, 0, 0, 0));
    w.Frames(2, kStep);
    cone->SetActive(true);
    w.Frames(30, kStep);
    EXPECT_LT(glm::length(body->velocity()), 0.1f);
    EXPECT_NEAR(cone->transform.position().z, 10.0f, 0.05f);
    EXPECT_NEAR(cone->transform.position().y, 0.5f, 0.05f);

    auto& physics = *w->GetSystem<PhysicsWorld>();
    const std::size_t before = physics.SimulatedCount();
    cone->Destroy();
    w.Frames(2, kStep);
    EXPECT_EQ(physics.SimulatedCount(), before - 1);
}

TEST(PhysicsWorld, SizeAndScaleShapeTheBox) {
    TestWorld w;
    Box car = MakeBox(*w, "Car", {0, 0.5f, 0}, {1, 1, 1}, Kind::Kinematic, true);
    Box coin = MakeBox(*w, "Coin", {0, 0.5f, 3}, {1, 1, 1}, Kind::Static, true);
    w.Frames(2, kStep);
    ASSERT_TRUE(car.log->contacts.empty());

    // The coin's back edge is at z = 2.5.
    car.collider->SetSize({1, 1, 4.8f});  // reaches z = 2.4
    w.Frames(2, kStep);
    EXPECT_TRUE(car.log->contacts.empty());
    car.collider->SetSize({1, 1, 5.2f});  // reaches z = 2.6
    w.Frames(2, kStep);
    EXPECT_EQ(car.log->Triggers("Coin"), 1);

    // Shrinking the car and running frames ends the contact, so that the scale changes below can
    // produce a new entry instead of prolonging this one.
    car.collider->SetSize({1, 1, 1});
    w.Frames(2, kStep);
    // Scales count on both sides: the coin now starts at z = 2.
    coin.object->transform.localScale = {1, 1, 2};
    car.object->transform.localScale = {1, 1, 3.6f};  // reaches z = 1.8
    w.Frames(2, kStep);
    EXPECT_EQ(car.log->Triggers("Coin"), 1);
    // A coin of its unscaled size would start at 2.5, out of reach of 2.2, so this contact happens
    // only if the coin's own scale is applied as well as the car's.
    car.object->transform.localScale = {1, 1, 4.4f};  // reaches z = 2.2
    w.Frames(2, kStep);
    EXPECT_EQ(car.log->Triggers("Coin"), 2);
}

TEST(PhysicsWorld, OverlapQueriesUseCurrentPlacement) {
    TestWorld w;
    MakeBox(*w, "Near", {1, 0, 0}, {1, 1, 1}, Kind::Static, false);
    Box rotated = MakeBox(*w, "Rotated", {0, 0, 4}, {4, 1, 1}, Kind::Static, false);
    rotated.object->transform.SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    MakeBox(*w, "Trigger", {-2, 0, 0}, {1, 1, 1}, Kind::Static, true);
    // Hidden sits at the origin, inside several of the query shapes below, so it would turn up in
    // their results if inactive objects were not left out.
    Box hidden = MakeBox(*w, "Hidden", {0, 0, 0}, {1, 1, 1}, Kind::Static, false);
    hidden.object->SetActive(false);
    w.Frames(1, kStep);
    auto& physics = *w->GetSystem<PhysicsWorld>();
    // The names keep the order of the query result and are compared element by element, so the
    // expected lists also fix the order: Near, which is created first, comes before Trigger.
    auto names = [](const std::vector<BoxCollider*>& cs) {
        std::vector<std::string> out;
        for (auto* c : cs) out.push_back(c->object().name);
        return out;
    };
    using V = std::vector<std::string>;

    struct SphereCase {
        glm::vec3 c;
        float r;
        bool triggers;
        V expected;
    } spheres[] = {
        {{0, 0, 0}, 0.6f, true, {"Near"}},
        {{0, 0, 0}, 1.6f, true, {"Near", "Trigger"}},
        {{0, 0, 0}, 1.6f, false, {"Near"}},
        {{0, 0, 2.2f}, 0.3f, true, {"Rotated"}},  // long along z once turned
        {{1.7f, 0, 4}, 0.3f, true, {}},           // and thin along x
    };
    // Turned by 90 degrees, Rotated spans z from 2 to 6 and x from -0.5 to 0.5. Unturned it would
    // span z from 3.5 and x up to 2, so the last two spheres would give the opposite results.
    for (const auto& s : spheres) {
        std::vector<BoxCollider*> hits;
        physics.OverlapSphere(s.c, s.r, hits, s.triggers);
        EXPECT_EQ(names(hits), s.expected) << "sphere r=" << s.r << " at z=" << s.c.z;
    }

    struct BoxCase {
        glm::vec3 c, h;
        float yawDegrees;
        V expected;
    } boxes[] = {
        {{0, 0, 2}, {0.2f, 0.2f, 0.2f}, 0, {"Rotated"}},
        {{1.9f, 0, 1.2f}, {0.2f, 0.2f, 1.0f}, 0, {}},
        {{1.9f, 0, 1.2f}, {0.2f, 0.2f, 1.0f}, 45, {"Near"}},  // turned, a corner reaches Near
        {{-0.5f, 0, 0}, {1.2f, 0.1f, 0.1f}, 0, {"Near", "Trigger"}},
    };
    // The boxes are given by half sizes, unlike the collider's full size. The narrow one at x =
    // 1.9 starts at 1.7 and misses Near, which ends at 1.5; turned by 45 degrees it has a corner
    // at about x = 1.33, z = 0.35, inside Near. No trigger argument is passed, and the last case
    // shows that triggers are then included.
    for (const auto& b : boxes) {
        std::vector<BoxCollider*> hits;
        physics.OverlapBox(b.c, b.h, glm::angleAxis(glm::radians(b.yawDegrees), glm::vec3(0, 1, 0)), hits);
        EXPECT_EQ(names(hits), b.expected) << "box at x=" << b.c.x << " yaw " << b.yawDegrees;
    }

    // The same sphere found Rotated in the loop above. No frame runs between the move and the
    // query, so an answer taken from the last step would still contain it.
    rotated.object->transform.SetPosition({0, 0, 40});
    std::vector<BoxCollider*> hits;
    physics.OverlapSphere({0, 0, 2.2f}, 0.3f, hits);
    EXPECT_TRUE(hits.empty()) << "queries see objects where they are now, not at the last step";
}
