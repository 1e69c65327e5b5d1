#pragma once

namespace lr::platform {
class SceneObject;
}
namespace lr::history {
class RecordsScreen;
}

namespace lr::content {

// The menu's records panel over the whole canvas, hidden until RECORDS opens it.
history::RecordsScreen& AddRecordsPanel(platform::SceneObject& canvas);

}  // namespace lr::content
