#pragma once

namespace lr::platform {
class SceneObject;
}
namespace lr::menu {
class SettingsScreen;
}

namespace lr::content {

// The SETTINGS panel over the whole canvas, hidden until a SETTINGS button opens it: the menu's
// and the pause screen's. With the scene's LANGUAGE screen, its first row opens that screen.
menu::SettingsScreen& AddSettingsPanel(platform::SceneObject& canvas,
                                       platform::SceneObject* languageScreen = nullptr);

// The height of a settings row at 100 % text, in canvas units: more than a finger's 48 dp on
// the narrowest phone the game is laid out for (360 dp across the 1080 units: 144 units).
inline constexpr float kSettingsRowHeight = 150;

}  // namespace lr::content
