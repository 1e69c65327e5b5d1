#pragma once

#include <string_view>

#include "platform/core/ObjectTemplate.h"
#include "profile/Car.h"

namespace lr::content {

// A body shape cars.json may name, and the silhouette of the game's look that draws it.
struct CarShape {
    std::string_view name;
    int style;  // meshes::Car style
};

// The shape of that name ("sedan", "pickup", ...); nullptr for any other name.
const CarShape* FindCarShape(std::string_view name);

// What Car::carTemplate clones: a "Car Body" whose child "Model" draws the car in its shape
// and colour (material slot 0 the car's own paint, slot 1 glass, lights and wheels), the same
// look as the traffic.
platform::ObjectTemplate CarBodyTemplate(const profile::Car& car);

}  // namespace lr::content
