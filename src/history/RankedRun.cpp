/*
 * Swaps the live profile to the stock car and level 0 upgrades and back, and writes the same state
 * into a replay or checks it there. What PutOnStock returns must be kept for PutBack, because the
 * live selection and levels are overwritten. The replay side works on a temporary MemoryStore, so
 * ArrayPrefs writes and reads the upgrades' text without the global state being changed.
 */
#include "history/RankedRun.h"

#include <string>

#include "audio/ProfileKeys.h"
#include "platform/core/Log.h"
#include "platform/replay/Replay.h"
#include "platform/store/ArrayPrefs.h"
#include "platform/store/MemoryStore.h"
#include "profile/GlobalController.h"

namespace lr::history {

std::optional<HeldOutfit> PutOnStock(profile::GlobalController& global) {
    bool hasStock = false;
    for (const auto& car : global.cars) hasStock = hasStock || car.id == kStockCar;
    // Decided before anything is changed, so an empty result means the profile is still as it was.
    if (!hasStock) return std::nullopt;
    HeldOutfit held;
    if (const auto* selected = global.SelectedCar()) held.car = selected->id;
    for (auto& car : global.cars) car.selected = car.id == kStockCar;
    for (auto& u : global.upgrades) {
        held.levels.emplace_back(u.id, u.level);
        u.level = 0;
    }
    return held;
}

void PutBack(profile::GlobalController& global, const HeldOutfit& held) {
    for (auto& car : global.cars) car.selected = car.id == held.car;
    // Levels are matched by upgrade id, not by position; an upgrade with no held entry keeps its
    // present level.
    for (const auto& [id, level] : held.levels)
        for (auto& u : global.upgrades)
            if (u.id == id) u.level = level;
}

namespace {

// The stored forms of the two values, written the way the profile itself writes them.
std::vector<std::pair<std::string, platform::Replay::Value>> StockValues(
    const profile::GlobalController& global) {
    platform::MemoryStore store;
    platform::Log log;
    log.echo = false;
    std::vector<std::string> entries;
    // Each entry is the id, a comma and the level: upgrade 3 becomes "3,0".
    for (const auto& u : global.upgrades) entries.push_back(std::to_string(u.id) + ",0");
    platform::ArrayPrefs(store, log).SetStringArray(keys::kUpgrades, entries);
    return {{std::string(keys::kSelectedCar), kStockCar},
            {std::string(keys::kUpgrades), store.GetString(keys::kUpgrades)}};
}

}  // namespace

void MakeStockProfile(platform::Replay& replay, const profile::GlobalController& global) {
    for (auto& [key, value] : StockValues(global)) {
        bool found = false;
        for (auto& entry : replay.profile)
            if (entry.first == key) {
                // Replaced in place, so that the key is not listed twice; a key the replay lacks
                // is appended below.
                entry.second = value;
                found = true;
            }
        if (!found) replay.profile.emplace_back(key, value);
    }
    replay.SetTag(kRankedTag, "yes");
}

bool IsRankedReplay(const platform::Replay& replay) {
    if (replay.Tag(kRankedTag) != "yes" || replay.Tag("daily").empty()) return false;
    if (replay.ProfileInt(std::string(keys::kSelectedCar), kStockCar) != kStockCar) return false;
    platform::MemoryStore store;
    platform::Log log;
    log.echo = false;
    for (const auto& [key, value] : replay.profile)
        if (key == keys::kUpgrades)
            if (const auto* text = std::get_if<std::string>(&value)) store.SetString(keys::kUpgrades, *text);
    for (const auto& entry : platform::ArrayPrefs(store, log).GetStringArray(keys::kUpgrades)) {
        const auto comma = entry.find(',');
        // What follows the first comma must be exactly "0": "3,0" passes, while "3,1" and a bare
        // "3" are refused.
        if (comma == std::string::npos || entry.substr(comma + 1) != "0") return false;
    }
    return true;
}

}  // namespace lr::history
