#pragma once

#include "platform/core/Behaviour.h"

namespace lr::garage {

// Turns its object about the world's vertical axis through the origin, so a turntable set
// away from the origin circles it rather than spinning in place.
class PlayerShowcase : public platform::Behaviour {
public:
    // authored: degrees per second
    float rotationSpeed = 0;

    void OnUpdate() override;
};

}  // namespace lr::garage
