#pragma once

#include <memory>
#include <string>

#include "content/DataLoader.h"
#include "platform/core/ObjectTemplate.h"

namespace lr::platform {
class SceneObject;
class World;
}  // namespace lr::platform

namespace lr::content {

// The object that carries the GlobalController for the whole program: the catalogs of `data`,
// the colours, the AudioManager with one source per catalogue sound (clips from the sound
// library), and the mission-complete banner (a mission row on its own canvas, brought in over
// the run by its animation, which calls ShowCompletedMission, CompleteMission and MoveAway).
platform::ObjectTemplate GlobalControllerTemplate(const GameData& data);
// The same over catalogs already shared (every scene's Loader: nothing is copied).
platform::ObjectTemplate GlobalControllerTemplate(std::shared_ptr<const GameData> data);

// A mission row: a MissionUI over a panel with an icon, the description and the rarity
// caption; 1000 x 190 canvas units, pivot in the middle. The pause menu, the results screen,
// the main menu and the banner all use it.
platform::ObjectTemplate MissionRowTemplate();

// Every scene builder calls this first: a "Loader" object whose Loader brings up the
// GlobalController from the loaded catalogs (LoadedGameData) the first time. When the
// catalogs cannot be read the error is logged and the Loader has no template; the program
// checks LoadedGameData before it builds a scene and refuses to start instead.
platform::SceneObject& AddLoader(platform::World& world);

}  // namespace lr::content
