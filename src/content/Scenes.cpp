#include "content/Scenes.h"

#include "content/GameScene.h"
#include "content/GlobalContent.h"
#include "content/PauseContent.h"
#include "content/RunTuning.h"
#include "platform/core/World.h"

namespace lr::content {

void RegisterScenes(platform::World& world) {
    world.scenes.Register(0, "Menu", BuildMenuScene);
    world.scenes.Register(1, "Game", BuildGameScene);
    world.scenes.Register(2, "Garage", BuildGarageScene);
}

void BuildGameScene(platform::World& world) {
    // The Loader comes first: the spawner's start-of-run adjustment reads the global state.
    AddLoader(world);
    BuildGameSceneContent(world, DefaultRunTuning());
    // The pause screen and the tutorial go on the run screens, so they come last.
    AddRunOverlays(world);
}

}  // namespace lr::content
