#pragma once

#include "platform/core/Behaviour.h"

namespace lr::platform {
class SceneObject;
class TextLabel;
}  // namespace lr::platform

namespace lr::run {
class GameManager;
}

namespace lr::heli {

// The heads-up warning of the seconds before the helicopter attacks: the panel shows while the
// run is in its warning section, with the seconds left until the attack, and steps aside
// while the game is paused.
class HeliWarning : public platform::Behaviour {
public:
    // authored
    run::GameManager* gameManager = nullptr;
    platform::SceneObject* panel = nullptr;
    platform::TextLabel* countdownText = nullptr;
    float warningSeconds = 6;

    // run-time
    float shownFor = 0;
    int shownCount = -1;

    void OnStart() override;
    void OnUpdate() override;
};

}  // namespace lr::heli
