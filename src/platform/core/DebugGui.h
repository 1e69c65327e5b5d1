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
    virtual void Text(std::string_view text) = 0;
};

}  // namespace lr::platform
