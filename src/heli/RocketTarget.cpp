#include "heli/RocketTarget.h"

#include "run/RunServices.h"

namespace lr::heli {

void RocketTarget::LockReady() {
    run::PlayOneShot("Target Locked");
}

}  // namespace lr::heli
