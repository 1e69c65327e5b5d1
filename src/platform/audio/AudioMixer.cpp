/*
 * Keeps a channel for each sound source, holding one main voice that Play restarts and a list of
 * overlapping one-shots, and moves their playback positions on once a frame. A channel appears on
 * first use and stays until Forget. Advance refreshes the listener's pose and the followed places
 * before it moves positions and retires ended voices. Starts, stops and seeks are passed on
 * through the Voice and Channel hooks. The `followed` list records the objects that placements
 * point at, so that OnObjectDestroyed can clear those pointers before they dangle.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/World.h"

namespace lr::platform {

namespace {

// A followed object's place is where the object is now.
void Track(SoundPlacement& place) {
    if (place.follow) place.position = place.follow->transform.position();
}

}  // namespace

SoundPlacement SoundPlacement::On(const SceneObject& object) {
    return {true, object.transform.position(), &object};
}

AudioMixer::~AudioMixer() = default;

AudioMixer::Channel& AudioMixer::ChannelFor(SoundSource& source) {
    auto it = channels.find(&source);
    if (it != channels.end()) return it->second;
    Channel& ch = channels[&source];
    ch.source = &source;
    // Called once the source is set, and only when the channel is new.
    ChannelAdded(ch);
    return ch;
}

// Creates the channel ahead of time and makes room for `oneShots` voices, so that many can overlap
// before PlayOneShot has to grow the list.
void AudioMixer::Prepare(SoundSource& source, std::size_t oneShots) {
    Channel& ch = ChannelFor(source);
    ch.oneShots.reserve(oneShots);
}

AudioMixer::Channel* AudioMixer::Find(const SoundSource& source) {
    auto it = channels.find(&source);
    return it == channels.end() ? nullptr : &it->second;
}

const AudioMixer::Channel* AudioMixer::Find(const SoundSource& source) const {
    auto it = channels.find(&source);
    return it == channels.end() ? nullptr : &it->second;
}

void AudioMixer::Play(SoundSource& source) {
    Channel& ch = ChannelFor(source);
    if (ch.main.playing) {
        VoiceStopped(ch, ch.main, true);
        ch.main.playing = false;
    }
    // Checked after the old sound was stopped: playing a source with no clip, or an empty one,
    // leaves it silent.
    if (!source.clip || source.clip->frames() == 0) return;
    ch.main.clip = source.clip;
    ch.main.position = 0;
    ch.main.volumeScale = 1;
    ch.main.playing = true;
    VoiceStarted(ch, ch.main, true);
}

void AudioMixer::Stop(SoundSource& source) {
    Channel* ch = Find(source);
    if (!ch) return;
    if (ch->main.playing) {
        ch->main.playing = false;
        VoiceStopped(*ch, ch->main, true);
    }
    for (Voice& v : ch->oneShots) {
        v.playing = false;
        VoiceStopped(*ch, v, false);
    }
    // Clearing keeps the list's capacity, so the room made by Prepare survives a Stop.
    ch->oneShots.clear();
    ch->main.position = 0;
}

void AudioMixer::PlayOneShot(SoundSource& source, std::shared_ptr<const SoundClip> clip, float volumeScale,
                             const SoundPlacement& place) {
    if (!clip || clip->frames() == 0) return;
    Channel& ch = ChannelFor(source);
    Voice& v = ch.oneShots.emplace_back();
    v.clip = std::move(clip);
    v.volumeScale = volumeScale;
    v.playing = true;
    v.place = place;
    // The placement may have been built earlier, so its position is brought up to date before
    // VoiceStarted sees it.
    Track(v.place);
    // Must follow the assignment to v.place: when the list is full, NoteFollowed rebuilds it from
    // the channels' voices and would miss an object that no voice holds yet.
    NoteFollowed(v.place);
    VoiceStarted(ch, v, false);
}

void AudioMixer::Place(SoundSource& source, const SoundPlacement& place) {
    Channel& ch = ChannelFor(source);
    ch.main.place = place;
    Track(ch.main.place);
    NoteFollowed(ch.main.place);
}

void AudioMixer::NoteFollowed(const SoundPlacement& place) {
    if (!place.follow || std::find(followed.begin(), followed.end(), place.follow) != followed.end()) return;
    if (followed.size() == followed.capacity()) {
        // Full: keep only the objects some voice still follows (this place's among them, it
        // is a voice's already); room grows only when that many are followed at once.
        followed.clear();
        const auto keep = [&](const SoundPlacement& p) {
            if (p.follow && std::find(followed.begin(), followed.end(), p.follow) == followed.end())
                followed.push_back(p.follow);
        };
        for (const auto& [src, ch] : channels) {
            keep(ch.main.place);
            for (const Voice& v : ch.oneShots) keep(v.place);
        }
        return;
    }
    followed.push_back(place.follow);
}

SoundPlacement AudioMixer::PlacementOf(const SoundSource& source) const {
    const Channel* ch = Find(source);
    return ch ? ch->main.place : SoundPlacement{};
}

// Replaces the previous listener and reads the pose at once, so it is current before the next
// Advance.
void AudioMixer::SetListener(const AudioListener& l) {
    listener = &l;
    TakeListenerPose();
}

void AudioMixer::RemoveListener(const AudioListener& l) {
    // Disabling a listener that was already replaced must not take the newer one away. When the
    // current one goes, no earlier listener is restored.
    if (listener != &l) return;
    listener = nullptr;
    pose = {};
}

void AudioMixer::TakeListenerPose() {
    if (!listener) return;
    const Transform& t = listener->transform();
    pose.position = t.position();
    const glm::quat turn = t.rotation();
    pose.forward = turn * glm::vec3(0.0f, 0.0f, 1.0f);
    pose.up = turn * glm::vec3(0.0f, 1.0f, 0.0f);
}

// An object missing from `followed` is skipped without a scan of the channels, so every placement
// stored in a voice has to pass through NoteFollowed. Voices that followed the object play on at
// the last position tracked.
void AudioMixer::OnObjectDestroyed(World&, const SceneObject& object) {
    const auto it = std::find(followed.begin(), followed.end(), &object);
    if (it == followed.end()) return;
    *it = followed.back();
    // The last entry fills the gap, as the list's order carries no meaning.
    followed.pop_back();
    for (auto& [src, ch] : channels) {
        if (ch.main.place.follow == &object) ch.main.place.follow = nullptr;
        for (Voice& v : ch.oneShots)
            if (v.place.follow == &object) v.place.follow = nullptr;
    }
}

void AudioMixer::Seek(SoundSource& source, double seconds) {
    Channel* ch = Find(source);
    if (!ch || !ch->main.playing) return;
    const double len = ch->main.clip->length();
    // Seeking past the end is held at the end: 10 s into a 3 s clip gives 3, and the next Advance
    // with time to pass ends the voice or wraps it.
    ch->main.position = std::clamp(seconds, 0.0, len);
    VoiceSeeked(*ch, ch->main);
}

void AudioMixer::Forget(const SoundSource& source) {
    auto it = channels.find(&source);
    if (it == channels.end()) return;
    Channel& ch = it->second;
    if (ch.main.playing) {
        ch.main.playing = false;
        VoiceStopped(ch, ch.main, true);
    }
    for (Voice& v : ch.oneShots) {
        v.playing = false;
        VoiceStopped(ch, v, false);
    }
    ch.oneShots.clear();
    // The channel is still in the map while the hooks run; erasing comes last because `ch` refers
    // into it.
    ChannelRemoved(ch);
    channels.erase(it);
}

// Forget erases the entry it is given, so the first one is looked up afresh on each pass instead
// of iterating.
void AudioMixer::ReleaseAll() {
    while (!channels.empty()) Forget(*channels.begin()->first);
}

bool AudioMixer::IsMainPlaying(const SoundSource& source) const {
    const Channel* ch = Find(source);
    return ch && ch->main.playing;
}

int AudioMixer::OneShotsPlaying(const SoundSource& source) const {
    const Channel* ch = Find(source);
    // Advance removes ended one-shots before it returns, so the list's size is the count.
    return ch ? static_cast<int>(ch->oneShots.size()) : 0;
}

double AudioMixer::Position(const SoundSource& source) const {
    const Channel* ch = Find(source);
    return ch && ch->main.playing ? ch->main.position : 0.0;
}

int AudioMixer::VoicesPlaying() const {
    int n = 0;
    for (const auto& [src, ch] : channels)
        n += (ch.main.playing ? 1 : 0) + static_cast<int>(ch.oneShots.size());
    return n;
}

void AudioMixer::Advance(double seconds) {
    TakeListenerPose();
    for (auto& [src, ch] : channels) {
        Track(ch.main.place);
        for (Voice& v : ch.oneShots) Track(v.place);
    }
    // Poses and places are refreshed and this hook runs even when no time passes; only the
    // playback positions stand still then.
    BeforeAdvance(seconds);
    if (seconds <= 0) return;
    for (auto& [src, ch] : channels) {
        // A negative pitch counts as 0 and holds the voice in place. The source's pitch is read
        // each frame and applies to its one-shots too.
        const double step = seconds * std::max(0.0f, ch.source->pitch);
        if (ch.main.playing) {
            const double len = ch.main.clip->length();
            ch.main.position += step;
            if (ch.main.position >= len) {
                if (ch.source->loop && len > 0) {
                    // The overshoot is kept so that a loop does not drift: in a 2 s clip, 1.95
                    // plus a step of 0.1 continues at 0.05. The remainder also covers a step
                    // longer than the whole clip.
                    ch.main.position = std::fmod(ch.main.position, len);
                } else {
                    ch.main.playing = false;
                    ch.main.position = 0;
                    VoiceStopped(ch, ch.main, true);
                }
            }
        }
        // One-shots ignore the source's loop flag. Ended ones are only marked here and erased
        // after the loop, since erasing during it would invalidate the iteration.
        for (Voice& v : ch.oneShots) {
            v.position += step;
            if (v.position >= v.clip->length()) {
                v.playing = false;
                VoiceStopped(ch, v, false);
            }
        }
        std::erase_if(ch.oneShots, [](const Voice& v) { return !v.playing; });
    }
}

void AudioMixer::OnRender(World& world) {
    // Unscaled time keeps sounds at their own speed when the world's time is slowed or stopped.
    Advance(world.time.unscaledDeltaTime);
}

// A world without a mixer gets a HeadlessMixer on the first request. Another mixer has to be
// installed before that, because callers such as AudioListener keep the pointer they were given.
AudioMixer& MixerOf(World& world) {
    if (auto* m = world.GetSystem<AudioMixer>()) return *m;
    return world.GetOrAddSystem<HeadlessMixer>();
}

}  // namespace lr::platform
