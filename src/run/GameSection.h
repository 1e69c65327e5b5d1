#pragma once

namespace lr::run {

// The road's current section: normal traffic, the helicopter attack, or its warning.
enum class GameSection { CarDodgeCar = 0, Missiles = 1, PreMissiles = 2 };

}  // namespace lr::run
