#include "menu/OpenHyperlinks.h"

#include "platform/core/World.h"
#include "platform/ui/TextLabel.h"

namespace lr::menu {

void OpenHyperlinks::OnPointerClick(const platform::PointerEvent& /*event*/) {
    if (!linkLabel) return;
    // The pointer where it is now, in screen space: the label is drawn as an overlay.
    const int link = linkLabel->FindIntersectingLink(world().input.pointerPosition());
    if (link == -1) return;
    // Only web addresses reach the system; the application logs and drops anything else.
    world().app.OpenURL(linkLabel->LinkId(link));
}

}  // namespace lr::menu
