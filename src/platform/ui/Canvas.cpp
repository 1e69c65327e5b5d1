/*
 * Turns the window's pixel size into a canvas scale and size, and runs the world's UI systems.
 * Each conversion starts from the input's current screen size, so a resize shows at the next
 * query.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/ui/UiFocus.h"
#include "platform/ui/UiSystem.h"

namespace lr::platform {

glm::vec2 Canvas::screenSize() const {
    const Input& in = world().input;
    // A zero-sized screen counts as one pixel, so size() does not divide by a zero scale.
    return {static_cast<float>(std::max(in.screenWidth, 1)),
            static_cast<float>(std::max(in.screenHeight, 1))};
}

float Canvas::ScaleFactor() const {
    const glm::vec2 screen = screenSize();
    const float sx = referenceResolution.x > 0 ? screen.x / referenceResolution.x : 1.0f;
    const float sy = referenceResolution.y > 0 ? screen.y / referenceResolution.y : 1.0f;
    switch (scaleMode) {
        case CanvasScaleMode::MatchWidth:
            return sx;
        case CanvasScaleMode::MatchHeight:
            return sy;
        case CanvasScaleMode::ShrinkToFit:
            break;
    }
    // A 1920 x 1080 screen with the default reference gives min(1.78, 0.5625), so the canvas is
    // about 3413 x 1920 units.
    return std::min(sx, sy);
}

glm::vec2 Canvas::size() const {
    return screenSize() / ScaleFactor();
}

void Canvas::OnCreate() {
    world().GetOrAddSystem<UiSystem>();
    world().GetOrAddSystem<UiFocus>();
}

void Canvas::OnUpdate() {
    world().GetOrAddSystem<UiSystem>().RoutePointer(world());
    world().GetOrAddSystem<UiFocus>().Update(world());
}

bool Canvas::RightToLeft() const {
    const auto* ui = world().GetSystem<UiSystem>();
    return ui && ui->rightToLeft;
}

}  // namespace lr::platform
