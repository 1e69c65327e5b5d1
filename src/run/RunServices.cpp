/*
 * Forwards the run's requests to the global controller and the audio manager. Both pointers are
 * looked up again on every call and tested before use, so no state is kept here between calls.
 * Callers need no null check of their own, except on the pointer Global() hands out.
 */
#include "run/RunServices.h"

#include "audio/AudioManager.h"
#include "audio/GamePhase.h"
#include "missions/MissionType.h"
#include "platform/audio/SoundPlacement.h"
#include "profile/GlobalController.h"

namespace lr::run {

using profile::Audio;

profile::GlobalController* Global() {
    return profile::GlobalController::instance;
}

bool ConeMissionOpen() {
    auto* global = Global();
    if (!global) return false;
    // One unfinished mission of either cone type is enough; completed ones are passed over, and an
    // empty list gives false.
    for (const auto& mission : global->activeMissions)
        if (!mission.completed && (mission.type == missions::MissionType::ConeHit ||
                                   mission.type == missions::MissionType::ConeAvoid))
            return true;
    return false;
}

float UpgradeValue(profile::UpgradeId id) {
    auto* global = Global();
    // The fallback is 1 rather than 0 so that a value multiplied by it stays unchanged.
    return global ? global->GetUpgradeValue(static_cast<int>(id)) : 1.0f;
}

void PlayOneShot(std::string_view sound) {
    if (auto* a = Audio()) a->PlayOneShot(sound);
}
void PlayOneShotAt(std::string_view sound, const glm::vec3& position) {
    if (auto* a = Audio()) a->PlayOneShotAt(sound, position);
}
void PlayOneShotOn(std::string_view sound, const platform::SceneObject& follow) {
    if (auto* a = Audio()) a->PlayOneShotOn(sound, follow);
}
// The object is dereferenced only when it is not null, so passing nullptr is a valid request.
void PlaceSound(std::string_view sound, const platform::SceneObject* object) {
    if (auto* a = Audio())
        a->Place(sound,
                 object ? platform::SoundPlacement::On(*object) : platform::SoundPlacement::AtListener());
}
void PlaySound(std::string_view sound) {
    if (auto* a = Audio()) a->Play(sound);
}
void FadeInSound(std::string_view sound) {
    if (auto* a = Audio()) a->FadeIn(sound);
}
void StopAllAudio() {
    if (auto* a = Audio()) a->StopAllAudio();
}
void PlayRandomGameSong() {
    if (auto* a = Audio()) a->PlayRandomSong(audio::GamePhase::Game);
}
void PlayEngine() {
    if (auto* a = Audio()) a->PlayEngine();
}
void UpdateEngineSpeedPitch(float pitch) {
    if (auto* a = Audio()) a->UpdateEngineSpeedPitch(pitch);
}

}  // namespace lr::run
