#pragma once

#include <string_view>

namespace lr::history {

// How far the helicopter had got when the run ended (or, while the car still drives, has got).
enum class HeliReached { NotReached, Warning, Attack, Survived };

// What ended the run. `None` while the car still drives; `Other` is a crash without an object
// (the debug overlay's).
enum class EndedBy { None, Traffic, Rocket, Other };

// The words the history, the replays and the report have always stored: old profiles and
// replays are read back and compared with them, so they never change.
constexpr std::string_view Text(HeliReached h) {
    switch (h) {
        case HeliReached::Warning:
            return "warning";
        case HeliReached::Attack:
            return "attack";
        case HeliReached::Survived:
            return "survived";
        case HeliReached::NotReached:
            break;
    }
    return "not reached";
}

constexpr std::string_view Text(EndedBy e) {
    switch (e) {
        case EndedBy::Traffic:
            return "traffic";
        case EndedBy::Rocket:
            return "rocket";
        case EndedBy::Other:
            return "other";
        case EndedBy::None:
            break;
    }
    return "";
}

// The helicopter came into sight: the warning, the attack or having survived it.
constexpr bool Met(HeliReached h) {
    return h != HeliReached::NotReached;
}

}  // namespace lr::history
