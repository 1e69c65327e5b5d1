#pragma once

#include <string>

#include "platform/core/Color.h"
#include "platform/core/ObjectTemplate.h"

namespace lr::profile {

// One car of the catalog. The profile stores cars by id ("Unlocked Cars", "Selected Car").
struct Car {
    std::string name;
    int id = 0;
    // The car body the run clones under the player's car and the garage shows
    // ("template" itself is a keyword).
    platform::ObjectTemplate carTemplate;
    int requiredLevel = 0;
    int requiredReset = 0;
    int price = 0;
    bool acquired = false;
    bool selected = false;
    bool preview = false;
    bool unlockableWithAd = false;

    // Look hints the content's procedural car body is built from.
    platform::Color bodyColor{1, 1, 1, 1};
    std::string bodyShape;
};

}  // namespace lr::profile
