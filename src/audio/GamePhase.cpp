/*
 * Turns a phase into fixed text for log messages; None and any value outside the enumerators both
 * give "None".
 */
#include "audio/GamePhase.h"

namespace lr::audio {

const char* GamePhaseName(GamePhase phase) {
    switch (phase) {
        case GamePhase::Game:
            return "Game";
        case GamePhase::Menu:
            return "Menu";
        case GamePhase::Garage:
            return "Garage";
        case GamePhase::None:
            break;
    }
    return "None";
}

}  // namespace lr::audio
