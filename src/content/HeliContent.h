#pragma once

#include <array>
#include <string>

#include "content/DataFile.h"

namespace lr::platform {
class World;
class SceneObject;
}  // namespace lr::platform
namespace lr::run {
class GameManager;
}
namespace lr::heli {
class Helicopter;
}

namespace lr::content {

// The designer's numbers of the helicopter attack, from data/heli.json.
struct HeliTuning {
    float rocketSpeed = 40;
    // Where the helicopter hangs relative to the car while it attacks (behind and above it).
    std::array<float, 3> hover{0, 6, -11};
    float flyInSeconds = 3;
    float flyAwaySeconds = 2.5f;
    float markerAppearSeconds = 0.3f;
    float markerLockAt = 0.15f;  // the lock sound's moment in the marker's appear animation
};

// The schema of heli.json; problems come back as DataError naming the file and the field.
HeliTuning ReadHeliTuning(const DataField& root);
HeliTuning ParseHeliTuning(const std::string& jsonText, const std::string& fileName);
// heli.json of the game's data folder, read with every other data file once per program; throws
// DataError when any of them cannot be used.
const HeliTuning& DefaultHeliTuning();

// The helicopter of the game scene (inactive until the attack) with its rotor, launchers, lane
// markers, rockets and explosions, and the warning shown before it comes; wires the run
// controller's helicopter fields.
heli::Helicopter& AddHelicopter(platform::World& world, run::GameManager& gameManager,
                                platform::SceneObject& car, const HeliTuning& tuning);

}  // namespace lr::content
