#pragma once

#include <string>

#include "profile/CurrencyType.h"

namespace lr::garage {
class UpgradeRow;
}

namespace lr::profile {

// The upgrades the run reads, by their id in data/upgrades.json.
enum class UpgradeId : int {
    Steering = 1,      // lane-change speed
    Acceleration = 2,  // the car's acceleration
    GemMagnet = 3,     // the sapphire gem's spawn chance
    CoinMagnet = 4,    // the coins' spawn chance
};

// One upgrade of the garage. Its value multiplies a run quantity (lane-change speed,
// acceleration, gem chance, coin chance), so a percent modifier at level 0 is exactly 1.
struct Upgrade {
    std::string name;
    int id = 0;
    int level = 0;
    CurrencyType currency = CurrencyType::Coin;
    int basePrice = 0;
    int missionPointsRequired = 0;
    int maxLevel = 0;
    std::string units;
    float levelIncrementValue = 0;
    bool isPercentModifier = false;
    // The garage row showing this upgrade; set by the garage, empty elsewhere.
    garage::UpgradeRow* row = nullptr;

    // Price of the next level.
    int GetPrice() const;
    // The value the run multiplies with, at the current level.
    float GetValue() const;
    // The value as the garage shows it at level + levelModif (a percentage for modifiers).
    float GetUpgradeFixedValue(int levelModif) const;
};

}  // namespace lr::profile
