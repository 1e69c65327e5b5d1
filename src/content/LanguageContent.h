#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lr::platform {
class SceneObject;
class World;
}  // namespace lr::platform

namespace lr::content {

// The catalogues' folder, data/locale/ of the data directory.
std::string LocaleDirectory();

// The language a boot shows: `forced` (--lang, ?lang=) when given, else the one the player
// picked (the profile's "language" key), else the first of the system's preferences the game
// has, else English. Nothing is written to the profile.
std::string BootLanguage(std::string_view forced, const platform::World& world,
                         const std::vector<std::string>& systemPreferences);
// Shows the game in `code` from the next text on; a catalogue that cannot be read is logged
// and English shown.
void ShowLanguage(platform::World& world, std::string_view code);

// The LANGUAGE screen: every language, each named in itself, the one shown marked. A pick is
// stored in the profile (only then: until the player picks, the system's language is
// followed), shown at once and, when `rebuild` is set, the scene is built again in it (the
// menu); the run's pause screen keeps its run and shows the new language from the next screen.
platform::SceneObject& AddLanguageScreen(platform::SceneObject& canvas, bool rebuild);
// Opens the screen (a LANGUAGE button's action).
void OpenLanguageScreen(platform::SceneObject& screen);

}  // namespace lr::content
