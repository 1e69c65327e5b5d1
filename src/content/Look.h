#pragma once

#include <glm/glm.hpp>

#include "content/Meshes.h"
#include "platform/core/Behaviour.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/TrailEffect.h"

namespace lr::content {

// Turns its object at a steady rate: coins, gems, rotors.
class Spin : public platform::Behaviour {
public:
    glm::vec3 degreesPerSecond{0, 180, 0};
    // Starts turned by this many degrees per unit of world z, so a row of coins ripples
    // instead of turning edge-on all at once.
    float phasePerMetre = 0;
    void OnCreate() override;
    void OnUpdate() override;
};

// Bobs its object up and down around where it started (pickups hovering over the road).
class Hover : public platform::Behaviour {
public:
    float amplitude = 0.15f;
    float period = 1.2f;
    void OnCreate() override;
    void OnUpdate() override;

private:
    float baseY = 0;
    float phase = 0;
};

// Destroys its object after a while (one-shot effects such as explosions).
class AutoDestroy : public platform::Behaviour {
public:
    float seconds = 3;
    void OnUpdate() override;

private:
    float elapsed = 0;
};

// Attaching the look to objects the content builds. Each adds renderers or effects and returns
// what it made so the caller can author references (a Player's trail, a Rocket's smoke).
namespace look {

platform::MeshRenderer& AddMesh(platform::SceneObject& obj, platform::MeshHandle mesh,
                                platform::MaterialHandle material = nullptr);

// A child "Model" carrying the car body; material slot 0 is the paint (a copy per car).
platform::MeshRenderer& AddCar(platform::SceneObject& obj, int style, const platform::Color& paint);
// A child "Road" with the segment's mesh, laid from the object's origin 100 units along +z (the
// way the spawner places segments). A negative variant lets each clone pick its scenery.
platform::MeshRenderer& AddRoadSegment(platform::SceneObject& obj, bool walls, int variant = -1);
// The wide field under everything (on the terrain that follows the car).
platform::MeshRenderer& AddGround(platform::SceneObject& obj);
// A traffic car's renderer: each clone picks one of the body styles; slot 0 stays its paint.
void DressTraffic(platform::MeshRenderer& renderer);
platform::MeshRenderer& AddCone(platform::SceneObject& obj);
// Coin and gem spin on a child "Model" so the pickup's own rotation stays the content's.
platform::MeshRenderer& AddCoin(platform::SceneObject& obj);
platform::MeshRenderer& AddGem(platform::SceneObject& obj);
platform::MeshRenderer& AddBoost(platform::SceneObject& obj);
// Children "Body", "Main Rotor" and "Tail Rotor" (the rotors spin).
void AddHelicopter(platform::SceneObject& obj);
platform::MeshRenderer& AddRocket(platform::SceneObject& obj);
platform::MeshRenderer& AddLaneMarker(platform::SceneObject& obj);

// Effects. The Style* forms dress an effect that content already made.
platform::TrailEffect& AddBoostTrail(platform::SceneObject& obj);
void StyleBoostTrail(platform::TrailEffect& trail);
void StylePickupSparkles(platform::ParticleEmitter& emitter);
platform::ParticleEmitter& AddRocketSmoke(platform::SceneObject& obj);
// Gold sparkles that the car emits when it collects (Emit(n) by the game).
platform::ParticleEmitter& AddPickupSparkles(platform::SceneObject& obj);
// Confetti bursts of the menus and the run screens (level-up, tripled coins).
platform::ParticleEmitter& AddCelebration(platform::SceneObject& obj);
// A fireball, smoke and debris, played on creation; the object destroys itself after.
const platform::ObjectTemplate& Explosion();
// The same effects on an object whose lifetime the caller keeps (a pooled explosion).
void BuildExplosionEffect(platform::SceneObject& root);

// The game's sky, fog and light on the scene's camera and a sun object.
void StyleCamera(platform::Camera& camera);
platform::SceneObject& AddSun(platform::World& world);

// A still scene with one of everything on the road, seen through the chase camera: for
// checking the look and measuring the renderer before and besides the game scene.
void BuildShowcase(platform::World& world);

}  // namespace look

}  // namespace lr::content
