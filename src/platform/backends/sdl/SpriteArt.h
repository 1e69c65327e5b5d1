#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace lr::platform {

// A sprite drawn in code: RGBA pixels, premultiplied by nothing (straight alpha), rows top-down.
struct SpriteImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// The procedural pictures behind sprite names: coins, sapphires, rank badges, mission and
// settings icons. Names match loosely ("Coin", "coin_icon", "Rank 3", "MusicIcon"), so content
// can name sprites as it likes. False when the name means a plain panel (drawn as a rounded
// rectangle by the canvas painter instead).
bool DrawSpriteArt(std::string_view name, int size, SpriteImage& out);

}  // namespace lr::platform
