#pragma once

#include "platform/core/Behaviour.h"

namespace lr::platform {
class ButtonView;
class ImageView;
class TextLabel;
}  // namespace lr::platform

namespace lr::garage {

// The widgets of one upgrade row of the garage; GarageManager fills them.
class UpgradeRow : public platform::Behaviour {
public:
    // authored
    platform::TextLabel* upgradeName = nullptr;
    platform::TextLabel* upgradeDescription = nullptr;
    platform::TextLabel* upgradePrice = nullptr;
    platform::ButtonView* buyButton = nullptr;
    platform::ImageView* buyButtonImage = nullptr;
    platform::TextLabel* buyButtonText = nullptr;
};

}  // namespace lr::garage
