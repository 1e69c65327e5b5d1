#pragma once

#include "platform/core/Behaviour.h"

namespace lr::platform {
class ImageView;
class TextLabel;
}  // namespace lr::platform

namespace lr::missions {

// A mission row: the widgets a Mission draws itself into (Mission::RefreshUI).
class MissionUI : public platform::Behaviour {
public:
    platform::ImageView* icon = nullptr;
    platform::TextLabel* description = nullptr;
    platform::ImageView* panel = nullptr;   // the row background
    platform::TextLabel* rarity = nullptr;  // the rarity caption

    MissionUI() = default;
    MissionUI(platform::ImageView* icon, platform::TextLabel* description, platform::ImageView* panel,
              platform::TextLabel* rarity)
        : icon(icon), description(description), panel(panel), rarity(rarity) {}

    // A row dies with its scene while the global missions outlive it: their binding to this
    // row is dropped so that a later refresh finds no row instead of a dead one.
    void OnDestroy() override;
};

}  // namespace lr::missions
