#include "run/HudContrast.h"

#include "menu/Comfort.h"
#include "platform/core/World.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextLabel.h"

namespace lr::run {

void HudContrast::OnStart() {
    Apply(menu::HighContrast(world()));
}

void HudContrast::OnUpdate() {
    // A query of the profile file costs more than the rest of this frame's interface.
    if (!watch.Changed(world().store.get())) return;
    const bool high = menu::HighContrast(world());
    if (static_cast<int>(high) != applied) Apply(high);
}

void HudContrast::Apply(bool high) {
    applied = high ? 1 : 0;
    for (const Paint& p : paints) {
        const platform::Color& c = high ? p.high : p.normal;
        if (p.image) p.image->color = c;
        if (p.text) p.text->color = c;
    }
}

}  // namespace lr::run
