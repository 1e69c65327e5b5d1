#pragma once

#include "platform/core/Behaviour.h"

namespace lr::menu {

// The full-screen fade between scenes. Its object carries the AnimationController with the
// trigger "Fade In"; the fade's clip calls OnFadeIn when it has covered the screen, and only
// then is the next scene loaded, so nothing of the old scene is seen half torn down.
class Fader : public platform::Behaviour {
public:
    // authored: build index to load when the fade completes; negative: only fade
    int sceneToSwitch = -1;

    // Starts the fade. Restores normal time first, so a fade asked for from a paused run
    // still plays and still reaches its end.
    void FadeIn();
    // Called by the fade animation once the screen is covered.
    void OnFadeIn();

    void OnStart() override;

private:
    // Reduced motion shortens every fade; read as each fade starts, so a change of the
    // setting counts from the next fade.
    void PaceTheFade();
};

}  // namespace lr::menu
