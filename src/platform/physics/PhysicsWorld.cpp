#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/core/BlockHeap.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsImpl.h"

namespace lr::platform {

namespace {

using detail::ToBt;
using detail::ToGlm;

// Bullet misbehaves with degenerate boxes; a millimetre is thinner than anything the game uses.
constexpr float kMinHalfExtent = 0.0005f;
// A pair begins to touch when its deepest point reaches this distance; it stays touching while
// Bullet keeps any contact point for it, so a box resting on the ground does not flicker.
constexpr float kTouchDistance = 0.0f;
// Moves of a dynamic object's transform smaller than this are taken as float noise, not code.
constexpr float kTeleportEpsilon = 1e-5f;
// A kinematic body moving further than this in one step is placed, not driven (1000 units/s).
constexpr float kTeleportDistance = 20.0f;

bool SamePose(const glm::vec3& p0, const glm::quat& r0, const glm::vec3& p1, const glm::quat& r1) {
    const glm::vec3 d = p0 - p1;
    if (std::fabs(d.x) > kTeleportEpsilon || std::fabs(d.y) > kTeleportEpsilon ||
        std::fabs(d.z) > kTeleportEpsilon)
        return false;
    return std::fabs(glm::dot(r0, r1)) > 1.0f - 1e-6f;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
namespace detail {

Dispatcher::Dispatcher(btCollisionConfiguration* configuration) : btCollisionDispatcher(configuration) {}

void Solver::Reserve(int bodies) {
    // A body of each collider and the world's fixed one; a contact on each, with its friction.
    m_tmpSolverBodyPool.reserve(bodies + 1);
    m_tmpSolverContactConstraintPool.reserve(bodies);
    m_tmpSolverContactFrictionConstraintPool.reserve(bodies);
    m_orderTmpConstraintPool.reserve(bodies);
    m_orderFrictionConstraintPool.reserve(bodies);
}

bool Interacts(const ColliderEntry& a, const ColliderEntry& b) {
    if (&a.collider->object() == &b.collider->object()) return false;
    if (a.applied.motion == Motion::Static && b.applied.motion == Motion::Static) return false;
    if (a.applied.trigger || b.applied.trigger) return true;
    return a.applied.motion == Motion::Dynamic || b.applied.motion == Motion::Dynamic;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const auto* a = o0 ? static_cast<const ColliderEntry*>(o0->getUserPointer()) : nullptr;
    const auto* b = o1 ? static_cast<const ColliderEntry*>(o1->getUserPointer()) : nullptr;
    if (!a || !b) return false;
    return Interacts(*a, *b);
}

}  // namespace detail

namespace {

struct Obb {
    glm::vec3 c;
    glm::vec3 axis[3];
    glm::vec3 h;
};

Obb MakeObb(const glm::vec3& c, const glm::vec3& h, const glm::quat& q) {
    const glm::mat3 m = glm::mat3_cast(q);
    return {c, {m[0], m[1], m[2]}, h};
}

// Separating-axis test of two oriented boxes (face normals of both and their cross products).
bool Overlaps(const Obb& a, const Obb& b) {
    float r[3][3], absR[3][3];
    constexpr float eps = 1e-6f;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(a.axis[i], b.axis[j]);
            absR[i][j] = std::fabs(r[i][j]) + eps;
        }
    const glm::vec3 d = b.c - a.c;
    const float t[3] = {glm::dot(d, a.axis[0]), glm::dot(d, a.axis[1]), glm::dot(d, a.axis[2])};
    for (int i = 0; i < 3; ++i) {
        const float rb = b.h[0] * absR[i][0] + b.h[1] * absR[i][1] + b.h[2] * absR[i][2];
        if (std::fabs(t[i]) > a.h[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = a.h[0] * absR[0][j] + a.h[1] * absR[1][j] + a.h[2] * absR[2][j];
        const float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(tj) > ra + b.h[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = a.h[i1] * absR[i2][j] + a.h[i2] * absR[i1][j];
            const float rb = b.h[j1] * absR[i][j2] + b.h[j2] * absR[i][j1];
            const float tl = std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
            if (tl > ra + rb) return false;
        }
    }
    return true;
}

// Triggers resting exactly on a face (the car's box on the road) do not count as inside it:
// the boxes must interpenetrate by this much.
constexpr float kTriggerSlop = 1e-4f;

Obb TriggerObb(const btCollisionObject& o) {
    const btTransform& t = o.getWorldTransform();
    const btMatrix3x3& m = t.getBasis();
    const btVector3 h = static_cast<const btBoxShape*>(o.getCollisionShape())->getHalfExtentsWithMargin();
    return {ToGlm(t.getOrigin()),
            {ToGlm(m.getColumn(0)), ToGlm(m.getColumn(1)), ToGlm(m.getColumn(2))},
            glm::max(ToGlm(h) - glm::vec3(0.5f * kTriggerSlop), glm::vec3(0.0f))};
}

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const auto* a = static_cast<const detail::ColliderEntry*>(o0->getUserPointer());
    const auto* b = static_cast<const detail::ColliderEntry*>(o1->getUserPointer());
    if (a && b && (a->applied.trigger || b->applied.trigger)) {
        auto& d = static_cast<detail::Dispatcher&>(dispatcher);
        if (d.triggerOverlaps && Overlaps(TriggerObb(*o0), TriggerObb(*o1)))
            d.triggerOverlaps->push_back(PhysicsWorld::Impl::PairKey(a->id, b->id));
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace

using detail::ColliderEntry;
using detail::Motion;

// ---------------------------------------------------------------------------------------------
PhysicsWorld::Impl::Impl() {
    dynamics.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    dynamics.getPairCache()->setOverlapFilterCallback(&filter);
    dispatcher.setNearCallback(NearCallback);
    dispatcher.triggerOverlaps = &triggerOverlaps;
    // Static colliders follow their objects too (road pieces are recycled), so every AABB is
    // refreshed each step, which is Bullet's default; keep it explicit.
    dynamics.setForceUpdateAllAabbs(true);
}

PhysicsWorld::Impl::~Impl() {
    for (auto& e : entries) {
        if (e->inWorld) dynamics.removeRigidBody(e->rigid.get());
        e->inWorld = false;
        e->collider->physics = nullptr;
        e->collider->entry = nullptr;
    }
    for (PhysicsBody* b : bodies) b->physics = nullptr;
    for (ColliderEntry* e : entries) delete e;
}

std::uint64_t PhysicsWorld::Impl::PairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

ColliderEntry* PhysicsWorld::Impl::Find(std::uint32_t id) const {
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
}

bool PhysicsWorld::Impl::Live(const ColliderEntry& e) {
    return e.collider->isActiveAndEnabled();
}

void PhysicsWorld::Impl::Register(BoxCollider& c) {
    if (c.entry) return;
    auto e = std::make_unique<ColliderEntry>();
    e->collider = &c;
    e->id = nextId++;
    e->body = c.object().Get<PhysicsBody>();
    // The body may not have been created yet (same batch); it must still unhook itself from
    // this entry when it goes.
    if (e->body) RegisterBody(*e->body);
    c.entry = e.get();
    // Bullet's side of it is made now, with the object, rather than when it first joins the
    // simulation in the middle of play.
    MakeBody(*e, Wanted(*e));
    byId[e->id] = e.get();
    entries.push_back(e.release());
    // It joins the simulation at the next step (or query), at the pose its object has by then.
}

void PhysicsWorld::Impl::Unregister(BoxCollider& c) {
    ColliderEntry* e = c.entry;
    if (!e) return;
    Leave(*e);
    byId.erase(e->id);
    c.entry = nullptr;
    // Entries are in creation order, so by id: a scene's teardown is not quadratic.
    const auto it = std::lower_bound(entries.begin(), entries.end(), e->id,
                                     [](const auto& p, std::uint32_t id) { return p->id < id; });
    if (it != entries.end() && *it == e) {
        entries.erase(it);
        delete e;
    }
}

void PhysicsWorld::Impl::RegisterBody(PhysicsBody& b) {
    b.physics = owner;
    if (std::find(bodies.begin(), bodies.end(), &b) == bodies.end()) bodies.push_back(&b);
    for (auto& e : entries)
        if (&e->collider->object() == &b.object() && !e->body) e->body = &b;
}

void PhysicsWorld::Impl::UnregisterBody(PhysicsBody& b) {
    bodies.erase(std::remove(bodies.begin(), bodies.end(), &b), bodies.end());
    // Only colliders on the body's own object ever take it (Register, RegisterBody).
    for (const auto& behaviour : b.object().Behaviours())
        if (auto* c = dynamic_cast<BoxCollider*>(behaviour.get()); c && c->entry && c->entry->body == &b)
            c->entry->body = nullptr;
}

detail::Shape PhysicsWorld::Impl::Wanted(const ColliderEntry& e) {
    detail::Shape s;
    const BoxCollider& c = *e.collider;
    const PhysicsBody* body = e.body;
    if (body) {
        const bool primary = body->collider() == &c;
        s.motion = (body->isKinematic || !primary) ? Motion::Kinematic : Motion::Dynamic;
        s.gravity = s.motion == Motion::Dynamic && body->useGravity;
        s.mass = s.motion == Motion::Dynamic ? std::max(body->mass, 1e-4f) : 0.0f;
    }
    s.trigger = c.isTrigger;
    s.halfExtents = glm::max(glm::abs(c.size * c.transform().lossyScale()) * 0.5f, glm::vec3(kMinHalfExtent));
    return s;
}

btTransform PhysicsWorld::Impl::BodyPose(const BoxCollider& c) {
    const Transform& t = c.transform();
    return btTransform(ToBt(t.rotation()), ToBt(t.TransformPoint(c.center)));
}

void PhysicsWorld::Impl::Reconcile(ColliderEntry& e) {
    const BoxCollider& c = *e.collider;
    const bool want = c.created() && c.isActiveAndEnabled() && !c.object().destroyed();
    if (!want) {
        if (e.inWorld) Leave(e);
        return;
    }
    const detail::Shape shape = Wanted(e);
    if (e.inWorld && shape == e.applied) return;
    Join(e, shape);
}

void PhysicsWorld::Impl::ReconcileAll() {
    for (std::size_t i = 0; i < entries.size(); ++i) Reconcile(*entries[i]);
}

void PhysicsWorld::Impl::Leave(ColliderEntry& e) {
    if (!e.inWorld) return;
    dynamics.removeRigidBody(e.rigid.get());
    e.inWorld = false;
    touching.erase(std::remove_if(touching.begin(), touching.end(),
                                  [&](const auto& pair) {
                                      const auto lo = static_cast<std::uint32_t>(pair.first >> 32);
                                      const auto hi = static_cast<std::uint32_t>(pair.first & 0xffffffffu);
                                      return lo == e.id || hi == e.id;
                                  }),
                   touching.end());
    // A pooled body comes back at rest.
    if (e.body && e.body->collider() == e.collider) {
        e.body->heldVelocity = glm::vec3(0.0f);
        e.body->heldAngularVelocity = glm::vec3(0.0f);
    }
}

// (Re)enters the collider with the wanted kind and size. A body that stays dynamic keeps its
// velocity and pose; one that turns dynamic starts from its object's pose.
void PhysicsWorld::Impl::Join(ColliderEntry& e, const detail::Shape& want) {
    const bool wasDynamic = e.inWorld && e.applied.motion == Motion::Dynamic;
    glm::vec3 linear{0.0f}, angular{0.0f};
    btTransform pose = BodyPose(*e.collider);
    const Transform& t = e.collider->transform();
    // Unless code has moved the object since the last step, a body that was dynamic carries on
    // from where the simulation left it.
    const bool keepSimulatedPose =
        wasDynamic && SamePose(t.position(), t.rotation(), e.writtenPosition, e.writtenRotation);
    if (wasDynamic) {
        linear = ToGlm(e.rigid->getLinearVelocity());
        angular = ToGlm(e.rigid->getAngularVelocity());
        if (keepSimulatedPose) pose = e.rigid->getWorldTransform();
    } else if (e.body && want.motion == Motion::Dynamic) {
        linear = e.body->heldVelocity;
        angular = e.body->heldAngularVelocity;
    }
    if (e.inWorld) {
        dynamics.removeRigidBody(e.rigid.get());
        e.inWorld = false;
    }

    MakeBody(e, want);
    btVector3 inertia(0, 0, 0);
    if (want.motion == Motion::Dynamic) e.box->calculateLocalInertia(want.mass, inertia);
    btRigidBody& r = *e.rigid;
    r.setMassProps(want.motion == Motion::Dynamic ? want.mass : 0.0f, inertia);
    int flags = r.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (want.motion == Motion::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
    if (want.motion == Motion::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (want.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    r.setCollisionFlags(flags);
    r.setFlags(want.gravity ? (r.getFlags() & ~BT_DISABLE_WORLD_GRAVITY)
                            : (r.getFlags() | BT_DISABLE_WORLD_GRAVITY));
    r.setWorldTransform(pose);
    r.setInterpolationWorldTransform(pose);
    r.updateInertiaTensor();
    e.motionState.pose = pose;
    r.setLinearVelocity(ToBt(linear));
    r.setAngularVelocity(ToBt(angular));
    r.setInterpolationLinearVelocity(ToBt(linear));
    r.setInterpolationAngularVelocity(ToBt(angular));
    r.clearForces();

    e.applied = want;  // the pair filter reads it while the body is added
    dynamics.addRigidBody(&r, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    if (!want.gravity) r.setGravity(btVector3(0, 0, 0));
    if (want.motion == Motion::Static) {
        r.forceActivationState(ISLAND_SLEEPING);
    } else if (want.motion == Motion::Kinematic) {
        r.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        r.forceActivationState(ACTIVE_TAG);
        r.activate(true);
    }
    e.inWorld = true;
    if (keepSimulatedPose) {
        WriteBack(e);
    } else {
        e.writtenPosition = t.position();
        e.writtenRotation = t.rotation();
    }
}

void PhysicsWorld::Impl::MakeBody(ColliderEntry& e, const detail::Shape& want) {
    if (!e.box) {
        e.box = std::make_unique<btBoxShape>(ToBt(want.halfExtents));
        e.boxHalfExtents = want.halfExtents;
    } else if (e.boxHalfExtents != want.halfExtents) {
        // A new size (debris thrown at another scale) is the same box built again in its own
        // block: the body is out of the world here, and nothing else holds the shape.
        e.box->~btBoxShape();
        ::new (static_cast<void*>(e.box.get())) btBoxShape(ToBt(want.halfExtents));
        e.boxHalfExtents = want.halfExtents;
        if (e.rigid) e.rigid->setCollisionShape(e.box.get());
    }
    if (!e.rigid) {
        btVector3 inertia(0, 0, 0);
        if (want.motion == Motion::Dynamic) e.box->calculateLocalInertia(want.mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(want.mass, nullptr, e.box.get(), inertia);
        info.m_friction = 0.5f;
        e.rigid = std::make_unique<btRigidBody>(info);
        e.rigid->setUserPointer(&e);
        e.rigid->setMotionState(&e.motionState);
    }
}

// Colliders join and leave the world as pooled objects come and go, and a run meets its most
// crowded moment long after it started. Everything that depends on how many are in the world
// at once is set up here for all registered colliders, when their number has grown (a scene
// being built): the contact lists, the solver's arrays, and the broadphase's proxy and tree
// node blocks, which Bullet takes from the block heap on each join. Allocating as many as
// could be in use at once and freeing them leaves them on the heap's free lists.
void PhysicsWorld::Impl::Prepare() {
    if (entries.size() <= preparedFor) return;
    preparedFor = entries.size();
    const std::size_t pairs = 4 * preparedFor;
    for (ContactList* list : {&touching, &touchingNow}) list->reserve(pairs);
    triggerOverlaps.reserve(pairs);
    events.reserve(pairs);
    delivering.reserve(pairs);
    solver.Reserve(static_cast<int>(preparedFor));
    dispatcher.ReserveManifolds(static_cast<int>(preparedFor));
    dynamics.getSimulationIslandManager()->getUnionFind().allocate(static_cast<int>(preparedFor));
    // A proxy and, in the broadphase's trees, a leaf and an inner node for each collider. And
    // the arrays the step keeps of bodies and manifolds in an island (which cannot be reserved
    // from outside) grow by doubling: blocks of every doubling up to the number of colliders,
    // for each of them. All are taken before any is freed, so the free lists hold them all.
    constexpr int kGrowingArrays = 8;
    stockBlocks.reserve(3 * preparedFor + kGrowingArrays * 64);
    for (std::size_t i = 0; i < preparedFor; ++i) {
        stockBlocks.push_back(btAlignedAlloc(sizeof(btDbvtProxy), 16));
        stockBlocks.push_back(btAlignedAlloc(sizeof(btDbvtNode), 16));
        stockBlocks.push_back(btAlignedAlloc(sizeof(btDbvtNode), 16));
    }
    for (std::size_t capacity = 1; capacity <= 2 * preparedFor; capacity *= 2)
        for (int i = 0; i < kGrowingArrays; ++i)
            stockBlocks.push_back(btAlignedAlloc(static_cast<int>(capacity * sizeof(void*)), 16));
    for (void* block : stockBlocks) btAlignedFree(block);
    stockBlocks.clear();
}

void PhysicsWorld::Impl::SyncPose(ColliderEntry& e) {
    btRigidBody& r = *e.rigid;
    switch (e.applied.motion) {
        case Motion::Static: {
            const btTransform pose = BodyPose(*e.collider);
            if (!(pose == r.getWorldTransform())) {
                r.setWorldTransform(pose);
                r.setInterpolationWorldTransform(pose);
            }
            break;
        }
        case Motion::Kinematic: {
            const btTransform pose = BodyPose(*e.collider);
            e.motionState.pose = pose;
            // A jump no vehicle makes in one step is a placement (a pooled object reused far
            // away): it must not hit dynamic bodies at the speed of that jump.
            if ((pose.getOrigin() - r.getWorldTransform().getOrigin()).length2() >
                kTeleportDistance * kTeleportDistance) {
                r.setWorldTransform(pose);
                r.setInterpolationWorldTransform(pose);
            }
            break;
        }
        case Motion::Dynamic: {
            const Transform& t = e.collider->transform();
            const glm::vec3 p = t.position();
            const glm::quat q = t.rotation();
            // Code (or a parent) moved the object: the body jumps there and keeps its velocity.
            if (!SamePose(p, q, e.writtenPosition, e.writtenRotation)) PlaceAtObject(e);
            break;
        }
    }
}

void PhysicsWorld::Impl::PlaceAtObject(ColliderEntry& e) {
    const btTransform pose = BodyPose(*e.collider);
    e.rigid->setWorldTransform(pose);
    e.rigid->setInterpolationWorldTransform(pose);
    e.motionState.pose = pose;
    if (e.applied.motion == Motion::Dynamic) e.rigid->activate(true);
    const Transform& t = e.collider->transform();
    e.writtenPosition = t.position();
    e.writtenRotation = t.rotation();
}

void PhysicsWorld::Impl::WriteBack(ColliderEntry& e) {
    const btTransform& pose = e.rigid->getWorldTransform();
    Transform& t = e.collider->transform();
    const glm::quat q = glm::normalize(ToGlm(pose.getRotation()));
    const glm::vec3 offset = q * (e.collider->center * t.lossyScale());
    t.SetRotation(q);
    t.SetPosition(ToGlm(pose.getOrigin()) - offset);
    e.writtenPosition = t.position();
    e.writtenRotation = t.rotation();
}

const PhysicsWorld::Impl::Contact* PhysicsWorld::Impl::FindContact(const ContactList& list,
                                                                   std::uint64_t key) {
    auto it = std::lower_bound(list.begin(), list.end(), key,
                               [](const auto& pair, std::uint64_t k) { return pair.first < k; });
    return it != list.end() && it->first == key ? &it->second : nullptr;
}

void PhysicsWorld::Impl::CollectContacts() {
    ContactList& now = touchingNow;
    now.clear();
    for (const std::uint64_t key : triggerOverlaps) now.emplace_back(key, Contact::Trigger);
    triggerOverlaps.clear();
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const auto* a = static_cast<const ColliderEntry*>(m->getBody0()->getUserPointer());
        const auto* b = static_cast<const ColliderEntry*>(m->getBody1()->getUserPointer());
        if (!a || !b || !a->inWorld || !b->inWorld || !Interacts(*a, *b)) continue;
        if (a->applied.trigger || b->applied.trigger) continue;  // left over from before a switch
        float deepest = m->getContactPoint(0).getDistance();
        for (int p = 1; p < points; ++p) deepest = std::min(deepest, m->getContactPoint(p).getDistance());
        const std::uint64_t key = PairKey(a->id, b->id);
        const Contact* before = FindContact(touching, key);
        const bool wasTouching = before && *before == Contact::Collision;
        if (deepest <= kTouchDistance || wasTouching) now.emplace_back(key, Contact::Collision);
    }
    // One entry per pair: a pair is either a trigger overlap or a solid contact, never both, so
    // repeated reports of it agree.
    std::sort(now.begin(), now.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    now.erase(
        std::unique(now.begin(), now.end(), [](const auto& x, const auto& y) { return x.first == y.first; }),
        now.end());
    for (const auto& [key, kind] : now) {
        const Contact* before = FindContact(touching, key);
        if (!before || *before != kind)
            events.push_back(
                {static_cast<std::uint32_t>(key >> 32), static_cast<std::uint32_t>(key & 0xffffffffu), kind});
    }
    std::swap(touching, now);
    std::sort(events.begin(), events.end(),
              [](const Event& x, const Event& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; });
}

namespace {
// Calls the hook on every created, active and enabled behaviour of the receiver's object while
// the receiving collider stays active; callbacks may add behaviours or switch objects off.
template <class Fn>
void SendTo(BoxCollider& receiver, Fn&& call) {
    SceneObject& obj = receiver.object();
    for (std::size_t i = 0; i < obj.Behaviours().size(); ++i) {
        if (!receiver.isActiveAndEnabled()) return;
        Behaviour* b = obj.Behaviours()[i].get();
        if (b->created() && b->isActiveAndEnabled()) call(*b);
    }
}
}  // namespace

void PhysicsWorld::Impl::Deliver() {
    std::vector<Event>& pending = delivering;
    pending.clear();
    pending.swap(events);
    for (const Event& ev : pending) {
        ColliderEntry* a = Find(ev.a);
        ColliderEntry* b = Find(ev.b);
        if (!a || !b || !Live(*a) || !Live(*b)) continue;
        BoxCollider& ca = *a->collider;
        BoxCollider& cb = *b->collider;
        const bool trigger = ev.kind == Contact::Trigger;
        SendTo(ca, [&](Behaviour& h) { trigger ? h.OnTriggerEnter(cb) : h.OnCollisionEnter(cb); });
        // The first side may have destroyed or switched off the second one.
        b = Find(ev.b);
        if (!b) continue;
        SendTo(cb, [&](Behaviour& h) { trigger ? h.OnTriggerEnter(ca) : h.OnCollisionEnter(ca); });
    }
}

namespace {

// Bullet allocates a broadphase proxy and tree nodes each time a pooled object's collider
// joins the world and frees them when it leaves: its memory comes from the recycling block
// heap, so that traffic allocates nothing once warm. Installed before the first Bullet object
// exists, so every block Bullet frees is one of the heap's.
std::unique_ptr<PhysicsWorld::Impl> MakeImpl() {
    static const bool installed = [] {
        btAlignedAllocSetCustom([](std::size_t size) { return block_heap::Allocate(size); },
                                [](void* block) { block_heap::Free(block); });
        return true;
    }();
    (void)installed;
    return std::make_unique<PhysicsWorld::Impl>();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
PhysicsWorld::PhysicsWorld() : impl(MakeImpl()) {
    impl->owner = this;
}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::OnFixedStep(World& /*world*/, float dt) {
    if (dt <= 0) return;
    Impl& w = *impl;
    w.Prepare();
    w.ReconcileAll();
    for (auto& e : w.entries) {
        if (!e->inWorld) continue;
        w.SyncPose(*e);
        if (e->applied.motion == Motion::Dynamic && e->body && e->rigid->isActive()) {
            const float keepLinear = std::max(0.0f, 1.0f - e->body->drag * dt);
            const float keepAngular = std::max(0.0f, 1.0f - e->body->angularDrag * dt);
            if (keepLinear < 1.0f) e->rigid->setLinearVelocity(e->rigid->getLinearVelocity() * keepLinear);
            if (keepAngular < 1.0f)
                e->rigid->setAngularVelocity(e->rigid->getAngularVelocity() * keepAngular);
        }
    }
    // No sub-steps: exactly one step of dt, no interpolation of poses.
    w.dynamics.stepSimulation(dt, 0);
    ++w.steps;
    for (auto& e : w.entries)
        if (e->inWorld && e->applied.motion == Motion::Dynamic && e->rigid->isActive()) w.WriteBack(*e);
    w.CollectContacts();
    w.Deliver();
}

glm::vec3 PhysicsWorld::gravity() const {
    return ToGlm(impl->dynamics.getGravity());
}

void PhysicsWorld::SetGravity(const glm::vec3& g) {
    impl->dynamics.setGravity(ToBt(g));
    for (auto& e : impl->entries)
        if (e->inWorld && e->applied.gravity) {
            e->rigid->setGravity(ToBt(g));
            e->rigid->activate(true);
        }
}

std::size_t PhysicsWorld::SimulatedCount() const {
    return static_cast<std::size_t>(
        std::count_if(impl->entries.begin(), impl->entries.end(), [](const auto& e) { return e->inWorld; }));
}

std::uint64_t PhysicsWorld::StepCount() const {
    return impl->steps;
}

// ---------------------------------------------------------------------------------------------
namespace {

bool Queryable(const BoxCollider& c, bool includeTriggers) {
    return c.created() && c.isActiveAndEnabled() && !c.object().destroyed() &&
           (includeTriggers || !c.isTrigger);
}

}  // namespace

void PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, std::vector<BoxCollider*>& out,
                                 bool includeTriggers) const {
    for (const auto& e : impl->entries) {
        BoxCollider& c = *e->collider;
        if (!Queryable(c, includeTriggers)) continue;
        const Obb box = MakeObb(c.worldCenter(), c.worldHalfExtents(), c.worldRotation());
        // Closest point of the box to the sphere's centre.
        const glm::vec3 d = center - box.c;
        glm::vec3 closest = box.c;
        for (int i = 0; i < 3; ++i)
            closest += glm::clamp(glm::dot(d, box.axis[i]), -box.h[i], box.h[i]) * box.axis[i];
        const glm::vec3 gap = closest - center;
        if (glm::dot(gap, gap) <= radius * radius) out.push_back(&c);
    }
}

void PhysicsWorld::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                              const glm::quat& rotation, std::vector<BoxCollider*>& out,
                              bool includeTriggers) const {
    const Obb query = MakeObb(center, glm::abs(halfExtents), rotation);
    for (const auto& e : impl->entries) {
        BoxCollider& c = *e->collider;
        if (!Queryable(c, includeTriggers)) continue;
        if (Overlaps(query, MakeObb(c.worldCenter(), c.worldHalfExtents(), c.worldRotation())))
            out.push_back(&c);
    }
}

}  // namespace lr::platform
