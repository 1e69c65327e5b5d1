#pragma once

#include "platform/core/Behaviour.h"

namespace lr::platform {
class World;
class SceneObject;
class TextLabel;
class LocalAdService;
}  // namespace lr::platform

namespace lr::content {

// The local ad service's "video": a full-screen overlay above every screen of the scene that
// follows the service's state each frame. While a video shows it covers the screen (and
// catches every tap) with the placement's caption, a countdown and a skip button; when the
// video ends it tells how it went for a moment. Runs on real time like the service.
class AdPanel : public platform::Behaviour {
public:
    // authored
    platform::SceneObject* screen = nullptr;  // the covering panel, inactive when idle
    platform::SceneObject* skipButton = nullptr;
    platform::TextLabel* caption = nullptr;
    platform::TextLabel* countdown = nullptr;
    platform::TextLabel* result = nullptr;
    float resultSeconds = 1.2f;

    void OnUpdate() override;
    void Skip();

private:
    platform::LocalAdService* Service() const;
    int seenResults = -1;
    double resultUntil = -1;
    int shownSeconds = -1;
};

// Adds the panel on its own canvas over the scene's others (the fader excepted).
AdPanel& AddAdPanel(platform::World& world);

}  // namespace lr::content
