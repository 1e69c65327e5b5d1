#pragma once

// The settings that change how the game looks and moves for players who need it: reduced
// motion, the high-contrast HUD and captions. They are read where they are used, when they are
// used (a fade as it starts, the camera as it turns, the HUD as it draws), so a change on the
// settings screen counts from the next moment on, without a restart.

#include "audio/ProfileKeys.h"
#include "platform/core/World.h"

namespace lr::menu {

// Fades play this many times faster with reduced motion: the change of screen stays, the long
// sweep of black goes.
inline constexpr float kReducedMotionFadeSpeed = 2.5f;

inline bool ReducedMotion(platform::World& world) {
    return world.store && world.store->GetInt(keys::kReducedMotion) == 1;
}
inline bool HighContrast(platform::World& world) {
    return world.store && world.store->GetInt(keys::kHighContrast) == 1;
}
// Sounds that carry meaning show as captions while the effects are off, and whenever the
// player asked for them.
inline bool CaptionsShown(platform::World& world) {
    if (!world.store) return false;
    return world.store->GetInt(keys::kCaptions) == 1 || !keys::SoundsOn(*world.store);
}

}  // namespace lr::menu
