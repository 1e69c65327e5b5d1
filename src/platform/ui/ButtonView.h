#pragma once

#include <functional>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"
#include "platform/ui/PointerEvents.h"

namespace lr::platform {

class ImageView;

// A clickable widget. Click actions come from two places: content binds the scene's own
// operations (AddContentListener) and code arms actions at run time (AddListener).
// RemoveAllListeners clears only what code added, so a screen that re-arms its confirm button
// keeps the button's authored behaviour (a sound, closing the panel).
class ButtonView : public Behaviour, public PointerClickHandler, public PointerDownHandler {
public:
    bool interactable = true;
    // The image tinted by the button's state; null: the ImageView on the button's object.
    ImageView* targetGraphic = nullptr;
    Color normalColor{1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // Game-controller focus: a button the pad's focus may rest on (the in-run pause button is
    // not: START pauses, and the d-pad steers), and the one the pad's B presses (back, close).
    bool navigable = true;
    bool goesBack = false;

    void AddListener(std::function<void()> action);
    void AddContentListener(std::function<void()> action);
    void RemoveAllListeners();
    std::size_t listenerCount() const { return codeListeners.size(); }
    std::size_t contentListenerCount() const { return contentListeners.size(); }

    // Runs every action: content-bound ones first, then code-added ones, each in the order
    // added. Whatever the actions change on this button (removing and adding actions) takes
    // effect at the next click. Does not look at `interactable`: pointer routing does.
    void Click();

    bool pressed() const { return isPressed; }
    // Multiplies the target graphic's colour when drawn.
    Color CurrentTint() const;
    ImageView* graphic() const;

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerClick(const PointerEvent& event) override;
    void OnDisable() override { isPressed = false; }
    // Room for the actions of a click, and for one armed by code.
    void Reserve() override;

private:
    friend class UiSystem;
    friend class UiFocus;
    std::vector<std::function<void()>> contentListeners;
    std::vector<std::function<void()>> codeListeners;
    // The actions of the click in progress: content ones first, runningContent of them.
    std::vector<std::function<void()>> running;
    std::size_t runningContent = 0;
    bool clicking = false;
    bool codeListenersCleared = false;  // RemoveAllListeners during the click
    bool isPressed = false;
};

}  // namespace lr::platform
