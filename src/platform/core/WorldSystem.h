#pragma once

namespace lr::platform {

class SceneObject;
class World;

// An engine service that takes part in the frame (physics, animation, particles, sound,
// rendering). Systems run in the order they were added.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    // After every behaviour's FixedUpdate: advance and deliver this step's contacts.
    virtual void OnFixedStep(World&, float /*dt*/) {}
    // After the routines of the frame: animation controllers, particles, trails.
    virtual void OnAnimate(World&) {}
    // After LateUpdate: draw, mix.
    virtual void OnRender(World&) {}
    // A scene was replaced: forget what belonged to it.
    virtual void OnSceneLoaded(World&) {}
    // An object is being destroyed (by Destroy, a scene load or the world's teardown): drop
    // every pointer to it.
    virtual void OnObjectDestroyed(World&, const SceneObject&) {}
};

}  // namespace lr::platform
