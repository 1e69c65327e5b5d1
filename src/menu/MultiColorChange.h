#pragma once

#include <glm/vec3.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"

namespace lr::platform {
class TextLabel;
}

namespace lr::menu {

// Cycles the hue of a label's colour: a full turn every 400 frames, whatever the frame time.
// The colour comes out opaque; a grey or white label (no saturation) keeps its colour.
class MultiColorChange : public platform::Behaviour {
public:
    // authored
    platform::TextLabel* text = nullptr;

private:
    platform::Color color{1.0f};

public:
    void OnStart() override;
    void OnUpdate() override;
};

// Hue, saturation and value, each 0..1 (hue in [0, 1)), and back.
glm::vec3 RgbToHsv(const platform::Color& rgb);
platform::Color HsvToRgb(const glm::vec3& hsv);

}  // namespace lr::menu
