#pragma once

#include <string>

#include "platform/core/Behaviour.h"

namespace lr::menu {

// The frame-rate label of development builds. Measures over `frequency` seconds of game time,
// so while the game is paused the label keeps its last value and the first one after
// resuming averages over the whole pause.
class FPSDisplay : public platform::Behaviour {
public:
    float frequency = 0.5f;
    std::string fps;  // empty until the first measurement

    void OnStart() override;
    void OnDebugGui(platform::DebugGui& gui) override;

    platform::StagedRoutine FPS();
};

}  // namespace lr::menu
