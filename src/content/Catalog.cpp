#include "content/Catalog.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace lr::content {

namespace {

constexpr CarShape kShapes[] = {
    // name        length width height  cabin: length height offset taper  bed
    {"hatchback", 3.6f, 1.75f, 0.70f, 1.90f, 0.65f, -0.35f, 0.80f, false},
    {"sedan", 4.2f, 1.80f, 0.65f, 2.00f, 0.60f, -0.15f, 0.75f, false},
    {"beetle", 3.7f, 1.70f, 0.70f, 1.80f, 0.75f, -0.10f, 0.55f, false},
    {"pickup", 4.6f, 1.90f, 0.85f, 1.50f, 0.75f, 0.35f, 0.85f, true},
    {"van", 4.5f, 1.90f, 0.90f, 3.40f, 1.00f, -0.40f, 0.95f, false},
    {"roadster", 3.9f, 1.75f, 0.55f, 1.10f, 0.40f, -0.50f, 0.60f, false},
    {"muscle", 4.5f, 1.90f, 0.70f, 1.70f, 0.55f, -0.35f, 0.70f, false},
    {"sports", 4.3f, 1.85f, 0.55f, 1.70f, 0.50f, -0.30f, 0.65f, false},
    {"supercar", 4.4f, 1.95f, 0.50f, 1.60f, 0.45f, -0.10f, 0.55f, false},
    {"truck", 5.2f, 2.10f, 1.00f, 1.60f, 1.00f, 1.40f, 0.90f, true},
};

constexpr float kWheelRadius = 0.36f;
constexpr float kGround = 0.18f;  // underside of the body above the road

const platform::Color kGlass = platform::Rgb(0x25333F);
const platform::Color kTyre = platform::Rgb(0x1B1B1B);
const platform::Color kHeadlight = platform::Rgb(0xFFF6C8);
const platform::Color kTaillight = platform::Rgb(0xD32F2F);

}  // namespace

const CarShape* FindCarShape(std::string_view name) {
    for (const auto& shape : kShapes)
        if (shape.name == name) return &shape;
    return nullptr;
}

platform::MeshHandle CarBodyMesh(const profile::Car& car) {
    const CarShape& s = FindCarShape(car.bodyShape) ? *FindCarShape(car.bodyShape) : kShapes[1];
    const platform::Color paint{1, 1, 1, 1};
    const float bodyY = kGround + s.bodyHeight / 2;
    const float top = kGround + s.bodyHeight;

    platform::MeshBuilder b("Car " + car.name);
    // Paint: the body and the cabin's frame.
    b.Box({0, bodyY, 0}, {s.width, s.bodyHeight, s.length}, paint);
    if (s.openBed) {
        // The bed's side walls behind the cabin.
        const float bedStart = -s.length / 2;
        const float bedEnd = s.cabinOffset - s.cabinLength / 2;
        const float z = (bedStart + bedEnd) / 2;
        for (float side : {-1.0f, 1.0f})
            b.Box({side * (s.width / 2 - 0.06f), top + 0.15f, z}, {0.12f, 0.3f, bedEnd - bedStart}, paint);
    }
    b.TaperedBox({0, top + s.cabinHeight / 2, s.cabinOffset}, {s.width * 0.9f, s.cabinHeight, s.cabinLength},
                 {s.cabinTaper, s.cabinTaper}, paint);

    // Details: glass bands, wheels and lights in their own colours.
    b.NextSubmesh();
    b.TaperedBox({0, top + s.cabinHeight * 0.55f, s.cabinOffset},
                 {s.width * 0.92f, s.cabinHeight * 0.5f, s.cabinLength * 1.01f},
                 {s.cabinTaper * 1.02f, s.cabinTaper * 1.02f}, kGlass);
    const float axle = s.length / 2 - 0.75f;
    for (float x : {-1.0f, 1.0f})
        for (float z : {-axle, axle}) {
            // Wheels are cylinders along y turned onto their side (axis along x).
            b.Transform(
                glm::translate(glm::mat4(1.0f), glm::vec3{x * (s.width / 2 - 0.12f), kWheelRadius, z}) *
                glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3{0, 0, 1}));
            b.Cylinder({0, 0, 0}, kWheelRadius, 0.3f, 10, kTyre);
        }
    b.Identity();
    for (float x : {-1.0f, 1.0f}) {
        b.Box({x * (s.width / 2 - 0.3f), bodyY + 0.1f, s.length / 2 + 0.01f}, {0.35f, 0.14f, 0.04f},
              kHeadlight);
        b.Box({x * (s.width / 2 - 0.3f), bodyY + 0.1f, -s.length / 2 - 0.01f}, {0.35f, 0.14f, 0.04f},
              kTaillight);
    }
    return b.Build();
}

platform::ObjectTemplate CarBodyTemplate(const profile::Car& car) {
    return {"Car Body",
            [mesh = CarBodyMesh(car), color = car.bodyColor, name = car.name](platform::SceneObject& root) {
                auto& renderer = root.Add<platform::MeshRenderer>();
                renderer.mesh = mesh;
                renderer.materials = {platform::MakeMaterial(color, name + " Paint"),
                                      platform::MakeMaterial(platform::Color{1, 1, 1, 1}, name + " Details")};
            }};
}

}  // namespace lr::content
