#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/audio/SoundClip.h"
#include "platform/core/WorldSystem.h"

namespace lr::platform {

class SoundSource;

// The world's sound system. It owns the voices of every SoundSource and their clock: at each
// frame's render phase (World::Tick's OnRender) every voice advances by the frame's unscaled
// time × its source's pitch; a one-shot or an unlooped main voice that passes the end of its
// clip stops. Voices started during a frame are advanced by that frame's time too, so the
// clock and the rendered sound agree.
//
// Backends derive from it and mirror the voices onto real output through the protected hooks;
// the clock stays the single truth for isPlaying and time, identical with and without a device.
class AudioMixer : public WorldSystem {
public:
    struct Voice {
        std::shared_ptr<const SoundClip> clip;
        double position = 0;    // seconds into the clip
        float volumeScale = 1;  // one-shots: scale on the source's volume
        bool playing = false;
        std::uint32_t backend = 0;  // the backend's handle for this voice (0: none)
    };
    struct Channel {
        SoundSource* source = nullptr;
        Voice main;
        std::vector<Voice> oneShots;  // playing one-shots, oldest first
        std::uint32_t backend = 0;    // the backend's handle for the source
    };

    ~AudioMixer() override;

    // Called by SoundSource.
    void Play(SoundSource& source);
    void Stop(SoundSource& source);
    void PlayOneShot(SoundSource& source, std::shared_ptr<const SoundClip> clip, float volumeScale);
    void Seek(SoundSource& source, double seconds);
    void Forget(const SoundSource& source);
    bool IsMainPlaying(const SoundSource& source) const;
    int OneShotsPlaying(const SoundSource& source) const;
    double Position(const SoundSource& source) const;

    // Advances every voice by `seconds` of real time; OnRender calls it with the frame's
    // unscaled delta time. Tests and tools may call it directly.
    void Advance(double seconds);
    void OnRender(World& world) override;

    // Voices playing now, over all sources (diagnostics, benches).
    int VoicesPlaying() const;

protected:
    // A source got its channel (first use).
    virtual void ChannelAdded(Channel&) {}
    // The source is gone; its voices were stopped already.
    virtual void ChannelRemoved(Channel&) {}
    // A voice of `channel` starts at its position (isMain: the source's main voice).
    virtual void VoiceStarted(Channel&, Voice&, bool /*isMain*/) {}
    // A voice stopped: by Stop, by a restart, or because it reached its end on the clock.
    virtual void VoiceStopped(Channel&, Voice&, bool /*isMain*/) {}
    // The main voice jumped to a new position.
    virtual void VoiceSeeked(Channel&, Voice&) {}
    // Before the clock advances by `seconds`: push volume, pitch, mute and loop to the output
    // and render what this frame should sound like.
    virtual void BeforeAdvance(double /*seconds*/) {}

    std::unordered_map<const SoundSource*, Channel>& Channels() { return channels; }
    Channel* Find(const SoundSource& source);
    const Channel* Find(const SoundSource& source) const;
    // Stops every voice and drops every channel, telling the backend (call from a backend's
    // destructor while its hooks still exist).
    void ReleaseAll();

private:
    Channel& ChannelFor(SoundSource& source);
    std::unordered_map<const SoundSource*, Channel> channels;
};

// The clock without output: what the world uses when no sound device is installed, and what
// tests use.
class HeadlessMixer final : public AudioMixer {};

// The world's mixer: the installed one, else a HeadlessMixer added on the spot.
AudioMixer& MixerOf(World& world);

}  // namespace lr::platform
