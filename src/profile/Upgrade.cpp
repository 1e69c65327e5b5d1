#include "profile/Upgrade.h"

#include <cstdint>

namespace lr::profile {

int Upgrade::GetPrice() const {
    // 32-bit arithmetic as the stored balances are; wraps instead of overflowing undefined.
    const auto price = static_cast<std::int64_t>(basePrice) * (static_cast<std::int64_t>(level) + 1);
    return static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(price)));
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
