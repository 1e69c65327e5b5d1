#include "menu/SmallAlert.h"

#include "platform/anim/AnimationController.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"

namespace lr::menu {

namespace {

constexpr float kConfirmEnd = 0.45f;
constexpr float kCancelStart = 0.55f;
constexpr const char* kShow = "Show";
constexpr const char* kOffScreen = "Move Away";

}  // namespace

void SmallAlert::SetTitle(std::string_view text) {
    if (title) title->SetText(text);
}

void SmallAlert::SetDescription(std::string_view text) {
    if (description) description->SetText(text);
}

void SmallAlert::Show() {
    object().SetActive(true);
    if (animator) animator->SetBool(kShow, true);
    ShowCancelButton();
    ShowConfirmButton();
}

void SmallAlert::Hide() {
    if (animator) animator->SetBool(kShow, false);
}

void SmallAlert::ForceHide() {
    object().SetActive(false);
}

bool SmallAlert::IsVisible() const {
    if (!object().activeInHierarchy()) return false;
    if (!animator) return true;
    if (animator->IsInTransition(0)) return true;
    if (animator->IsState(kOffScreen)) return animator->GetBool(kShow);
    return true;
}

void SmallAlert::ShowCancelButton() {
    if (cancelButtonRect) cancelButtonRect->object().SetActive(true);
    if (confirmButtonRect) confirmButtonRect->anchorMax = {kConfirmEnd, confirmButtonRect->anchorMax.y};
}

void SmallAlert::HideCancelButton() {
    if (cancelButtonRect) cancelButtonRect->object().SetActive(false);
    if (confirmButtonRect) confirmButtonRect->anchorMax = {1.0f, confirmButtonRect->anchorMax.y};
}

void SmallAlert::ShowConfirmButton() {
    if (confirmButton) confirmButton->object().SetActive(true);
    if (cancelButtonRect) {
        cancelButtonRect->anchorMin = {kCancelStart, cancelButtonRect->anchorMin.y};
        cancelButtonRect->anchorMax = {1.0f, cancelButtonRect->anchorMax.y};
    }
}

void SmallAlert::HideConfirmButton() {
    if (confirmButton) confirmButton->object().SetActive(false);
    if (cancelButtonRect) {
        cancelButtonRect->anchorMin = {0.0f, cancelButtonRect->anchorMin.y};
        cancelButtonRect->anchorMax = {1.0f, cancelButtonRect->anchorMax.y};
    }
}

void SmallAlert::ConfirmButtonAction(std::function<void()> action) {
    if (!confirmButton) return;
    confirmButton->RemoveAllListeners();
    if (action) confirmButton->AddListener(std::move(action));
}

}  // namespace lr::menu
