#pragma once

#include "platform/core/Behaviour.h"

namespace lr::heli {

// On each lane marker: announces the lock when the marker's appear animation reaches it.
class RocketTarget : public platform::Behaviour {
public:
    void LockReady();
};

}  // namespace lr::heli
