#include "profile/Upgrade.h"

#include <algorithm>
#include <cstdint>

namespace lr::profile {

int Upgrade::GetPrice() const {
    // Computed wide and stopped at the 32-bit ends: a wrapped price would turn negative and a
    // purchase would add to the balance. A price above every balance is simply unaffordable.
    const auto price = static_cast<std::int64_t>(basePrice) * (static_cast<std::int64_t>(level) + 1);
    return static_cast<int>(std::clamp<std::int64_t>(price, INT32_MIN, INT32_MAX));
}

float Upgrade::GetValue() const {
    const float value = levelIncrementValue * static_cast<float>(level);
    return isPercentModifier ? value + 1.0f : value;
}

float Upgrade::GetUpgradeFixedValue(int levelModif) const {
    const float value = levelIncrementValue * static_cast<float>(level + levelModif);
    return isPercentModifier ? value * 100.0f : value;
}

}  // namespace lr::profile
