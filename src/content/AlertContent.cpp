#include "content/AlertContent.h"

#include "content/MenuContent.h"
#include "menu/SmallAlert.h"
#include "platform/anim/AnimationController.h"
#include "platform/anim/ControllerBuilder.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"

namespace lr::content {

namespace anim = platform::anim;
using platform::SceneObject;

namespace overlay {

SceneObject& Widget(SceneObject& parent, std::string name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                    glm::vec2 offsetMin, glm::vec2 offsetMax) {
    return AddWidget(parent, std::move(name), anchorMin, anchorMax, offsetMin, offsetMax);
}

platform::TextLabel& Label(SceneObject& object, std::string text, const TextStyle& style) {
    return AddLabel(object, std::move(text), style);
}

void Panel(SceneObject& object, platform::Color color, float cornerRadius) {
    AddPanel(object, color, cornerRadius);
}

platform::ButtonView& Button(SceneObject& object, std::string caption, platform::Color color, float fontSize,
                             std::function<void()> action) {
    return AddButton(object, std::move(caption), color, fontSize, std::move(action));
}

}  // namespace overlay

namespace {

// Below the bottom edge of the canvas, whatever the panel's height.
constexpr float kOffScreenY = -1900.0f;

using overlay::kBackdrop;
using overlay::kCancel;
using overlay::kConfirm;

}  // namespace

std::shared_ptr<const platform::ControllerDefinition> SmallAlertAnimation() {
    const float t = kSmallAlertSlideSeconds;
    const glm::vec3 away{0, kOffScreenY, 0};
    const glm::vec3 home{0, 0, 0};
    // The backdrop goes inactive off screen: a transparent backdrop would still swallow
    // every tap meant for the screen underneath.
    return anim::Controller("Small Alert")
        .Bool("Show", false)
        .State("Move Away", anim::Clip()
                                .Position("Panel", {{0, away}})
                                .Alpha("Backdrop", {{0, 0.0f}})
                                .Active("Backdrop", {{0, false}}))
        .State("Shown", anim::Clip()
                            .Position("Panel", {{0, home}})
                            .Alpha("Backdrop", {{0, kBackdrop.a}})
                            .Active("Backdrop", {{0, true}}))
        .Transition("Move Away", "Shown")
        .WhenBool("Show", true)
        .Duration(t)
        .Transition("Shown", "Move Away")
        .WhenBool("Show", false)
        .Duration(t)
        .Entry("Move Away")
        .Build();
}

menu::SmallAlert& AddSmallAlert(SceneObject& parent, std::string confirmCaption, std::string cancelCaption) {
    SceneObject& root = AddWidget(parent, "Small Alert", {0, 0}, {1, 1}, {0, 0}, {0, 0});

    SceneObject& backdrop = AddWidget(root, "Backdrop", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    backdrop.Add<platform::ImageView>(platform::Sprite(), kBackdrop);
    backdrop.SetActive(false);

    SceneObject& panel = AddWidget(root, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {-460, -380}, {460, 380});
    panel.transform.localPosition = {0, kOffScreenY, 0};
    AddPanel(panel, kPanelColor, 40);

    SceneObject& titleObject = AddWidget(panel, "Title", {0, 1}, {1, 1}, {40, -170}, {-40, -40});
    auto& title = AddLabel(
        titleObject, "",
        {64, kAccentColor, platform::HorizontalAlign::Center, platform::VerticalAlign::Middle, true});

    SceneObject& descriptionObject = AddWidget(panel, "Description", {0, 0}, {1, 1}, {50, 230}, {-50, -190});
    auto& description = AddLabel(descriptionObject, "",
                                 {46, platform::Color{1.0f}, platform::HorizontalAlign::Center,
                                  platform::VerticalAlign::Middle, false});
    // Its longest texts are written in play: the cars a level unlocks, in every language.
    description.textRoom = 256;

    // 150 high: a finger's 48 dp on a phone's 1080-unit canvas.
    SceneObject& buttons = AddWidget(panel, "Buttons", {0, 0}, {1, 0}, {50, 50}, {-50, 200});
    SceneObject& confirmObject = AddWidget(buttons, "Confirm", {0, 0}, {0.45f, 1}, {0, 0}, {0, 0});
    auto& confirm = AddButton(confirmObject, std::move(confirmCaption), kConfirm);
    SceneObject& cancelObject = AddWidget(buttons, "Cancel", {0.55f, 0}, {1, 1}, {0, 0}, {0, 0});

    auto& alert = root.Add<menu::SmallAlert>();
    menu::SmallAlert* a = &alert;
    // Sized for its longest caption ("NO, THANKS") to stay on one line in the half-width button.
    AddButton(cancelObject, std::move(cancelCaption), kCancel, 44, [a] { a->Hide(); }).goesBack = true;

    auto& animator = root.Add<platform::AnimationController>(SmallAlertAnimation());
    animator.useRealTime = true;

    alert.description = &description;
    alert.confirmButton = &confirm;
    alert.confirmButtonRect = confirmObject.Get<platform::LayoutRect>();
    alert.cancelButtonRect = cancelObject.Get<platform::LayoutRect>();
    alert.title = &title;
    alert.animator = &animator;

    // From the text size the buttons stack at, the panel grows to hold two rows of buttons and
    // the larger words. The reflow sits on the parent, which stays active while the alert rests.
    auto* reflow = parent.Get<TextReflow>();
    if (!reflow) reflow = &parent.Add<TextReflow>();
    const float from = menu::SmallAlert::kStackedTextScale;
    reflow->Add(panel, {{0.5f, 0.5f}, {0.5f, 0.5f}, {-460, -520}, {460, 520}}, from);
    reflow->Add(titleObject, {{0, 1}, {1, 1}, {40, -190}, {-40, -40}}, from);
    reflow->Add(descriptionObject, {{0, 0}, {1, 1}, {50, 404}, {-50, -200}}, from);
    reflow->Add(buttons, {{0, 0}, {1, 0}, {50, 50}, {-50, 374}}, from);

    root.SetActive(false);
    return alert;
}

}  // namespace lr::content
