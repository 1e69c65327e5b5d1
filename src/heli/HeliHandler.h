#pragma once

#include "platform/core/Behaviour.h"

namespace lr::run {
class GameManager;
}

namespace lr::heli {

class Helicopter;

// Relays the events of the helicopter's animations to the helicopter and the run controller.
class HeliHandler : public platform::Behaviour {
public:
    // authored
    Helicopter* helicopter = nullptr;
    run::GameManager* gameManager = nullptr;

    // The routine of the switch back to traffic, ready before the attack.
    void Reserve() override;
    // End of the fly-in animation.
    void IntroAnimationDone();
    // End of the fly-away animation: back to the road with traffic.
    void EventDone();
};

}  // namespace lr::heli
