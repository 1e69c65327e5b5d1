#include "garage/GarageText.h"

#include <fmt/format.h>

namespace lr::garage {

std::string GroupedNumber(long long value) {
    const bool negative = value < 0;
    // Through unsigned so that the lowest value has a magnitude too.
    unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value)
                                            : static_cast<unsigned long long>(value);
    std::string digits = std::to_string(magnitude);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (negative) out.push_back('-');
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

std::string GeneralNumber(float value) { return fmt::format("{:.7g}", value); }

const char* CurrencyName(profile::CurrencyType currency) {
    return currency == profile::CurrencyType::Sapphire ? "Sapphire" : "Coin";
}

}  // namespace lr::garage
