#pragma once

#include <string_view>

namespace lr::profile {
class GlobalController;
}

namespace lr::run {

// The run's ways into the global state and the sound player, gathered in one place so that
// every behaviour of the run reaches them the same way. Each is a no-op while the global state
// has not booted (a scene built on its own in a test).
profile::GlobalController* Global();

bool ConeMissionOpen();
float UpgradeValue(int id);

void PlayOneShot(std::string_view sound);
void PlaySound(std::string_view sound);
void FadeInSound(std::string_view sound);
void StopAllAudio();
void PlayRandomGameSong();
void PlayEngine();
void UpdateEngineSpeedPitch(float pitch);

}  // namespace lr::run
