#include "content/AlertContent.h"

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
    auto& object = parent.CreateChild(std::move(name));
    auto& rect = object.Add<platform::LayoutRect>();
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetOffsets(offsetMin, offsetMax);
    return object;
}

platform::TextLabel& Label(SceneObject& object, std::string text, const TextStyle& style) {
    auto& label = object.Add<platform::TextLabel>(std::move(text));
    label.fontSize = style.fontSize;
    label.color = style.color;
    label.horizontalAlign = style.horizontal;
    label.verticalAlign = style.vertical;
    label.bold = style.bold;
    return label;
}

void Panel(SceneObject& object, platform::Color color, float cornerRadius) {
    auto& image = object.Add<platform::ImageView>(platform::Sprite("Panel"), color);
    image.cornerRadius = cornerRadius;
}

platform::ButtonView& Button(SceneObject& object, std::string caption, platform::Color color, float fontSize,
                             std::function<void()> action) {
    auto& image = object.Add<platform::ImageView>(platform::Sprite("Button"), color);
    image.cornerRadius = 36;
    auto& button = object.Add<platform::ButtonView>();
    if (action) button.AddContentListener(std::move(action));
    auto& text = Widget(object, "Text", {0, 0}, {1, 1}, {12, 8}, {-12, -8});
    Label(text, std::move(caption),
          {fontSize, platform::Color{1.0f}, platform::HorizontalAlign::Center,
           platform::VerticalAlign::Middle, true});
    return button;
}

}  // namespace overlay

namespace {

// Below the bottom edge of the canvas, whatever the panel's height.
constexpr float kOffScreenY = -1900.0f;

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
                            .Alpha("Backdrop", {{0, overlay::kBackdrop.a}})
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
    using overlay::Widget;
    SceneObject& root = Widget(parent, "Small Alert", {0, 0}, {1, 1});

    SceneObject& backdrop = Widget(root, "Backdrop", {0, 0}, {1, 1});
    backdrop.Add<platform::ImageView>(platform::Sprite(), overlay::kBackdrop);
    backdrop.SetActive(false);

    SceneObject& panel = Widget(root, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {-460, -380}, {460, 380});
    panel.transform.localPosition = {0, kOffScreenY, 0};
    overlay::Panel(panel, overlay::kPanel, 40);

    SceneObject& titleObject = Widget(panel, "Title", {0, 1}, {1, 1}, {40, -170}, {-40, -40});
    auto& title = overlay::Label(
        titleObject, "",
        {64, overlay::kAccent, platform::HorizontalAlign::Center, platform::VerticalAlign::Middle, true});

    SceneObject& descriptionObject = Widget(panel, "Description", {0, 0}, {1, 1}, {50, 220}, {-50, -190});
    auto& description = overlay::Label(descriptionObject, "",
                                       {46, platform::Color{1.0f}, platform::HorizontalAlign::Center,
                                        platform::VerticalAlign::Middle, false});

    SceneObject& buttons = Widget(panel, "Buttons", {0, 0}, {1, 0}, {50, 50}, {-50, 180});
    SceneObject& confirmObject = Widget(buttons, "Confirm", {0, 0}, {0.45f, 1});
    auto& confirm = overlay::Button(confirmObject, std::move(confirmCaption), overlay::kConfirm);
    SceneObject& cancelObject = Widget(buttons, "Cancel", {0.55f, 0}, {1, 1});

    auto& alert = root.Add<menu::SmallAlert>();
    menu::SmallAlert* a = &alert;
    overlay::Button(cancelObject, std::move(cancelCaption), overlay::kCancel, 52, [a] { a->Hide(); });

    auto& animator = root.Add<platform::AnimationController>(SmallAlertAnimation());
    animator.useRealTime = true;

    alert.description = &description;
    alert.confirmButton = &confirm;
    alert.confirmButtonRect = confirmObject.Get<platform::LayoutRect>();
    alert.cancelButtonRect = cancelObject.Get<platform::LayoutRect>();
    alert.title = &title;
    alert.animator = &animator;

    root.SetActive(false);
    return alert;
}

}  // namespace lr::content
