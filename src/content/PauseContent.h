#pragma once

namespace lr::platform {
class SceneObject;
class World;
}  // namespace lr::platform
namespace lr::run {
class GameManager;
class UIManager;
}  // namespace lr::run

namespace lr::content {

// The run's overlays on the run screens (the canvas carrying the scene's UIManager): the
// pause screen's switches and resume button, the pause button's action, the first run's
// tutorial, and the frame-rate label of development builds. The run screens bring their
// "Pause Screen" and "Tutorial" objects on screen; this fills them. The game scene builder
// calls it once the run screens exist; a scene without a UIManager gets nothing.
void AddRunOverlays(platform::World& world);

// Fills `pauseScreen` (full-screen, shown by the run screens while "Paused" is true, next to
// the run screens' missions panel, which takes the middle of the screen): the title, the four
// settings switches and a resume button, authoring the run controller's icons and label. Its
// contents slide in on real time each time it comes up, the game being stopped meanwhile.
void FillPauseScreen(platform::SceneObject& pauseScreen, run::GameManager& game);
inline constexpr float kPauseSlideSeconds = 0.25f;

}  // namespace lr::content
