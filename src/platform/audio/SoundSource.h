#pragma once

#include <memory>

#include "platform/audio/SoundClip.h"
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

    // True while the main voice or any one-shot of this source is playing.
    bool isPlaying() const;
    bool isMainVoicePlaying() const;
    int oneShotsPlaying() const;
    // Playback position of the main voice in seconds of its clip (0 when stopped).
    float time() const;
    void SetTime(float seconds);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    AudioMixer& Mixer() const;
    mutable AudioMixer* mixer = nullptr;
};

}  // namespace lr::platform
