#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioMixer.h"
#include "platform/core/World.h"

namespace lr::platform {

// The destructor rather than OnDestroy: a world's teardown sends no OnDestroy, and the mixer
// must never hold a listener that is gone.
AudioListener::~AudioListener() {
    if (mixer) mixer->RemoveListener(*this);
}

void AudioListener::OnEnable() {
    mixer = &MixerOf(world());
    mixer->SetListener(*this);
}

void AudioListener::OnDisable() {
    if (mixer) mixer->RemoveListener(*this);
}

}  // namespace lr::platform
