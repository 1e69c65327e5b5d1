#pragma once

namespace lr::platform {
class World;
}

namespace lr::content {

// Registers the three scenes by build index and name: 0 "Menu", 1 "Game", 2 "Garage".
void RegisterScenes(platform::World& world);

void BuildMenuScene(platform::World& world);
void BuildGameScene(platform::World& world);
void BuildGarageScene(platform::World& world);

}  // namespace lr::content
