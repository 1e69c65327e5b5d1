#pragma once

namespace lr::platform {
class World;
}
namespace lr::menu {
class Fader;
}

namespace lr::content {

// Seconds the curtain takes to lift when a scene starts, and to cover the screen on a fade.
inline constexpr float kFaderRevealSeconds = 0.35f;
inline constexpr float kFaderFadeSeconds = 0.5f;

// The scene's fader: a root object "Fader" with its own canvas over every screen of the
// scene, a black "Curtain" that lifts as the scene starts, and the animation whose "Fade In"
// covers the screen and then calls Fader::OnFadeIn. The animation runs on real time, so it
// plays whatever the time scale. Every scene builder adds one.
menu::Fader& AddFader(platform::World& world);

}  // namespace lr::content
