#pragma once

#include <string>

#include "platform/core/Behaviour.h"

namespace lr::platform {
class SceneObject;
class TextLabel;
}  // namespace lr::platform

namespace lr::profile {

// The one line on every screen that tells the player the profile is not being saved (a
// refused or read-only file, a full disk, a file another program holds), for as long as that
// lasts; and the retry, now and then, of changes that wait for the file. Lives with the global
// state, so it carries over every scene.
class ProfileNotice : public platform::Behaviour {
public:
    // authored
    platform::SceneObject* panel = nullptr;  // shown while there is something to tell
    platform::TextLabel* text = nullptr;
    float retryEverySeconds = 1.0f;

    void OnStart() override;
    void OnUpdate() override;

private:
    void Refresh();
    unsigned shownSerial = ~0u;
    double lastRetry = 0;
};

}  // namespace lr::profile
