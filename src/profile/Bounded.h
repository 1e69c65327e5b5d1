#pragma once

#include <algorithm>
#include <cstdint>

namespace lr::profile {

// The ranges of the numbers the profile keeps. A stored value outside them (an edited or
// damaged profile) is brought into range when read, and every sum the game makes with them
// stops at the ends instead of wrapping around.
//
// Balances (coins, sapphires, mission points), experience, progress, goals, rewards, prices and
// the other counters run from 0 to kMaxAmount, a billion: far beyond any play, and low enough
// that two of them added in 32 bits can never overflow.
inline constexpr int kMaxAmount = 1'000'000'000;
// A mission's goal and rewards, as the mission catalogue allows them.
inline constexpr int kMaxGoal = 100'000'000;
inline constexpr int kMaxReward = 1'000'000;
inline constexpr int kMinLevel = 1;
inline constexpr int kMaxLevel = 99;
inline constexpr int kMaxRank = 10;

// v brought into lo..hi.
constexpr int Bound(std::int64_t v, int lo, int hi) {
    return static_cast<int>(std::clamp<std::int64_t>(v, lo, hi));
}

// An amount brought into 0..kMaxAmount.
constexpr int Amount(std::int64_t v) {
    return Bound(v, 0, kMaxAmount);
}

// a + b as an amount: never below 0 nor above kMaxAmount.
constexpr int AddAmount(int a, std::int64_t b) {
    return Amount(static_cast<std::int64_t>(a) + b);
}

// Takes cost from balance when the balance covers it. A cost below 0 or above the balance
// buys nothing: a price must never add to a balance.
constexpr bool Spend(int& balance, int cost) {
    if (cost < 0 || cost > balance) return false;
    balance -= cost;
    return true;
}

}  // namespace lr::profile
