#include "content/Catalog.h"

#include "content/Look.h"
#include "platform/core/SceneObject.h"

namespace lr::content {

namespace {

// Styles of meshes::Car: 0 hatchback, 1 saloon, 2 sports, 3 pick-up, 4 van, 5 muscle, 6 beetle,
// 7 roadster, 8 supercar, 9 truck. Each body of the catalogue has a style of its own.
constexpr CarShape kShapes[] = {
    {"hatchback", 0}, {"sedan", 1},  {"sports", 2},   {"pickup", 3},   {"van", 4},
    {"muscle", 5},    {"beetle", 6}, {"roadster", 7}, {"supercar", 8}, {"truck", 9},
};

}  // namespace

const CarShape* FindCarShape(std::string_view name) {
    for (const auto& shape : kShapes)
        if (shape.name == name) return &shape;
    return nullptr;
}

platform::ObjectTemplate CarBodyTemplate(const profile::Car& car) {
    const CarShape* shape = FindCarShape(car.bodyShape);
    const int style = shape ? shape->style : 1;
    return {"Car Body", [style, paint = car.bodyColor](platform::SceneObject& root) {
                look::AddCar(root, style, paint);
            }};
}

}  // namespace lr::content
