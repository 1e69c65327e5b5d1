#include "platform/ui/ButtonView.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/ImageView.h"

namespace lr::platform {

void ButtonView::AddListener(std::function<void()> action) {
    if (action) codeListeners.push_back(std::move(action));
}

void ButtonView::AddContentListener(std::function<void()> action) {
    if (action) contentListeners.push_back(std::move(action));
}

void ButtonView::RemoveAllListeners() {
    codeListeners.clear();
}

void ButtonView::Click() {
    // Actions often re-arm the very button they belong to (an alert's confirm button removes
    // its actions and adds the next one), so this click runs the actions it started with.
    const std::vector<std::function<void()>> actions = [&] {
        std::vector<std::function<void()>> all;
        all.reserve(contentListeners.size() + codeListeners.size());
        all.insert(all.end(), contentListeners.begin(), contentListeners.end());
        all.insert(all.end(), codeListeners.begin(), codeListeners.end());
        return all;
    }();
    for (const auto& a : actions) a();
}

ImageView* ButtonView::graphic() const {
    return targetGraphic ? targetGraphic : Get<ImageView>();
}

Color ButtonView::CurrentTint() const {
    if (!interactable) return disabledColor;
    return isPressed ? pressedColor : normalColor;
}

void ButtonView::OnPointerDown(const PointerEvent&) {
    isPressed = interactable;
}

void ButtonView::OnPointerClick(const PointerEvent&) {
    if (interactable) Click();
}

}  // namespace lr::platform
