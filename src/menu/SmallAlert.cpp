/*
 * Shows and hides a message box and shares out the space between its two buttons. The button
 * methods set an object's active flag first and then call Arrange, which reads those flags and the
 * text size to lay the rectangles out again. Show turns both buttons back on, so a caller that
 * wants only one hides the other afterwards.
 */
#include "menu/SmallAlert.h"

#include "platform/anim/AnimationController.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"

namespace lr::menu {

namespace {

constexpr float kConfirmEnd = 0.45f;
constexpr float kCancelStart = 0.55f;
// The gap between stacked buttons: a finger's 8 dp on a phone.
constexpr float kStackedGap = 24.0f;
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

// Show sets the boolean while the animator may still rest in "Move Away", so in that state the
// boolean decides: true means the slide-in is about to start and the alert already counts as
// visible.
bool SmallAlert::IsVisible() const {
    if (!object().activeInHierarchy()) return false;
    if (!animator) return true;
    if (animator->IsInTransition(0)) return true;
    if (animator->IsState(kOffScreen)) return animator->GetBool(kShow);
    return true;
}

void SmallAlert::ShowCancelButton() {
    if (cancelButtonRect) cancelButtonRect->object().SetActive(true);
    Arrange();
}

void SmallAlert::HideCancelButton() {
    if (cancelButtonRect) cancelButtonRect->object().SetActive(false);
    Arrange();
}

void SmallAlert::ShowConfirmButton() {
    if (confirmButton) confirmButton->object().SetActive(true);
    Arrange();
}

void SmallAlert::HideConfirmButton() {
    if (confirmButton) confirmButton->object().SetActive(false);
    Arrange();
}

bool SmallAlert::Stacked() const {
    const auto* ui = world().GetSystem<platform::UiSystem>();
    return ui && ui->textScale >= kStackedTextScale;
}

void SmallAlert::Arrange() {
    // The places the buttons were made with, taken the first time they are arranged: the
    // alert moves only the edges it shares out, and puts back the rest after a larger text.
    if (!placesKept) {
        // Copied before either layout writes to the rectangles; a later copy could hold the
        // stacked anchors, and Restore would bring those back.
        if (confirmButtonRect) confirmMade = PlaceOf(*confirmButtonRect);
        if (cancelButtonRect) cancelMade = PlaceOf(*cancelButtonRect);
        placesKept = true;
    }
    // The object's own flag is read, not its state in the hierarchy, so the buttons can be
    // arranged while the alert itself is inactive.
    const bool confirmShown = confirmButtonRect && confirmButtonRect->object().activeSelf();
    const bool cancelShown = cancelButtonRect && cancelButtonRect->object().activeSelf();
    if (Stacked()) {
        // One above the other, each the panel's width; a button alone takes the lower row,
        // nearer the thumb.
        if (confirmButtonRect) {
            confirmButtonRect->SetAnchors({0.0f, cancelShown ? 0.5f : 0.0f},
                                          {1.0f, cancelShown ? 1.0f : 0.5f});
            // Each row gives up half the gap: with both shown, this row's bottom edge rises by 12
            // and the cancel row's top edge drops by 12, leaving 24 between them.
            confirmButtonRect->SetOffsets({0.0f, cancelShown ? kStackedGap / 2 : 0.0f},
                                          {0.0f, cancelShown ? 0.0f : -kStackedGap / 2});
        }
        if (cancelButtonRect) {
            cancelButtonRect->SetAnchors({0.0f, 0.0f}, {1.0f, 0.5f});
            cancelButtonRect->SetOffsets({0.0f, 0.0f}, {0.0f, -kStackedGap / 2});
        }
        return;
    }
    if (confirmButtonRect) {
        // All anchors and offsets go back first, since the stacked layout may have replaced them;
        // only then is the shared edge set.
        Restore(*confirmButtonRect, confirmMade);
        confirmButtonRect->anchorMax.x = cancelShown ? kConfirmEnd : 1.0f;
    }
    if (cancelButtonRect) {
        Restore(*cancelButtonRect, cancelMade);
        cancelButtonRect->anchorMin.x = confirmShown ? kCancelStart : 0.0f;
        cancelButtonRect->anchorMax.x = 1.0f;
    }
}

SmallAlert::Place SmallAlert::PlaceOf(const platform::LayoutRect& rect) {
    return {rect.anchorMin, rect.anchorMax, rect.offsetMin, rect.offsetMax};
}

void SmallAlert::Restore(platform::LayoutRect& rect, const Place& place) {
    rect.SetAnchors(place.anchorMin, place.anchorMax);
    rect.SetOffsets(place.offsetMin, place.offsetMax);
}

void SmallAlert::ConfirmButtonAction(std::function<void()> action) {
    if (!confirmButton) return;
    confirmButton->RemoveAllListeners();
    // An empty function is not added, as calling it would throw; passing one just disarms the
    // button.
    if (action) confirmButton->AddListener(std::move(action));
}

}  // namespace lr::menu
