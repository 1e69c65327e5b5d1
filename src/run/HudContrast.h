#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"
#include "platform/store/SettingsStore.h"

namespace lr::platform {
class ImageView;
class TextLabel;
}  // namespace lr::platform

namespace lr::run {

// The run's heads-up display in its two sets of colours: the default, whose boxes let the road
// show through, and the high-contrast one of the settings, with opaque black boxes and
// brighter words. It follows the setting from the frame it changes.
class HudContrast : public platform::Behaviour {
public:
    struct Paint {
        platform::ImageView* image = nullptr;
        platform::TextLabel* text = nullptr;
        platform::Color normal{1.0f}, high{1.0f};
    };
    // authored
    std::vector<Paint> paints;

    // run-time: the colours last applied (-1: none yet)
    int applied = -1;
    platform::SettingsWatch watch;

    void OnStart() override;
    void OnUpdate() override;
    void Apply(bool high);
};

}  // namespace lr::run
