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
// catches every tap) with the placement's caption, a countdown and a skip button. When a video
// ends the cover goes at once, so the reward that follows is seen, and a small note that takes
// no taps tells for a moment how it went. A video that could not be shown tells nothing: the
// failure is the log's. Runs on real time like the service.
class AdPanel : public platform::Behaviour {
public:
    // authored
    platform::SceneObject* screen = nullptr;  // the covering panel, inactive when idle
    platform::SceneObject* skipButton = nullptr;
    platform::TextLabel* caption = nullptr;
    platform::TextLabel* countdown = nullptr;
    platform::TextLabel* result = nullptr;  // on the note, outside the cover
    float resultSeconds = 1.2f;

    void OnUpdate() override;
    void Skip();

private:
    platform::LocalAdService* Service() const;
    int seenResults = -1;
    double resultUntil = -1;
    int shownSeconds = -1;
};

// Adds the panel on its own canvas over the scene's others (the fader excepted). The result
// note stands `resultBottom` canvas units above the bottom edge: each scene puts it where its
// rewards do not show.
AdPanel& AddAdPanel(platform::World& world, float resultBottom);

}  // namespace lr::content
