#pragma once

namespace lr::platform {
class SceneObject;
}
namespace lr::run {
class UIManager;
}

namespace lr::content {

// Fills the first run's tutorial overlay `tutorial` (full-screen, inactive until
// UIManager::ShowTutorial activates it). Its animation plays on game time: the intro comes in
// while the car sets off, then calls WaitForPlayerReadTutorial, whose time scale of 0 holds the
// overlay on screen until the player touches it; the outro then fades it and calls
// TutorialShown.
void FillTutorial(platform::SceneObject& tutorial, run::UIManager& ui);
inline constexpr float kTutorialIntroSeconds = 0.6f;
inline constexpr float kTutorialOutroSeconds = 0.4f;

}  // namespace lr::content
