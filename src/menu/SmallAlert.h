#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <string>
#include <string_view>

#include "platform/core/Behaviour.h"

namespace lr::platform {
class TextLabel;
class ButtonView;
class LayoutRect;
class AnimationController;
}  // namespace lr::platform

namespace lr::menu {

// A message box with a title, a text and up to two buttons that slides in and out. Its
// AnimationController has the boolean "Show" and rests in the state "Move Away" when off
// screen; the object stays active after Hide so that the slide-out can play.
//
// The two buttons share one parent rectangle: with both shown the confirm button ends at 0.45
// of its width and the cancel button spans 0.55 to 1; alone, a button reaches the far edge.
// From a text size of kStackedTextScale on, whose captions no longer fit half the width, they
// stand one above the other instead (the content gives the parent the height of two rows).
class SmallAlert : public platform::Behaviour {
public:
    static constexpr float kStackedTextScale = 1.25f;

    // authored
    platform::TextLabel* description = nullptr;
    platform::ButtonView* confirmButton = nullptr;
    platform::LayoutRect* confirmButtonRect = nullptr;
    platform::LayoutRect* cancelButtonRect = nullptr;
    platform::TextLabel* title = nullptr;
    platform::AnimationController* animator = nullptr;

    // Copied into the labels' own buffers.
    void SetTitle(std::string_view text);
    void SetDescription(std::string_view text);

    // Activates the alert, starts the slide-in and restores the two-button layout.
    void Show();
    // Starts the slide-out; the alert keeps its object active.
    void Hide();
    // Closes without animation.
    void ForceHide();
    // False only while inactive or resting off screen with "Show" cleared.
    bool IsVisible() const;

    void ShowCancelButton();
    void HideCancelButton();
    void ShowConfirmButton();
    void HideConfirmButton();

    // Arms the confirm button with `action`, replacing whatever code armed before (the
    // button's authored actions stay).
    void ConfirmButtonAction(std::function<void()> action);

private:
    struct Place {
        glm::vec2 anchorMin{0.0f}, anchorMax{0.0f}, offsetMin{0.0f}, offsetMax{0.0f};
    };
    static Place PlaceOf(const platform::LayoutRect& rect);
    static void Restore(platform::LayoutRect& rect, const Place& place);
    bool Stacked() const;
    // Places the two buttons for the ones shown and the text size.
    void Arrange();
    bool placesKept = false;
    Place confirmMade, cancelMade;
};

}  // namespace lr::menu
