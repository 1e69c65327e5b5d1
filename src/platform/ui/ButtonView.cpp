#include "platform/ui/ButtonView.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/ui/ImageView.h"

namespace lr::platform {

void ButtonView::Reserve() {
    codeListeners.reserve(2);
    running.reserve(contentListeners.size() + 2);
}

void ButtonView::AddListener(std::function<void()> action) {
    if (action) codeListeners.push_back(std::move(action));
}

void ButtonView::AddContentListener(std::function<void()> action) {
    if (action) contentListeners.push_back(std::move(action));
}

void ButtonView::RemoveAllListeners() {
    codeListeners.clear();
    codeListenersCleared = true;
}

namespace {

using Action = std::function<void()>;

// Puts the actions [begin, end) of `from` back in front of what `list` gained meanwhile.
void PutBack(std::vector<Action>& list, std::vector<Action>& from, std::size_t begin, std::size_t end) {
    const std::size_t added = list.size();
    for (std::size_t i = begin; i < end; ++i) list.push_back(std::move(from[i]));
    std::rotate(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(added), list.end());
}

}  // namespace

void ButtonView::Click() {
    // Actions often re-arm the very button they belong to (an alert's confirm button removes
    // its actions and adds the next one), so this click runs the actions it started with.
    // They are moved aside while they run (copies would allocate at every click); what they
    // add lands in the emptied lists, and the kept actions go back in front of it.
    if (clicking) {
        // Clicked again from one of its own actions: the actions as they stand now.
        std::vector<Action> now(running.begin(),
                                running.begin() + static_cast<std::ptrdiff_t>(runningContent));
        now.insert(now.end(), contentListeners.begin(), contentListeners.end());
        if (!codeListenersCleared)
            now.insert(now.end(), running.begin() + static_cast<std::ptrdiff_t>(runningContent),
                       running.end());
        now.insert(now.end(), codeListeners.begin(), codeListeners.end());
        for (const auto& a : now) a();
        return;
    }
    clicking = true;
    codeListenersCleared = false;
    running.clear();
    for (auto& a : contentListeners) running.push_back(std::move(a));
    runningContent = running.size();
    for (auto& a : codeListeners) running.push_back(std::move(a));
    contentListeners.clear();
    codeListeners.clear();
    for (std::size_t i = 0; i < running.size(); ++i) running[i]();
    PutBack(contentListeners, running, 0, runningContent);
    if (!codeListenersCleared) PutBack(codeListeners, running, runningContent, running.size());
    running.clear();
    clicking = false;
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
