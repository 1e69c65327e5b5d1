#pragma once

#include "platform/core/Behaviour.h"
#include "platform/ui/PointerEvents.h"

namespace lr::platform {
class TextLabel;
}

namespace lr::menu {

// Opens the links of a rich-text label: a click on the label opens the link under the
// pointer, a click beside every link opens nothing. The label must catch the pointer
// (TextLabel::raycastTarget) for its object to receive the click.
class OpenHyperlinks : public platform::Behaviour, public platform::PointerClickHandler {
public:
    // authored
    platform::TextLabel* linkLabel = nullptr;

    void OnPointerClick(const platform::PointerEvent& event) override;
};

}  // namespace lr::menu
