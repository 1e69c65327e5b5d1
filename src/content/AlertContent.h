#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <string>

#include "content/MenuContent.h"
#include "platform/anim/ControllerDefinition.h"
#include "platform/core/Color.h"
#include "platform/ui/TextLabel.h"

namespace lr::platform {
class ButtonView;
class SceneObject;
}  // namespace lr::platform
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

// The run screens' building blocks and colours, on the shared front-end widget helpers.
namespace overlay {

// A child widget placed by anchors and offsets (canvas units).
platform::SceneObject& Widget(platform::SceneObject& parent, std::string name, glm::vec2 anchorMin,
                              glm::vec2 anchorMax, glm::vec2 offsetMin = glm::vec2(0.0f),
                              glm::vec2 offsetMax = glm::vec2(0.0f));

using TextStyle = LabelStyle;
platform::TextLabel& Label(platform::SceneObject& object, std::string text, const TextStyle& style);
// A rounded coloured image that catches the pointer.
void Panel(platform::SceneObject& object, platform::Color color, float cornerRadius = 24);
// A rounded button with a caption child "Text"; `action` is bound by content and survives
// the code's RemoveAllListeners.
platform::ButtonView& Button(platform::SceneObject& object, std::string caption, platform::Color color,
                             float fontSize = 52, std::function<void()> action = {});

inline const platform::Color kPanel = platform::Rgb(0x263445, 0.97f);
inline const platform::Color kBackdrop = platform::Rgb(0x000000, 0.6f);
inline const platform::Color kConfirm = platform::Rgb(0x00843D);
inline const platform::Color kCancel = platform::Rgb(0x546E7A);
inline const platform::Color kAccent = platform::Rgb(0xFFC107);
inline const platform::Color kMuted = platform::Rgb(0xB0BEC5);

}  // namespace overlay

}  // namespace lr::content
