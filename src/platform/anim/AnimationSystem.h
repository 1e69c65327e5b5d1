#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/WorldSystem.h"

namespace lr::platform {

class AnimationController;

// Advances every active, enabled animation controller once per frame, after the routines and
// before LateUpdate. Controllers register themselves while enabled; a controller enabled or
// disabled by a clip event of another takes effect from the next frame on.
class AnimationSystem : public WorldSystem {
public:
    AnimationSystem() { controllers.reserve(64); }

    void OnAnimate(World& world) override;

    void Register(AnimationController& controller);
    void Unregister(AnimationController& controller);
    std::size_t ControllerCount() const;

private:
    std::vector<AnimationController*> controllers;  // nullptr marks a slot freed while advancing
    bool advancing = false;
    bool dirty = false;
};

}  // namespace lr::platform
