#pragma once

#include <functional>

namespace lr::platform {
class SceneObject;
}
namespace lr::history {
class RecordsScreen;
}

namespace lr::content {

// The menu's records panel over the whole canvas, hidden until RECORDS opens it. `startGame`
// fades to the run (RACE THE BEST starts today's road against the player's best of it).
history::RecordsScreen& AddRecordsPanel(platform::SceneObject& canvas, std::function<void()> startGame = {});

}  // namespace lr::content
