#pragma once

// Bullet stays behind this header: only the physics sources include it.

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/physics/PhysicsWorld.h"

namespace lr::platform {

class BoxCollider;
class PhysicsBody;
class SceneObject;

namespace detail {

// The one conversion between the engine's GLM values and Bullet's (glm::quat is w-first).
inline btVector3 ToBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

enum class Motion : std::uint8_t { Static, Kinematic, Dynamic };

// Where a kinematic body should be this step; Bullet reads it before colliding and derives the
// body's velocity from the move, so kinematic bodies push dynamic ones properly.
struct TargetMotionState final : btMotionState {
    btTransform pose = btTransform::getIdentity();
    void getWorldTransform(btTransform& out) const override { out = pose; }
    void setWorldTransform(const btTransform& in) override { pose = in; }
};

// What a collider wants from the simulation, compared each step with what Bullet holds.
struct Shape {
    Motion motion = Motion::Static;
    bool trigger = false;
    bool gravity = false;
    float mass = 0.0f;
    glm::vec3 halfExtents{0.0f};

    bool operator==(const Shape&) const = default;
};

struct ColliderEntry {
    BoxCollider* collider = nullptr;
    PhysicsBody* body = nullptr;  // the body on the collider's object, if any
    std::uint32_t id = 0;         // creation order: the stable order of contacts and queries
    bool inWorld = false;
    Shape applied;
    std::unique_ptr<btBoxShape> box;
    glm::vec3 boxHalfExtents{0.0f};  // what box was built with
    TargetMotionState motionState;
    std::unique_ptr<btRigidBody> rigid;
    // The object's pose as the simulation last left it; anything else means code moved it.
    glm::vec3 writtenPosition{0.0f};
    glm::quat writtenRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Static against static never meets; solids meet only when one of them is dynamic; triggers
// meet anything that moves (kinematic against static included, which Bullet's default filter
// would drop).
bool Interacts(const ColliderEntry& a, const ColliderEntry& b);

struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// The solver's scratch arrays keep their size from step to step; Reserve sets them up for as
// many bodies as the world holds, so the first crowded moment of a run allocates nothing.
struct Solver final : btSequentialImpulseConstraintSolver {
    void Reserve(int bodies);
};

// Trigger pairs only need to know whether the boxes overlap, which an exact box test answers
// far cheaper than Bullet's contact generation; solid pairs go through Bullet as usual.
struct Dispatcher final : btCollisionDispatcher {
    explicit Dispatcher(btCollisionConfiguration* configuration);
    void ReserveManifolds(int count) { m_manifoldsPtr.reserve(count); }
    std::vector<std::uint64_t>* triggerOverlaps = nullptr;  // pair keys found this step
};

}  // namespace detail

struct PhysicsWorld::Impl {
    enum class Contact : std::uint8_t { Trigger, Collision };
    struct Event {
        std::uint32_t a, b;  // a < b
        Contact kind;
    };

    // Bullet's pools start at 4096 manifolds and contact algorithms, about 4.5 MiB written
    // through when the world is made. A ten-minute run never has more than about 60 manifolds
    // and 90 touching pairs at once; 512 leaves room for a pile-up, and past it Bullet takes
    // the memory from the heap rather than failing.
    static btDefaultCollisionConstructionInfo PoolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 512;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
        return info;
    }
    btDefaultCollisionConfiguration configuration{PoolSizes()};
    detail::Dispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    detail::Solver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};
    detail::PairFilter filter;
    PhysicsWorld* owner = nullptr;

    // Creation order. Owned here (deleted by Unregister and the destructor): plain pointers
    // move as one block when a scene's colliders leave from the middle.
    std::vector<detail::ColliderEntry*> entries;
    std::unordered_map<std::uint32_t, detail::ColliderEntry*> byId;
    std::vector<PhysicsBody*> bodies;
    // Pairs touching after the last step, sorted by PairKey, with the kind of contact they make.
    // Flat and reused, so the per-step bookkeeping allocates nothing once warm.
    using ContactList = std::vector<std::pair<std::uint64_t, Contact>>;
    ContactList touching;
    ContactList touchingNow;  // scratch of CollectContacts
    std::vector<std::uint64_t> triggerOverlaps;
    std::vector<Event> events;
    std::vector<Event> delivering;  // scratch of Deliver
    static const Contact* FindContact(const ContactList& list, std::uint64_t key);
    std::uint32_t nextId = 1;
    std::uint64_t steps = 0;
    // How many colliders the scratch storage and Bullet's blocks were last set up for.
    std::size_t preparedFor = 0;
    std::vector<void*> stockBlocks;  // scratch of Prepare

    Impl();
    ~Impl();

    static std::uint64_t PairKey(std::uint32_t a, std::uint32_t b);

    void Register(BoxCollider& c);
    void Unregister(BoxCollider& c);
    void RegisterBody(PhysicsBody& b);
    void UnregisterBody(PhysicsBody& b);

    // Brings one collider's membership, kind and shape in line with its fields.
    void Reconcile(detail::ColliderEntry& e);
    void ReconcileAll();
    void Leave(detail::ColliderEntry& e);
    void Join(detail::ColliderEntry& e, const detail::Shape& want);
    // Gives the entry its box and rigid body of the wanted size (kept from then on).
    void MakeBody(detail::ColliderEntry& e, const detail::Shape& want);
    // Room for every registered collider to be in the world and touching at once; see the .cpp.
    void Prepare();
    void SyncPose(detail::ColliderEntry& e);
    // Puts the body where its object is now (a teleport: velocities are kept).
    void PlaceAtObject(detail::ColliderEntry& e);
    void WriteBack(detail::ColliderEntry& e);
    void CollectContacts();
    void Deliver();

    detail::ColliderEntry* Find(std::uint32_t id) const;
    static bool Live(const detail::ColliderEntry& e);
    static detail::Shape Wanted(const detail::ColliderEntry& e);
    static btTransform BodyPose(const BoxCollider& c);
};

}  // namespace lr::platform
