#pragma once

namespace lr::missions {

// The value is also the number of mission points a completed mission pays. 0 is "none yet"
// (a pool template); a stored entry may hold any integer, which shows as Common.
enum class Rarity { Common = 1, Uncommon = 2, Rare = 3, Epic = 4, Legendary = 5 };

}  // namespace lr::missions
