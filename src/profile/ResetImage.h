#pragma once

#include <string>

#include "profile/SpriteRef.h"

namespace lr::profile {

// The badge of one rank and what reaching that rank unlocks (rich text).
struct ResetImage {
    SpriteRef image;
    int reset = 0;
    std::string unlocks;
};

}  // namespace lr::profile
