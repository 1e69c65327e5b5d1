#pragma once

#include <string_view>

#include "platform/core/ObjectTemplate.h"
#include "platform/render/Mesh.h"
#include "profile/Car.h"

namespace lr::content {

// Proportions of a car body, in metres; the car faces +z with its wheels on y = 0.
struct CarShape {
    std::string_view name;
    float length, width, bodyHeight;
    float cabinLength, cabinHeight, cabinOffset;  // offset of the cabin's centre along z
    float cabinTaper;                             // top of the cabin relative to its base
    bool openBed;                                 // a pickup's load bed behind the cabin
};

// The shapes cars.json may name ("sedan", "pickup", ...); nullptr for any other name.
const CarShape* FindCarShape(std::string_view name);

// The car's body: material slot 0 is the paint (the car's colour, white vertices, so the
// garage can swap it for its hidden material), slot 1 the glass, wheels and lights.
platform::MeshHandle CarBodyMesh(const profile::Car& car);

// A "Car Body" object with the body's MeshRenderer; what Car::carTemplate clones.
platform::ObjectTemplate CarBodyTemplate(const profile::Car& car);

}  // namespace lr::content
