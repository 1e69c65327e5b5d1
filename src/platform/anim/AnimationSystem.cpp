/*
 * Advances the registered controllers in registration order and keeps the list steady while that
 * pass runs, since a clip event can lead back into Register or Unregister. During the pass a
 * removal only blanks its slot, and the blanks are erased once the loop has ended.
 */
#include "platform/anim/AnimationSystem.h"

#include <algorithm>

#include "platform/anim/AnimationController.h"
#include "platform/core/World.h"

namespace lr::platform {

void AnimationSystem::OnAnimate(World& world) {
    const float scaled = world.time.deltaTime;
    const float real = world.time.unscaledDeltaTime;
    advancing = true;
    // Controllers registered by an event handler during this pass start with the next frame.
    const std::size_t count = controllers.size();
    // Indexed rather than iterated, because a Register during the pass can reallocate the vector.
    for (std::size_t i = 0; i < count; ++i) {
        AnimationController* c = controllers[i];
        if (!c || !c->isActiveAndEnabled()) continue;
        c->Advance(c->useRealTime ? real : scaled);
    }
    advancing = false;
    if (dirty) {
        controllers.erase(std::remove(controllers.begin(), controllers.end(), nullptr), controllers.end());
        dirty = false;
    }
}

void AnimationSystem::Register(AnimationController& controller) {
    if (std::find(controllers.begin(), controllers.end(), &controller) != controllers.end()) return;
    controllers.push_back(&controller);
}

void AnimationSystem::Unregister(AnimationController& controller) {
    auto it = std::find(controllers.begin(), controllers.end(), &controller);
    if (it == controllers.end()) return;
    // Erasing during the pass would shift later entries: with three controllers, dropping slot 0
    // at i = 0 would skip the second one and read past the end at i = 2.
    if (advancing) {
        *it = nullptr;
        dirty = true;
    } else {
        controllers.erase(it);
    }
}

std::size_t AnimationSystem::ControllerCount() const {
    return static_cast<std::size_t>(std::count_if(controllers.begin(), controllers.end(),
                                                  [](const AnimationController* c) { return c != nullptr; }));
}

}  // namespace lr::platform
