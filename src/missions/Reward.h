#pragma once

namespace lr::missions {

// Which counter of the mission results a reward particle flies to.
enum class Reward { Coin = 0, Exp = 1, MP = 2 };

}  // namespace lr::missions
