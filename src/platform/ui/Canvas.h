#pragma once

#include <glm/vec2.hpp>
#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiRect.h"

namespace lr::platform {

// How the reference size maps onto the screen.
//  ShrinkToFit (the default): scale = min(screen w / reference w, screen h / reference h), so
//    the whole 1080 x 1920 reference area is always on screen and the canvas grows in the
//    other direction (a taller phone gets a taller canvas, a landscape desktop a wider one).
//  MatchWidth / MatchHeight: scale follows that one dimension only.
enum class CanvasScaleMode { ShrinkToFit, MatchWidth, MatchHeight };

// The root of a tree of widgets, drawn as a screen-space overlay. Canvas units are reference
// pixels: a 1080 x 1920 portrait phone sees one unit per pixel. Y is up from the bottom edge,
// like touches. Canvases draw in ascending sortOrder (ties: scene order), later over earlier.
class Canvas : public Behaviour {
public:
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    CanvasScaleMode scaleMode = CanvasScaleMode::ShrinkToFit;
    int sortOrder = 0;
    // Names the sprites of images and inline text sprites. Shared: several scenes' canvases
    // use the one set content builds.
    std::shared_ptr<const SpriteSet> sprites;

    // Screen pixels per canvas unit.
    float ScaleFactor() const;
    glm::vec2 screenSize() const;
    // The whole canvas, in canvas units (origin bottom-left).
    glm::vec2 size() const;
    UiRect rect() const { return {glm::vec2(0.0f), size()}; }

    glm::vec2 CanvasToScreen(glm::vec2 canvasPoint) const { return canvasPoint * ScaleFactor(); }
    glm::vec2 ScreenToCanvas(glm::vec2 screenPoint) const { return screenPoint / ScaleFactor(); }

    // The world's reading direction (UiSystem::rightToLeft): under right to left the
    // canvas's widgets mirror and its text starts at the right.
    bool RightToLeft() const;

    const SpriteRecord* FindSprite(std::string_view name) const {
        return sprites ? sprites->Find(name) : nullptr;
    }

    // Pointer routing and the pad's focus for every canvas of the world run from here, once per
    // frame, during the Update phase (so click actions run where game code expects its
    // per-frame work).
    void OnUpdate() override;
    // Registers the UI system early, so no system list grows while systems are running.
    void OnCreate() override;
};

}  // namespace lr::platform
