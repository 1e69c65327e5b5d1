#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/ClipSource.h"
#include "audio/GamePhase.h"
#include "audio/Sound.h"
#include "platform/audio/SoundPlacement.h"
#include "platform/core/Behaviour.h"

namespace lr::audio {

// Plays every sound of the game by name. Lives on the GlobalController's object, so it is
// created once and its sources keep playing across scene loads until stopped or faded.
// Look-ups are by exact name; the first record wins. Unknown names are logged and skipped.
//
// A sound may come without its clip when the clip is still being made (`clipSource`): asked
// for before then, it plays as soon as the clip arrives (a song with its fade-in), unless it
// was stopped meanwhile.
//
// Sounds play at the listener (unpanned) unless a caller places them: a one-shot at a point of
// the world or on a moving object, a sound's own source with Place. The listener is the game
// camera, so a rocket on the left lane is heard on the left.
class AudioManager : public platform::Behaviour {
public:
    // authored
    std::vector<Sound> sounds;  // not resized after creation: each record owns a source
    float musicFadeOutTime = 1;
    // Where the clips the catalogue lacks at creation come from; none: every clip is authored.
    std::shared_ptr<ClipSource> clipSource;
    // The engine's loudness while the helicopter is heard, as a fraction of its own.
    float engineDuckWhileHelicopter = 0.7f;
    float duckSeconds = 0.6f;  // time the duck takes to go down or back up
    // Placed sounds keep their catalogue loudness up to this distance from the camera, which
    // holds everything the player must hear (a passing car, the rockets, the helicopter at
    // its post), and never fall below a third of it (its loudness at spatialMaxDistance).
    float spatialReferenceDistance = 24;
    float spatialMaxDistance = 72;

    // run-time
    Sound* engineSound = nullptr;  // "Car Engine"
    Sound* helicopterSound = nullptr;
    int missingClips = 0;

    // Fades running at once: the music's and the engine's in, every playing sound out.
    void Reserve() override;
    // Gives every sound its source and applies the stored "music" / "sounds" switches.
    void OnCreate() override;
    // Takes the clips made since the last frame, and ducks the engine under the helicopter.
    void OnUpdate() override;

    void PlayOneShot(std::string_view name);  // an overlapping copy on the sound's source
    // The same, heard from a point of the world, or from an object as it moves.
    void PlayOneShotAt(std::string_view name, const glm::vec3& position);
    void PlayOneShotOn(std::string_view name, const platform::SceneObject& follow);
    // Where the sound's own source (its Play, loop and fades) is heard from from now on.
    void Place(std::string_view name, const platform::SoundPlacement& place);
    void Play(std::string_view name);  // restarts the sound's source
    void Stop(std::string_view name);
    platform::SoundSource* GetSoundSource(std::string_view name);

    void PlayRandomSong(GamePhase gamePhase);
    void ToggleMuteMusic(bool mute);  // muted sources keep playing silently
    void ToggleMuteSounds(bool mute);
    // The settings' sliders, 0..1, on top of the switches: a second gain on every source, so
    // fades and catalogue volumes stay as they are. Heard from the next mixed frame.
    void SetVolumes(float music, float effects);
    // The mono switch, on the world's mixer: panning off for every voice, from the next frame.
    void SetMono(bool on);
    float musicVolume() const { return musicLevel; }
    float effectsVolume() const { return effectsLevel; }

    void FadeIn(std::string_view soundName);   // starts FadeInRoutine
    void FadeOut(std::string_view soundName);  // starts FadeOutRoutine(name, false)
    // The fade routines; callers may start them on the manager themselves. Both advance on
    // scaled frame time, so they hold while the game is paused.
    platform::StagedRoutine FadeInRoutine(std::string soundName);
    platform::StagedRoutine FadeOutRoutine(std::string soundName, bool music);

    void FadeOutEverything();  // every playing sound, over musicFadeOutTime
    void StopAllAudio();       // stops what plays and restores catalogue volumes

    void PlayEngine();
    // Moves the engine pitch towards `pitch`, by min(1, 5 x frame time) of the gap.
    void UpdateEngineSpeedPitch(float pitch);

    Sound* FindSound(std::string_view name);

private:
    void PlaySound(Sound& sound, bool fadeIn);
    void PlayOneShotFrom(std::string_view name, const platform::SoundPlacement* place);
    void AttachClip(Sound& sound, std::shared_ptr<const platform::SoundClip> clip);
    float musicLevel = 1, effectsLevel = 1;
    float engineDuck = 1;  // the engine's own gain under the helicopter, before the slider
};

}  // namespace lr::audio
