#pragma once

namespace lr::audio {

// The scene a song belongs to.
enum class GamePhase { None = 0, Game = 1, Menu = 2, Garage = 3 };

const char* GamePhaseName(GamePhase phase);

}  // namespace lr::audio
