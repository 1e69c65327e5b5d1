/*
 * Plays the "Target Locked" one-shot on the object that carries it.
 */
#include "heli/RocketTarget.h"

#include "run/RunServices.h"

namespace lr::heli {

void RocketTarget::LockReady() {
    run::PlayOneShotOn("Target Locked", object());
}

}  // namespace lr::heli
