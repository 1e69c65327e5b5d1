#pragma once

#include <string>

#include "platform/ui/GroupedNumber.h"
#include "profile/CurrencyType.h"

namespace lr::garage {

using platform::GroupedNumber;
// A float as the garage prints bonuses: general format, at most 7 significant digits
// (0.05 x 3 x 100 in single precision prints as 15, not 15.000001).
std::string GeneralNumber(float value);
// "Coin" or "Sapphire": also the names of their inline icons.
const char* CurrencyName(profile::CurrencyType currency);

}  // namespace lr::garage
