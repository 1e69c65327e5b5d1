/*
 * Pairs each sound record with a playback source at creation and turns requests by name into calls
 * on that source. While a clip source is set, a request for a record without its clip is kept as
 * flags on the record, and the per-frame update carries it out when the clip arrives. Fades move a
 * source's volume, whereas sliders and the engine's ducking go into its gainScale, so neither
 * overwrites the other.
 */
#include "audio/AudioManager.h"

#include <fmt/format.h>

#include <algorithm>

#include "audio/PlayerSettings.h"
#include "audio/ProfileKeys.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace lr::audio {

void AudioManager::OnCreate() {
    for (auto& sound : sounds) {
        auto& source = object().Add<platform::SoundSource>();
        source.clip = sound.clip;
        source.volume = sound.volume;
        source.loop = sound.loop;
        source.playOnAwake = false;
        source.referenceDistance = spatialReferenceDistance;
        source.maxDistance = spatialMaxDistance;
        sound.source = &source;
    }
    // Read as the pause screen shows them: an edited value other than 0 or 1 is off there too.
    auto& store = *world().store;
    const bool musicMuted = !keys::MusicOn(store);
    const bool soundsMuted = !keys::SoundsOn(store);
    ToggleMuteMusic(musicMuted);
    ToggleMuteSounds(soundsMuted);
    // Both pointers lead into the sounds vector itself, so growing or reordering it afterwards
    // would leave them dangling or on the wrong record.
    engineSound = FindSound("Car Engine");
    helicopterSound = FindSound("Helicopter");
    SetVolumes(static_cast<float>(settings::MusicVolume(store)) / 100.0f,
               static_cast<float>(settings::EffectsVolume(store)) / 100.0f);
    SetMono(settings::MonoSound(store));
    // The helicopter's fades already tell how far it is (in as it comes, out as it leaves):
    // placed, it is panned but not attenuated again, so its warning is heard in full.
    if (helicopterSound && helicopterSound->source) helicopterSound->source->rolloff = 0;
    // OnUpdate polls the clip source only while this count is above zero, and AttachClip lowers it
    // by one per clip.
    missingClips = 0;
    for (const auto& sound : sounds)
        if (!sound.clip) ++missingClips;
}

void AudioManager::OnUpdate() {
    if (missingClips > 0 && clipSource) {
        for (auto& sound : sounds)
            if (!sound.clip)
                if (auto clip = clipSource->Ready(sound.name)) AttachClip(sound, std::move(clip));
    }
    if (engineSound && engineSound->source) {
        const bool heli = helicopterSound && helicopterSound->source && helicopterSound->source->isPlaying();
        const float target = heli ? engineDuckWhileHelicopter : 1.0f;
        float& gain = engineDuck;
        // The step is a share of the full 0..1 gain range, not of the gap. With duckSeconds at 0.6
        // and a 0.03 s frame it is 0.05, so going from 1 to 0.7 takes about six frames. A
        // duckSeconds of 0 gives a step of 1, which reaches the target at once.
        const float step = duckSeconds > 0 ? world().time.deltaTime / duckSeconds : 1.0f;
        gain = gain < target ? std::min(target, gain + step) : std::max(target, gain - step);
        engineSound->source->gainScale = engineDuck * effectsLevel;
    }
}

// Expects a sound that had no clip until now, since missingClips drops on each call. Requests held
// on the record are carried out here and their flags cleared, so none fires twice.
void AudioManager::AttachClip(Sound& sound, std::shared_ptr<const platform::SoundClip> clip) {
    sound.clip = std::move(clip);
    --missingClips;
    if (!sound.source) return;
    sound.source->clip = sound.clip;
    // A few one-shots asked for at once are one sound; more would only be louder.
    const int oneShots = std::min(sound.oneShotsWhenReady, 1);
    sound.oneShotsWhenReady = 0;
    for (int i = 0; i < oneShots; ++i) sound.source->PlayOneShot(sound.clip, sound.oneShotPlaceWhenReady);
    sound.oneShotPlaceWhenReady = {};
    // A waiting fade-in takes precedence over a plain start. The clip is already set, so the
    // PlaySound call inside FadeInRoutine starts the source instead of queueing again.
    if (sound.fadeInWhenReady) {
        sound.fadeInWhenReady = sound.playWhenReady = false;
        StartRoutine(FadeInRoutine(sound.name));
    } else if (sound.playWhenReady) {
        sound.playWhenReady = false;
        sound.source->Play();
    }
}

void AudioManager::PlaySound(Sound& sound, bool fadeIn) {
    if (!sound.source) return;
    if (!sound.clip && clipSource) {
        sound.playWhenReady = true;
        // Or-ed in, so a later plain Play does not cancel a fade-in already waiting.
        sound.fadeInWhenReady = sound.fadeInWhenReady || fadeIn;
        clipSource->Hurry(sound.name);
        return;
    }
    sound.source->Play();
}

Sound* AudioManager::FindSound(std::string_view name) {
    for (auto& sound : sounds)
        if (sound.name == name) return &sound;
    return nullptr;
}

namespace {

Sound* SoundOrWarn(AudioManager& manager, std::string_view name) {
    Sound* sound = manager.FindSound(name);
    if (!sound || !sound->source) {
        manager.world().log.Warning(fmt::format("Sound: {} not found!", name));
        return nullptr;
    }
    return sound;
}

}  // namespace

void AudioManager::PlayOneShot(std::string_view name) {
    PlayOneShotFrom(name, nullptr);
}

void AudioManager::PlayOneShotAt(std::string_view name, const glm::vec3& position) {
    const auto place = platform::SoundPlacement::At(position);
    PlayOneShotFrom(name, &place);
}

void AudioManager::PlayOneShotOn(std::string_view name, const platform::SceneObject& follow) {
    const auto place = platform::SoundPlacement::On(follow);
    PlayOneShotFrom(name, &place);
}

// place nullptr: where the sound's own source is.
void AudioManager::PlayOneShotFrom(std::string_view name, const platform::SoundPlacement* place) {
    Sound* sound = SoundOrWarn(*this, name);
    if (!sound) return;
    const platform::SoundPlacement where = place ? *place : sound->source->placement();
    if (!sound->clip && clipSource) {
        // Each request adds to the count, but AttachClip plays one at most, at the placement of
        // the latest request.
        ++sound->oneShotsWhenReady;
        sound->oneShotPlaceWhenReady = where;
        // The wait can outlast the followed object, so no pointer to it is kept across frames.
        sound->oneShotPlaceWhenReady.follow = nullptr;
        clipSource->Hurry(sound->name);
        return;
    }
    sound->source->PlayOneShot(sound->source->clip, where);
}

void AudioManager::Place(std::string_view name, const platform::SoundPlacement& place) {
    if (Sound* sound = SoundOrWarn(*this, name)) sound->source->Place(place);
}

void AudioManager::Play(std::string_view name) {
    if (Sound* sound = SoundOrWarn(*this, name)) PlaySound(*sound, false);
}

void AudioManager::Stop(std::string_view name) {
    Sound* sound = SoundOrWarn(*this, name);
    if (!sound) return;
    // Also drops requests still waiting for a clip; otherwise the sound would start after being
    // stopped.
    sound->playWhenReady = sound->fadeInWhenReady = false;
    sound->oneShotsWhenReady = 0;
    sound->source->Stop();
}

platform::SoundSource* AudioManager::GetSoundSource(std::string_view name) {
    Sound* sound = SoundOrWarn(*this, name);
    return sound ? sound->source : nullptr;
}

void AudioManager::PlayRandomSong(GamePhase gamePhase) {
    std::vector<Sound*> songs;
    for (auto& sound : sounds)
        if (sound.isMusic && sound.gamePhase == gamePhase) songs.push_back(&sound);
    if (songs.empty()) {
        world().log.Warning(fmt::format("There are no songs for GamePhase: {}", GamePhaseName(gamePhase)));
        return;
    }
    // Relies on Range leaving out its upper bound: three songs must give 0, 1 or 2.
    Sound* song = songs[static_cast<std::size_t>(world().random.Range(0, static_cast<int>(songs.size())))];
    // A song still being made starts with its fade-in once it is there.
    PlaySound(*song, true);
}

void AudioManager::ToggleMuteMusic(bool mute) {
    for (auto& sound : sounds)
        if (sound.isMusic && sound.source) sound.source->mute = mute;
}

void AudioManager::ToggleMuteSounds(bool mute) {
    for (auto& sound : sounds)
        if (!sound.isMusic && sound.source) sound.source->mute = mute;
}

void AudioManager::SetVolumes(float music, float effects) {
    musicLevel = std::clamp(music, 0.0f, 1.0f);
    effectsLevel = std::clamp(effects, 0.0f, 1.0f);
    for (auto& sound : sounds) {
        if (!sound.source) continue;
        const float level = sound.isMusic ? musicLevel : effectsLevel;
        // The engine keeps its duck factor here: ducked to 0.7 with the slider at 0.5 it gets
        // 0.35. Without the factor it would jump up until the next OnUpdate.
        sound.source->gainScale = &sound == engineSound ? engineDuck * level : level;
    }
}

void AudioManager::SetMono(bool on) {
    platform::MixerOf(world()).SetMono(on);
}

void AudioManager::Reserve() {
    ReserveRoutines(2, [this] { return FadeInRoutine({}); });
    ReserveRoutines(sounds.size(), [this] { return FadeOutRoutine({}, true); });
}

void AudioManager::FadeIn(std::string_view soundName) {
    StartRoutine(FadeInRoutine(std::string(soundName)));
}

void AudioManager::FadeOut(std::string_view soundName) {
    StartRoutine(FadeOutRoutine(std::string(soundName), false));
}

// Takes the name by value because the coroutine outlives the call that starts it; a view could
// point at a string already gone.
platform::StagedRoutine AudioManager::FadeInRoutine(std::string soundName) {
    Sound* sound = FindSound(soundName);
    if (!sound || !sound->source) {
        world().log.Warning("Cannot find sound with name: " + soundName);
        co_return;
    }
    platform::SoundSource& source = *sound->source;
    PlaySound(*sound, false);
    const float target = source.volume;
    source.volume = 0;
    while (source.volume < target) {
        // For a target of 0.8, a fadeInTime of 2 s and 0.02 s frames this adds 0.008 per frame,
        // about 100 frames in all. The last step may overshoot, so the exact target is set after
        // the loop.
        source.volume += target * world().time.deltaTime / sound->fadeInTime;
        co_await platform::NextFrame{};
    }
    source.volume = target;
}

platform::StagedRoutine AudioManager::FadeOutRoutine(std::string soundName, bool music) {
    Sound* sound = FindSound(soundName);
    if (!sound || !sound->source) {
        world().log.Warning("Cannot find sound with name: " + soundName);
        co_return;
    }
    platform::SoundSource& source = *sound->source;
    // Fixed at entry so that the fall is linear: from 0.5 over 1 s, each 0.02 s frame takes off
    // 0.01. Steps based on the current volume would keep shrinking.
    const float start = source.volume;
    while (source.volume > 0) {
        const float seconds = music ? musicFadeOutTime : sound->fadeOutTime;
        source.volume -= start * world().time.deltaTime / seconds;
        co_await platform::NextFrame{};
    }
    // Stopped at its catalogue volume, ready for the next Play.
    source.volume = sound->volume;
    source.Stop();
}

void AudioManager::FadeOutEverything() {
    std::vector<std::string> playing;
    for (const auto& sound : sounds)
        if (sound.source && sound.source->isPlaying()) playing.push_back(sound.name);
    if (playing.empty()) {
        world().log.Warning("There are no songs playing right now");
        return;
    }
    // Passing true gives every source the same duration. Each step is proportional to the starting
    // volume, so loud and quiet sounds reach zero together.
    for (auto& name : playing) StartRoutine(FadeOutRoutine(std::move(name), true));
}

void AudioManager::StopAllAudio() {
    for (auto& sound : sounds) {
        // Cleared before the isPlaying test, because a sound waiting for its clip is not playing
        // and would be skipped with its request intact.
        sound.playWhenReady = sound.fadeInWhenReady = false;
        sound.oneShotsWhenReady = 0;
        if (!sound.source || !sound.source->isPlaying()) continue;
        sound.source->Stop();
        sound.source->volume = sound.volume;
    }
}

void AudioManager::PlayEngine() {
    Play("Car Engine");
}

void AudioManager::UpdateEngineSpeedPitch(float pitch) {
    if (!engineSound || !engineSound->source) return;
    auto& source = *engineSound->source;
    // With 0.02 s frames a tenth of the gap closes each time: from 1 towards 2 the pitch goes 1.1,
    // then 1.19. The cap of 1 keeps frames longer than 0.2 s from overshooting.
    source.pitch += (pitch - source.pitch) * std::min(1.0f, 5.0f * world().time.deltaTime);
}

}  // namespace lr::audio
