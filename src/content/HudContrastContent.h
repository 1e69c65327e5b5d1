#pragma once

namespace lr::platform {
class World;
}
namespace lr::run {
class HudContrast;
}

namespace lr::content {

// The colours of the run's heads-up display, the helicopter warning and the captions, default
// and high-contrast, on a behaviour that follows the setting. Built after the run screens,
// the warning and the captions, whose widgets it finds by name.
run::HudContrast& AddHudContrast(platform::World& world);

}  // namespace lr::content
