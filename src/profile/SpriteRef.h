#pragma once

#include "platform/ui/Sprite.h"

namespace lr::profile {

// Badges, mission icons and the completion stamp are sprites of the canvas sprite set, by name.
using SpriteRef = platform::Sprite;

}  // namespace lr::profile
