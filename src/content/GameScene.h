#pragma once

namespace lr::platform {
class World;
}

namespace lr::content {

struct RunTuning;

// The run's objects of the game scene, tuned by `tuning`: the car, the chase camera, the
// ground, the pools and the spawner. BuildGameScene adds the scene's Loader and calls it with
// data/run.json.
void BuildGameSceneContent(platform::World& world, const RunTuning& tuning);

}  // namespace lr::content
