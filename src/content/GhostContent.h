#pragma once

namespace lr::platform {
class World;
}

namespace lr::content {

// The translucent car of the run's ghost, when the run history gives the run one; nothing else.
void AddGhost(platform::World& world);

}  // namespace lr::content
