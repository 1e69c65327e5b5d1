/*
 * Keeps the lists of drawable behaviours and drives their effects. Objects join and leave through
 * Add and Remove, and the lists hold plain pointers, so each object must be removed before it
 * dies. OnAnimate steps emitters first and trails second, skipping inactive ones.
 */
#include "platform/render/RenderRegistry.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/TrailEffect.h"

namespace lr::platform {

namespace {
template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}
template <class T>
void Erase(std::vector<T*>& list, T* item) {
    // Order matters for draw order (cameras by depth, then creation), so no swap-remove.
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}
}  // namespace

void RenderRegistry::Add(MeshRenderer* r) {
    AddOnce(meshRenderers, r);
}
void RenderRegistry::Remove(MeshRenderer* r) {
    Erase(meshRenderers, r);
}
void RenderRegistry::Add(Camera* c) {
    AddOnce(cameraList, c);
}
void RenderRegistry::Remove(Camera* c) {
    Erase(cameraList, c);
}
void RenderRegistry::Add(Light* l) {
    AddOnce(lightList, l);
}
void RenderRegistry::Remove(Light* l) {
    Erase(lightList, l);
}
void RenderRegistry::Add(ParticleEmitter* e) {
    AddOnce(emitterList, e);
}
void RenderRegistry::Remove(ParticleEmitter* e) {
    Erase(emitterList, e);
}
void RenderRegistry::Add(TrailEffect* t) {
    AddOnce(trailList, t);
}
void RenderRegistry::Remove(TrailEffect* t) {
    Erase(trailList, t);
}

std::uint32_t RenderRegistry::NextEffectSeed() {
    // The sequence steps on the full value and only the returned copy is made odd. That keeps the
    // seed from being 0, a state the emitter's xorshift could never leave.
    effectSeeds = effectSeeds * 1664525u + 1013904223u;
    return effectSeeds | 1u;
}

// A camera flagged main wins at once; otherwise the first on an object named "Main Camera", then
// the first in the list. Inactive or disabled cameras do not count.
Camera* RenderRegistry::MainCamera() const {
    Camera* named = nullptr;
    Camera* first = nullptr;
    for (Camera* c : cameraList) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->main) return c;
        if (!named && c->object().name == "Main Camera") named = c;
        if (!first) first = c;
    }
    return named ? named : first;
}

Light* RenderRegistry::MainLight() const {
    for (Light* l : lightList)
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

void RenderRegistry::OnAnimate(World& world) {
    const float scaled = world.time.deltaTime;
    const float unscaled = world.time.unscaledDeltaTime;
    // Index loops: an effect's owner may be destroyed only at the end of the frame, but a
    // registration may still arrive from a callback.
    for (std::size_t i = 0; i < emitterList.size(); ++i) {
        ParticleEmitter* e = emitterList[i];
        if (e->isActiveAndEnabled()) e->Simulate(e->useUnscaledTime ? unscaled : scaled);
    }
    for (std::size_t i = 0; i < trailList.size(); ++i) {
        TrailEffect* t = trailList[i];
        if (t->isActiveAndEnabled()) t->Simulate(scaled);
    }
}

}  // namespace lr::platform
