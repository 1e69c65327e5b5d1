#pragma once

#include <glm/vec3.hpp>
#include <string_view>

#include "profile/Upgrade.h"

namespace lr::platform {
class SceneObject;
}
namespace lr::profile {
class GlobalController;
}

namespace lr::run {

// The run's ways into the global state and the sound player, gathered in one place so that
// every behaviour of the run reaches them the same way. Each is a no-op while the global state
// has not booted (a scene built on its own in a test).
profile::GlobalController* Global();

bool ConeMissionOpen();
// The run's multiplier of that upgrade at its bought level (1 before the global state boots).
float UpgradeValue(profile::UpgradeId id);

void PlayOneShot(std::string_view sound);
// Heard from where it happens (the camera listens): a point of the world, or an object as it
// moves.
void PlayOneShotAt(std::string_view sound, const glm::vec3& position);
void PlayOneShotOn(std::string_view sound, const platform::SceneObject& follow);
// The sound's own source follows `object` from now on; nullptr: back at the listener.
void PlaceSound(std::string_view sound, const platform::SceneObject* object);
void PlaySound(std::string_view sound);
void FadeInSound(std::string_view sound);
void StopAllAudio();
void PlayRandomGameSong();
void PlayEngine();
void UpdateEngineSpeedPitch(float pitch);

}  // namespace lr::run
