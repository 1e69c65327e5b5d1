#pragma once

#include <optional>
#include <utility>
#include <vector>

namespace lr::platform {
struct Replay;
}
namespace lr::profile {
class GlobalController;
}

namespace lr::history {

// A ranked run is driven on equal terms: the day's road in the stock car with no upgrades.
// The player's own car and upgrades are put aside for the run in memory only (nothing of this
// reaches the profile file) and put back when the run's scene goes.
struct HeldOutfit {
    int car = 0;
    std::vector<std::pair<int, int>> levels;  // upgrade id, level
};

// The stock car's catalogue id: the starter car every profile owns.
inline constexpr int kStockCar = 0;

// Puts the stock car and level 0 of every upgrade on the live global state and answers what
// was there; nothing when the catalogue has no stock car (then the run cannot rank).
std::optional<HeldOutfit> PutOnStock(profile::GlobalController& global);
void PutBack(profile::GlobalController& global, const HeldOutfit& held);

// The replay's copy of the profile as a stock run reads it: the stock car selected and every
// upgrade of the catalogue at level 0, so the run plays back (on any machine) in what it was
// driven in. Tags the replay as ranked.
void MakeStockProfile(platform::Replay& replay, const profile::GlobalController& global);

// The replay's own word and its profile agree that it is a ranked run in the stock car with
// no upgrades.
bool IsRankedReplay(const platform::Replay& replay);

inline constexpr const char* kRankedTag = "ranked";

}  // namespace lr::history
