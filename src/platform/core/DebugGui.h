#pragma once

#include <string_view>

namespace lr::platform {

// The immediate-mode overlay of development builds. The window backend draws it with Dear
// ImGui; tests use a scripted one that presses buttons by label.
class DebugGui {
public:
    virtual ~DebugGui() = default;
    virtual void BeginPanel(std::string_view title, float x, float y) = 0;
    virtual void EndPanel() = 0;
    virtual bool Button(std::string_view label) = 0;
    // A button of the given size in pixels; an overlay that cannot size its buttons draws a
    // plain one.
    virtual bool SizedButton(std::string_view label, float width, float height) {
        static_cast<void>(width);
        static_cast<void>(height);
        return Button(label);
    }
    virtual void Text(std::string_view text) = 0;
    // Pixels `text` takes on a button or a line, so callers can size buttons to their labels.
    // Without a font to ask, the advance of the overlay's default font.
    virtual float TextWidth(std::string_view text) { return 7.0f * static_cast<float>(text.size()); }
};

}  // namespace lr::platform
