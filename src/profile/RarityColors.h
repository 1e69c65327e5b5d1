#pragma once

#include "platform/core/Color.h"

namespace lr::profile {

// Mission row panel tints, one per rarity.
struct RarityColors {
    platform::Color common{1, 1, 1, 1};
    platform::Color uncommon{1, 1, 1, 1};
    platform::Color rare{1, 1, 1, 1};
    platform::Color epic{1, 1, 1, 1};
    platform::Color legendary{1, 1, 1, 1};
};

}  // namespace lr::profile
