#pragma once

#include <memory>
#include <string>

#include "platform/anim/ControllerDefinition.h"

namespace lr::platform {
class SceneObject;
}
namespace lr::menu {
class SmallAlert;
}

namespace lr::content {

// The modal alert of the run screens: a dimmed backdrop, a panel with a title, a description
// and a confirm and a cancel button side by side. Built under `parent` (a canvas or a
// full-screen widget), inactive until shown. Its animation plays on real time, since alerts
// come up while the game is paused; the cancel button hides the alert.
menu::SmallAlert& AddSmallAlert(platform::SceneObject& parent, std::string confirmCaption = "OK",
                                std::string cancelCaption = "NO, THANKS");

// "Move Away" (the entry state: the panel below the screen, no backdrop) and "Shown", switched
// by the boolean "Show".
std::shared_ptr<const platform::ControllerDefinition> SmallAlertAnimation();
inline constexpr float kSmallAlertSlideSeconds = 0.35f;

}  // namespace lr::content
