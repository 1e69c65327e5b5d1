#include "heli/HeliHandler.h"

#include "heli/Helicopter.h"
#include "run/GameManager.h"

namespace lr::heli {

void HeliHandler::Reserve() {
    if (gameManager)
        ReserveRoutines(1, [this] { return gameManager->SwitchGameSection(run::GameSection::CarDodgeCar); });
}

void HeliHandler::IntroAnimationDone() {
    if (helicopter) helicopter->StartTargeting();
}

void HeliHandler::EventDone() {
    // Owned here: the switch hides the helicopter that carries this handler, and the routine
    // ends at its next wait.
    if (gameManager) StartRoutine(gameManager->SwitchGameSection(run::GameSection::CarDodgeCar));
}

}  // namespace lr::heli
