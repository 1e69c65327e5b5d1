#pragma once

#include <memory>

#include "platform/audio/SoundClip.h"
#include "platform/audio/SoundPlacement.h"
#include "platform/core/Behaviour.h"

namespace lr::platform {

class AudioMixer;

// A place sound plays from. It has one main voice (Play, Stop, loop, time) and any number of
// overlapping one-shots (PlayOneShot), all of them mixed with the source's volume, pitch and
// mute flag as they are at each frame.
//
// Playback runs on the mixer's clock, which advances by the real (unscaled) frame time times
// the pitch: sound goes on while the game is paused, and a finished one-shot or an unlooped
// clip that reached its end stops by itself in every backend, the headless one included.
//
// A source plays at the listener unless placed in the world (Place for its main voice, a
// placement per one-shot): then the listener's position and facing pan it, and its distance
// attenuates it, the inverse distance model clamped between referenceDistance and maxDistance.
//
// The source finds its mixer in the world (any installed AudioMixer; a HeadlessMixer is added
// when none is), so a world without a sound device behaves exactly like one with a device.
class SoundSource : public Behaviour {
public:
    std::shared_ptr<const SoundClip> clip;
    float volume = 1;
    // Playback speed and with it the note's pitch; 0 holds playback where it is.
    float pitch = 1;
    bool loop = false;
    // Silences the source without stopping it: muted voices keep their clock.
    bool mute = false;
    // A second gain on top of `volume`, for ducking: fades and restores own `volume`, so a duck
    // never fights them.
    float gainScale = 1;
    // Starts the main voice when the source is created or enabled.
    bool playOnAwake = false;
    // Placed in the world: up to this distance a sound keeps its full loudness; beyond it the
    // loudness falls as referenceDistance / (referenceDistance + rolloff x (d - referenceDistance)),
    // and no further than it has at maxDistance. A rolloff of 0 pans without attenuating.
    float referenceDistance = 1;
    float maxDistance = 1000;
    float rolloff = 1;

    SoundSource() = default;
    ~SoundSource() override;

    // Starts the main voice from the beginning of `clip` (a running main voice restarts);
    // one-shots already playing go on. Nothing happens without a clip.
    void Play();
    // Stops the main voice and every one-shot of this source.
    void Stop();
    // Plays `oneShotClip` once more on this source, overlapping the main voice and earlier
    // one-shots; its loudness is volume × volumeScale. Never loops.
    void PlayOneShot(std::shared_ptr<const SoundClip> oneShotClip, float volumeScale = 1);
    // The same, heard from `place` instead of where the main voice is.
    void PlayOneShot(std::shared_ptr<const SoundClip> oneShotClip, const SoundPlacement& place,
                     float volumeScale = 1);
    // Where the main voice is heard from, now and at every later Play (at the listener until
    // placed).
    void Place(const SoundPlacement& place);
    SoundPlacement placement() const;

    // True while the main voice or any one-shot of this source is playing.
    bool isPlaying() const;
    bool isMainVoicePlaying() const;
    int oneShotsPlaying() const;
    // Playback position of the main voice in seconds of its clip (0 when stopped).
    float time() const;
    void SetTime(float seconds);

    // The channel in the mixer is made with the source.
    void Reserve() override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    AudioMixer& Mixer() const;
    mutable AudioMixer* mixer = nullptr;
};

}  // namespace lr::platform
