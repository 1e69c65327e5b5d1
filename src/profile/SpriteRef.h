#pragma once

#include <string>

namespace lr::profile {

// A sprite of the canvas sprite set, named as the set names it ("Coin", "Rank 3", ...).
// An empty name is no sprite.
using SpriteRef = std::string;

}  // namespace lr::profile
