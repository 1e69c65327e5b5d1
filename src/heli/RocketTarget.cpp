/*
 * Plays the lock-on sound on the marker and posts its caption from where the marker stands at that
 * moment.
 */
#include "heli/RocketTarget.h"

#include "platform/core/SceneObject.h"
#include "run/Captions.h"
#include "run/RunServices.h"

namespace lr::heli {

void RocketTarget::LockReady() {
    run::PlayOneShotOn("Target Locked", object());
    const glm::vec3 at = transform().position();
    run::Captions::PostIn(world(), run::Cue::RocketLockOn, &at);
}

}  // namespace lr::heli
