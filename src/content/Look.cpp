/*
 * Dresses bare scene objects with meshes, materials and particle effects, and animates them with a
 * few small behaviours. The functions in look only build: they add renderers, emitters and child
 * objects and return what they made. The motion comes later, when the behaviours run their
 * OnCreate and OnUpdate. OnCreate reads fields that the caller sets after Add, and the object's
 * position too, so objects are to be built inside a create batch or a template. Random looks draw
 * on the render registry's effect counter, which the road and traffic variants share.
 */
#include "content/Look.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/core/World.h"
#include "platform/render/RenderRegistry.h"

namespace lr::content {

using platform::Color;
using platform::MeshRenderer;
using platform::ParticleEmitter;
using platform::Rgb;
using platform::SceneObject;

// The phase is a turn about the spin's own axis, so the speed vector is reduced to its direction
// first; the length check keeps a zero speed from being normalized into NaN. World z is read once,
// here, so the object must already be in place. With 25 degrees per unit, coins at z 8 and 11
// start 75 degrees apart.
void Spin::OnCreate() {
    if (phasePerMetre != 0 && glm::length(degreesPerSecond) > 0)
        transform().localRotation *= platform::EulerDegrees(glm::normalize(degreesPerSecond) *
                                                            transform().position().z * phasePerMetre);
}

// Multiplying on the right turns the object about its own axes, so a tilted helicopter's rotor
// stays in its own plane. At 900 degrees a second, a frame of 1/60 s adds 15 degrees.
void Spin::OnUpdate() {
    transform().localRotation *= platform::EulerDegrees(degreesPerSecond * world().time.deltaTime);
}

// The height at creation becomes the middle of the bob. OnUpdate overwrites local y from it every
// frame, so a later change to local y is lost.
void Hover::OnCreate() {
    baseY = transform().localPosition.y;
    // Neighbouring pickups bob out of step.
    phase = transform().position().z * 0.7f;
}

// Computed from the world clock rather than added up frame by frame, so the height cannot drift
// away from baseY plus or minus amplitude. The period must not be zero, as it divides.
void Hover::OnUpdate() {
    const float t = static_cast<float>(world().time.time) * glm::two_pi<float>() / period + phase;
    transform().localPosition.y = baseY + amplitude * std::sin(t);
}

// Counts scaled frame time from the first update. The destroyed() check avoids a second Destroy on
// an object that something else has already removed.
void AutoDestroy::OnUpdate() {
    elapsed += world().time.deltaTime;
    if (elapsed >= seconds && !object().destroyed()) object().Destroy();
}

namespace {

// Picks a look per clone from the world's effect counter, never from the game's random
// generator, so dressing a template changes nothing in how a seeded run plays.
int PickVariant(platform::World& world, int count) {
    auto& reg = world.GetOrAddSystem<platform::RenderRegistry>();
    // Drops the low eight bits, then wraps to 0..count-1, so count must be above zero. A seed of
    // 0x1234 becomes 18, and with a count of 4 picks variant 2.
    return static_cast<int>((reg.NextEffectSeed() >> 8) % static_cast<std::uint32_t>(count));
}

// Swaps in a scenery mesh when a clone is created. It looks for the renderer on its own object, so
// it has to sit beside the MeshRenderer, and walls must be set before OnCreate, the only place
// that reads it.
class RoadVariant : public platform::Behaviour {
public:
    bool walls = false;
    void OnCreate() override {
        if (auto* r = Get<MeshRenderer>())
            r->mesh = meshes::RoadSegment(walls, PickVariant(world(), meshes::kSceneryVariants));
    }
};

// Replaces the style 0 body that DressTraffic puts in place. Only the mesh changes, so the clone's
// materials, its paint among them, stay as they were.
class CarVariant : public platform::Behaviour {
public:
    void OnCreate() override {
        if (auto* r = Get<MeshRenderer>())
            r->mesh = meshes::Car(PickVariant(world(), meshes::kTrafficStyles));
    }
};

}  // namespace

namespace look {

// A null material means the plain one, so callers name a material only when they need something
// else.
MeshRenderer& AddMesh(SceneObject& obj, platform::MeshHandle mesh, platform::MaterialHandle material) {
    return obj.Add<MeshRenderer>(std::move(mesh), material ? std::move(material) : materials::Plain());
}

MeshRenderer& AddCar(SceneObject& obj, int style, const Color& paint) {
    SceneObject& model = obj.CreateChild("Model");
    auto& r = AddMesh(model, meshes::Car(style), materials::Paint());
    r.materials.push_back(materials::Plain());
    // The colour goes through this renderer's own material instance; writing it to the shared
    // paint would recolour the other cars as well.
    r.MaterialInstance(0).color = paint;
    return r;
}

MeshRenderer& AddRoadSegment(SceneObject& obj, bool walls, int variant) {
    SceneObject& road = obj.CreateChild("Road");
    // Moves the child forward by half a segment, so that the road starts at the object's origin
    // instead of being centred on it.
    road.transform.localPosition.z = meshes::kSegmentLength * 0.5f;
    // A negative variant is raised to 0 to give a valid mesh for now; RoadVariant then replaces it
    // in each clone.
    auto& r = AddMesh(road, meshes::RoadSegment(walls, std::max(variant, 0)));
    if (variant < 0) road.Add<RoadVariant>().walls = walls;
    return r;
}

MeshRenderer& AddGround(SceneObject& obj) {
    return AddMesh(obj, meshes::Ground());
}

// Fills only the material slots that are missing: an empty list gets paint and plain, a list of
// one keeps its material and gains plain, and a longer one is left alone. The mesh set here is a
// placeholder until CarVariant picks one.
void DressTraffic(MeshRenderer& renderer) {
    renderer.mesh = meshes::Car(0);
    if (renderer.materials.empty()) renderer.materials.push_back(materials::Paint());
    if (renderer.materials.size() < 2) renderer.materials.push_back(materials::Plain());
    renderer.object().Add<CarVariant>();
}

MeshRenderer& AddCone(SceneObject& obj) {
    return AddMesh(obj, meshes::Cone());
}

MeshRenderer& AddCoin(SceneObject& obj) {
    SceneObject& model = obj.CreateChild("Model");
    auto& spin = model.Add<Spin>();
    spin.degreesPerSecond = {0, 160, 0};
    spin.phasePerMetre = 25;
    return AddMesh(model, meshes::Coin());
}

MeshRenderer& AddGem(SceneObject& obj) {
    SceneObject& model = obj.CreateChild("Model");
    model.Add<Spin>().degreesPerSecond = {0, 120, 0};
    // Spin and Hover can share this child because one writes only its rotation and the other only
    // its local height.
    model.Add<Hover>();
    return AddMesh(model, meshes::Gem());
}

MeshRenderer& AddBoost(SceneObject& obj) {
    auto& r = AddMesh(obj, meshes::BoostPad(), materials::Glow());
    r.materials.push_back(materials::Plain());
    return r;
}

// The rotors are children of their own so that their spin leaves the body still. The main rotor
// turns about y at 2.5 turns a second and the tail rotor about x at nearly 4.
void AddHelicopter(SceneObject& obj) {
    AddMesh(obj.CreateChild("Body"), meshes::HeliBody());
    SceneObject& main = obj.CreateChild("Main Rotor");
    main.transform.localPosition = {0, 1.35f, 0};
    main.Add<Spin>().degreesPerSecond = {0, 900, 0};
    AddMesh(main, meshes::MainRotor());
    SceneObject& tail = obj.CreateChild("Tail Rotor");
    tail.transform.localPosition = {0.12f, 0.95f, -4.75f};
    tail.Add<Spin>().degreesPerSecond = {1400, 0, 0};
    AddMesh(tail, meshes::TailRotor());
}

MeshRenderer& AddRocket(SceneObject& obj) {
    return AddMesh(obj, meshes::Rocket());
}

MeshRenderer& AddLaneMarker(SceneObject& obj) {
    return AddMesh(obj, meshes::LaneMarker(), materials::MarkerGlow());
}

platform::TrailEffect& AddBoostTrail(SceneObject& obj) {
    auto& t = obj.Add<platform::TrailEffect>();
    StyleBoostTrail(t);
    // Set here and not in StyleBoostTrail, so a trail that content has already placed keeps its
    // own offset when it is styled.
    t.localOffset = {0, 0.45f, -2.0f};
    return t;
}

void StyleBoostTrail(platform::TrailEffect& t) {
    // The trail starts switched off; whoever holds the reference turns emitting on.
    t.emitting = false;
    t.lifetime = 0.35f;
    t.startWidth = 1.2f;
    t.endWidth = 0.1f;
    t.startColor = Color(0.35f, 0.95f, 1.0f, 0.75f);
    t.endColor = Color(0.2f, 0.5f, 1.0f, 0.0f);
    t.additive = true;
    t.minVertexDistance = 1.0f;
    t.capacity = 48;
}

ParticleEmitter& AddRocketSmoke(SceneObject& obj) {
    auto& e = obj.Add<ParticleEmitter>();
    // At 45 particles a second living up to 1.5 s, about 68 are alive at once, so 90 leaves room.
    // Raise this with the rate or the lifetime.
    e.maxParticles = 90;
    e.playOnCreate = true;
    e.rate = 45;
    e.lifetimeMin = 0.9f;
    e.lifetimeMax = 1.5f;
    e.direction = {0, 0, -1};
    e.coneAngle = 12;
    e.speedMin = 0.5f;
    e.speedMax = 1.5f;
    e.gravity = {0, 0.8f, 0};
    e.drag = 0.8f;
    e.sizeMin = 0.35f;
    e.sizeMax = 0.55f;
    e.sizeOverLife = 3.0f;
    e.startColor = Color(0.93f, 0.93f, 0.93f, 0.85f);
    e.endColor = Color(0.6f, 0.6f, 0.62f, 0.0f);
    return e;
}

ParticleEmitter& AddPickupSparkles(SceneObject& obj) {
    auto& e = obj.Add<ParticleEmitter>();
    StylePickupSparkles(e);
    return e;
}

void StylePickupSparkles(ParticleEmitter& e) {
    e.maxParticles = 40;
    // With no rate and no play on creation, nothing appears until the game calls Emit.
    e.rate = 0;
    e.lifetimeMin = 0.35f;
    e.lifetimeMax = 0.6f;
    e.direction = {0, 1, 0};
    e.coneAngle = 70;
    e.speedMin = 2.5f;
    e.speedMax = 5.0f;
    e.gravity = {0, -6, 0};
    e.spawnRadius = 0.4f;
    e.sizeMin = 0.18f;
    e.sizeMax = 0.3f;
    e.sizeOverLife = 0.3f;
    e.startColor = Color(1.0f, 0.9f, 0.35f, 1.0f);
    e.endColor = Color(1.0f, 0.6f, 0.1f, 0.0f);
    e.additive = true;
    e.shape = platform::ParticleShape::Disc;
    // The sparkles move along with the car instead of being left behind on the road.
    e.worldSpace = false;
    e.playOnCreate = false;
    e.looping = false;
}

ParticleEmitter& AddCelebration(SceneObject& obj) {
    auto& e = obj.Add<ParticleEmitter>();
    // Holds one burst of 40 but not two in full, should a second start while the first is still
    // alive.
    e.maxParticles = 60;
    e.looping = false;
    e.rate = 0;
    e.burst = 40;
    e.duration = 0.1f;
    e.lifetimeMin = 0.8f;
    e.lifetimeMax = 1.4f;
    e.coneAngle = 50;
    e.speedMin = 4;
    e.speedMax = 8;
    e.gravity = {0, -9, 0};
    e.sizeMin = 0.15f;
    e.sizeMax = 0.3f;
    e.spinSpeed = 6;
    e.startColor = Rgb(0xFFD54A);
    e.endColor = Color(1.0f, 0.45f, 0.6f, 0.0f);
    e.shape = platform::ParticleShape::Square;
    // Keeps the confetti moving while game time is slowed or stopped.
    e.useUnscaledTime = true;
    return e;
}

// The template is built on the first call and shared by later callers; its builder runs for each
// clone. The 3 s lifetime outlasts the longest smoke particle, 2.2 s, so nothing is cut off.
const platform::ObjectTemplate& Explosion() {
    static const platform::ObjectTemplate tmpl{"Explosion", [](SceneObject& root) {
                                                   root.Add<AutoDestroy>().seconds = 3.0f;
                                                   BuildExplosionEffect(root);
                                               }};
    return tmpl;
}

// Three one-shot bursts that start together, each smaller than its particle limit: 32 of 40, 22 of
// 30 and 18 of 24. No AutoDestroy is added, so a caller that pools the object should leave it
// active for at least 2.2 s, the longest smoke life.
void BuildExplosionEffect(SceneObject& root) {
    auto& fire = root.CreateChild("Fireball").Add<ParticleEmitter>();
    fire.maxParticles = 40;
    fire.looping = false;
    fire.playOnCreate = true;
    fire.rate = 0;
    fire.burst = 32;
    fire.lifetimeMin = 0.35f;
    fire.lifetimeMax = 0.7f;
    fire.coneAngle = 180;
    fire.speedMin = 2;
    fire.speedMax = 6;
    fire.drag = 2.5f;
    fire.spawnRadius = 0.5f;
    fire.sizeMin = 1.2f;
    fire.sizeMax = 2.2f;
    fire.sizeOverLife = 1.8f;
    fire.startColor = Color(1.0f, 0.85f, 0.35f, 1.0f);
    fire.endColor = Color(0.95f, 0.25f, 0.05f, 0.0f);
    fire.additive = true;

    auto& smoke = root.CreateChild("Smoke").Add<ParticleEmitter>();
    smoke.maxParticles = 30;
    smoke.looping = false;
    smoke.playOnCreate = true;
    smoke.rate = 0;
    smoke.burst = 22;
    smoke.lifetimeMin = 1.2f;
    smoke.lifetimeMax = 2.2f;
    smoke.coneAngle = 60;
    smoke.speedMin = 1;
    smoke.speedMax = 3;
    // Upward gravity makes the smoke rise out of the fireball.
    smoke.gravity = {0, 1.2f, 0};
    smoke.drag = 1.0f;
    smoke.spawnRadius = 0.8f;
    smoke.sizeMin = 1.4f;
    smoke.sizeMax = 2.2f;
    smoke.sizeOverLife = 2.5f;
    smoke.startColor = Color(0.3f, 0.3f, 0.32f, 0.8f);
    smoke.endColor = Color(0.55f, 0.55f, 0.58f, 0.0f);

    auto& debris = root.CreateChild("Debris").Add<ParticleEmitter>();
    debris.maxParticles = 24;
    debris.looping = false;
    debris.playOnCreate = true;
    debris.rate = 0;
    debris.burst = 18;
    debris.lifetimeMin = 1.0f;
    debris.lifetimeMax = 1.6f;
    debris.coneAngle = 55;
    debris.speedMin = 6;
    debris.speedMax = 11;
    // Strong enough that a piece thrown straight up at 11 stops within about 0.6 s, less than its
    // shortest life, so the debris is seen to fall.
    debris.gravity = {0, -18, 0};
    debris.sizeMin = 0.2f;
    debris.sizeMax = 0.45f;
    debris.spinSpeed = 9;
    debris.startColor = Rgb(0x35383D);
    debris.endColor = Color(0.15f, 0.15f, 0.16f, 0.0f);
    debris.shape = platform::ParticleShape::Square;
}

void StyleCamera(platform::Camera& camera) {
    camera.clearColor = Rgb(0xBFE6F7);
    camera.skyGradient = true;
    camera.skyTop = Rgb(0x3E95E8);
    camera.skyHorizon = Rgb(0xCFEFFB);
    camera.fog = true;
    // The same colour as skyHorizon, so the far road melts into the sky; change the two together.
    camera.fogColor = Rgb(0xCFEFFB);
    camera.fogStart = 90;
    camera.fogEnd = 300;
    camera.nearClip = 0.3f;
    // Lies beyond fogEnd, so geometry is already fully fogged where it is clipped and does not pop
    // into view.
    camera.farClip = 420;
}

SceneObject& AddSun(platform::World& world) {
    SceneObject& sun = world.CreateObject("Sun");
    sun.transform.SetLocalEulerAngles({55, -35, 0});
    auto& light = sun.Add<platform::Light>();
    light.color = Rgb(0xFFF3DD);
    light.intensity = 0.62f;
    // A bluish ambient against the warm sun keeps shaded sides cool rather than black.
    light.ambient = Rgb(0x76839A);
    return sun;
}

}  // namespace look

}  // namespace lr::content
