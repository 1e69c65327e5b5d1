/*
 * Turns bonus values and currencies into display text; any currency other than Sapphire reads as
 * "Coin".
 */
#include "garage/GarageText.h"

#include <fmt/format.h>

namespace lr::garage {

std::string GeneralNumber(float value) {
    return fmt::format("{:.7g}", value);
}

const char* CurrencyName(profile::CurrencyType currency) {
    return currency == profile::CurrencyType::Sapphire ? "Sapphire" : "Coin";
}

}  // namespace lr::garage
