#pragma once

#include "platform/core/Behaviour.h"

namespace lr::platform {

class AudioMixer;

// The ears of the world: sounds placed in the world are heard as from this object's position,
// looking along its forward (+z) with its +y up. The mixer reads it each frame after all
// movement, so a listener on the camera hears what the picture shows. The last one enabled
// hears; without one the listener stands at the origin looking along +z.
class AudioListener : public Behaviour {
public:
    ~AudioListener() override;

    void OnEnable() override;
    void OnDisable() override;

private:
    AudioMixer* mixer = nullptr;
};

}  // namespace lr::platform
