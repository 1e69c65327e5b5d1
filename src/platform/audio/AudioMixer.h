#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/audio/SoundClip.h"
#include "platform/audio/SoundPlacement.h"
#include "platform/core/WorldSystem.h"

namespace lr::platform {

class AudioListener;
class SoundSource;

// The world's sound system. It owns the voices of every SoundSource and their clock: at each
// frame's render phase (World::Tick's OnRender) every voice advances by the frame's unscaled
// time × its source's pitch; a one-shot or an unlooped main voice that passes the end of its
// clip stops. Voices started during a frame are advanced by that frame's time too, so the
// clock and the rendered sound agree.
//
// Backends derive from it and mirror the voices onto real output through the protected hooks;
// the clock stays the single truth for isPlaying and time, identical with and without a device.
//
// Each voice has a placement (SoundPlacement). Before the voices advance, the mixer takes the
// listener's pose of this frame and moves every voice that follows an object to where that
// object is now; the backend pans and attenuates from there. Places are output only: nothing
// of the game's state depends on them.
class AudioMixer : public WorldSystem {
public:
    struct Voice {
        std::shared_ptr<const SoundClip> clip;
        double position = 0;    // seconds into the clip
        float volumeScale = 1;  // one-shots: scale on the source's volume
        bool playing = false;
        SoundPlacement place;       // the main voice's is its source's (Place), kept across plays
        std::uint32_t backend = 0;  // the backend's handle for this voice (0: none)
    };
    // Where the listener stands this frame, in world coordinates.
    struct ListenerPose {
        glm::vec3 position{0.0f};
        glm::vec3 forward{0.0f, 0.0f, 1.0f};
        glm::vec3 up{0.0f, 1.0f, 0.0f};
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
    void PlayOneShot(SoundSource& source, std::shared_ptr<const SoundClip> clip, float volumeScale,
                     const SoundPlacement& place);
    void Place(SoundSource& source, const SoundPlacement& place);
    SoundPlacement PlacementOf(const SoundSource& source) const;
    void Seek(SoundSource& source, double seconds);
    void Forget(const SoundSource& source);
    bool IsMainPlaying(const SoundSource& source) const;
    int OneShotsPlaying(const SoundSource& source) const;
    double Position(const SoundSource& source) const;

    // Called by AudioListener.
    void SetListener(const AudioListener& listener);
    void RemoveListener(const AudioListener& listener);
    // The pose taken at the last Advance (the origin, looking along +z, without a listener).
    const ListenerPose& listenerPose() const { return pose; }

    // A followed object is going: its voices stay where it was.
    void OnObjectDestroyed(World&, const SceneObject& object) override;

    // Advances every voice by `seconds` of real time; OnRender calls it with the frame's
    // unscaled delta time. Tests and tools may call it directly.
    void Advance(double seconds);
    void OnRender(World& world) override;

    // Mono: every voice reaches both ears alike, however it is placed; its distance still
    // softens it. For a player who hears with one ear, or shares one earbud: a rocket panned
    // hard left would be lost on a right ear. Output only, like the places.
    void SetMono(bool on) { monoOutput = on; }
    bool mono() const { return monoOutput; }

    // Voices playing now, over all sources (diagnostics, benches).
    int VoicesPlaying() const;
    // The source's voices as they are now (nullptr: it never played nor was placed).
    const Channel* ChannelOf(const SoundSource& source) const { return Find(source); }

    // Makes the source's channel now, with room for `oneShots` one-shots at once, so that its
    // first sounds in play allocate nothing.
    void Prepare(SoundSource& source, std::size_t oneShots);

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
    void TakeListenerPose();
    // Notes an object a voice's place now follows.
    void NoteFollowed(const SoundPlacement& place);
    std::unordered_map<const SoundSource*, Channel> channels;
    // The objects voices follow, each once (some may no longer be followed): a teardown tells
    // the mixer of every object it destroys, and only these are worth a look through every
    // voice. Room is made up front so that a sound placed on an object in play allocates nothing.
    std::vector<const SceneObject*> followed = [] {
        std::vector<const SceneObject*> room;
        room.reserve(64);
        return room;
    }();
    const AudioListener* listener = nullptr;
    ListenerPose pose;
    bool monoOutput = false;
};

// The clock without output: what the world uses when no sound device is installed, and what
// tests use.
class HeadlessMixer final : public AudioMixer {};

// The world's mixer: the installed one, else a HeadlessMixer added on the spot.
AudioMixer& MixerOf(World& world);

}  // namespace lr::platform
