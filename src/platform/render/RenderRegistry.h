#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/WorldSystem.h"

namespace lr::platform {

class MeshRenderer;
class Camera;
class Light;
class ParticleEmitter;
class TrailEffect;

// What a world has to draw, kept as lists the drawable behaviours join when created and leave
// when destroyed, so a renderer never walks the scene tree. It also advances particles and
// trails in the animation phase: effects live on the game clock whether or not anything
// draws them.
class RenderRegistry : public WorldSystem {
public:
    const std::vector<MeshRenderer*>& renderers() const { return meshRenderers; }
    const std::vector<Camera*>& cameras() const { return cameraList; }
    const std::vector<Light*>& lights() const { return lightList; }
    const std::vector<ParticleEmitter*>& emitters() const { return emitterList; }
    const std::vector<TrailEffect*>& trails() const { return trailList; }

    // The camera the game is seen through (see Camera::main), or nullptr.
    Camera* MainCamera() const;
    // The first active, enabled light, or nullptr.
    Light* MainLight() const;

    void Add(MeshRenderer* r);
    void Remove(MeshRenderer* r);
    void Add(Camera* c);
    void Remove(Camera* c);
    void Add(Light* l);
    void Remove(Light* l);
    void Add(ParticleEmitter* e);
    void Remove(ParticleEmitter* e);
    void Add(TrailEffect* t);
    void Remove(TrailEffect* t);

    std::uint32_t NextEffectSeed();

    void OnAnimate(World& world) override;

private:
    std::vector<MeshRenderer*> meshRenderers;
    std::vector<Camera*> cameraList;
    std::vector<Light*> lightList;
    std::vector<ParticleEmitter*> emitterList;
    std::vector<TrailEffect*> trailList;
    std::uint32_t effectSeeds = 0x9E3779B9u;
};

}  // namespace lr::platform
