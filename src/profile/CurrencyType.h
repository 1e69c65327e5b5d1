/*
 * Names the two currencies and fixes their numeric values.
 */
#pragma once

namespace lr::profile {

enum class CurrencyType { Coin = 0, Sapphire = 1 };

}  // namespace lr::profile
