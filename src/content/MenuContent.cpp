/*
 * Builds the sprite sets, canvases, boxes and fade controller that front-end screens are put
 * together from, and holds the two components that move boxes afterwards. A screen makes a canvas
 * root, hangs boxes below it by anchors and offsets, then puts a label, panel or button on a box;
 * the sprite names used here match entries of the set given to the canvas. RowStack works its
 * column out again at every late update, while TextReflow moves boxes only when the UI system's
 * text scale differs from the one it last applied.
 */
#include "content/MenuContent.h"

#include <vector>

#include "content/Icons.h"
#include "platform/anim/ControllerBuilder.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiSystem.h"

namespace lr::content {

namespace anim = platform::anim;

std::shared_ptr<const platform::SpriteSet> FrontEndSprites() {
    const platform::Color plain{1.0f};
    // Built on the first call and kept for the life of the program, so every canvas shares one
    // read-only set.
    static const auto sprites = std::make_shared<const platform::SpriteSet>(platform::SpriteSet{
        {"Coin", 1.0f, platform::Rgb(0xFFC107), icons::Coin},
        {"Sapphire", 1.0f, platform::Rgb(0x2979FF), icons::Sapphire},
        {"Panel", 1.0f, plain},
        {"Button", 3.0f, plain},
        {"Arrow Left", 1.0f, plain, icons::ArrowLeft},
        {"Arrow Right", 1.0f, plain, icons::ArrowRight},
        {"Lock", 1.0f, plain, icons::Lock},
        // Mission row icons (missions.json) and the completion stamp (global.json).
        {"Distance", 1.0f, plain, icons::Road},
        {"Cone", 1.0f, platform::Rgb(0xFF7043), icons::Cone},
        {"Boost", 1.0f, platform::Rgb(0x00E5FF), icons::Bolt},
        {"Helicopter", 1.0f, plain, icons::Heli},
        {"Mission Complete", 1.0f, platform::Rgb(0x00C851), icons::Check},
        // The pause screen's switches and the tutorial's hand.
        {"Pause", 1.0f, plain, icons::Pause},
        {"Music", 1.0f, plain, icons::Music},
        {"Sound", 1.0f, plain, icons::Speaker},
        {"Vibrate", 1.0f, plain, icons::Vibrate},
        {"Swipe", 1.0f, plain, icons::Swipe},
        {"Tap", 1.0f, plain, icons::Tap},
        // The rest of the icon set, for screens to come.
        {"Car", 1.0f, plain, icons::Car},
        {"Rocket", 1.0f, plain, icons::Heli},
        {"Play", 1.0f, plain, icons::Play},
        {"Restart", 1.0f, plain, icons::Restart},
        {"Home", 1.0f, plain, icons::Home},
        {"Garage", 1.0f, plain, icons::Wrench},
        {"Video", 1.0f, plain, icons::Video},
        {"Close", 1.0f, plain, icons::Close},
        {"Settings", 1.0f, plain, icons::Gear},
        {"Experience", 1.0f, plain, icons::Experience},
        {"Mission Points", 1.0f, plain, icons::MissionPoints},
        {"Target", 1.0f, plain, icons::Target},
        {"Trophy", 1.0f, plain, icons::Trophy},
        {"Flag", 1.0f, plain, icons::Flag},
        {"Dot", 1.0f, plain, icons::Dot},
    });
    return sprites;
}

std::shared_ptr<const platform::SpriteSet> UntintedSprites() {
    static const auto sprites = [] {
        auto set = std::make_shared<platform::SpriteSet>();
        // Each record is copied by value, so whitening its colour leaves the shared tinted set as
        // it was. The set outlives the temporary pointer in the loop header because
        // FrontEndSprites keeps its own.
        for (platform::SpriteRecord record : FrontEndSprites()->records()) {
            record.color = platform::Color{1.0f};
            set->Add(std::move(record));
        }
        return std::shared_ptr<const platform::SpriteSet>(std::move(set));
    }();
    return sprites;
}

platform::SceneObject& AddScreenCanvas(platform::World& world, std::string name, int sortOrder) {
    auto& root = world.CreateObject(std::move(name));
    auto& canvas = root.Add<platform::Canvas>();
    canvas.sortOrder = sortOrder;
    canvas.sprites = FrontEndSprites();
    return root;
}

platform::SceneObject& AddWidget(platform::SceneObject& parent, std::string name, glm::vec2 anchorMin,
                                 glm::vec2 anchorMax, glm::vec2 offsetMin, glm::vec2 offsetMax) {
    auto& object = parent.CreateChild(std::move(name));
    auto& rect = object.Add<platform::LayoutRect>();
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetOffsets(offsetMin, offsetMax);
    return object;
}

// For example, anchor {1, 1}, position {-200, -95} and size {360, 150} give a box from 380 to 20
// units left of the parent's right edge and from 20 to 170 below its top.
platform::SceneObject& AddPlaced(platform::SceneObject& parent, std::string name, glm::vec2 anchor,
                                 glm::vec2 position, glm::vec2 size) {
    auto& object = parent.CreateChild(std::move(name));
    object.Add<platform::LayoutRect>().Place(anchor, position, size);
    return object;
}

// The reference lets a caller keep the label and fill it in later, as the menu does with its
// version line. A size of 84 may shrink to 50.4.
platform::TextLabel& AddLabel(platform::SceneObject& object, std::string text, const LabelStyle& style) {
    auto& label = object.Add<platform::TextLabel>(std::move(text));
    label.fontSize = style.fontSize;
    label.color = style.color;
    label.horizontalAlign = style.horizontal;
    label.verticalAlign = style.vertical;
    label.bold = style.bold;
    // Every language's words in the box made for English: a longer one shrinks, to 60 % at
    // most (the all-screens test holds each language to its boxes).
    label.minFontSize = style.fontSize * 0.6f;
    return label;
}

void AddPanel(platform::SceneObject& object, platform::Color color, float cornerRadius) {
    auto& image = object.Add<platform::ImageView>(platform::Sprite("Panel"), color);
    image.cornerRadius = cornerRadius;
}

platform::ButtonView& AddButton(platform::SceneObject& object, std::string caption, platform::Color color,
                                float fontSize, std::function<void()> action) {
    auto& image = object.Add<platform::ImageView>(platform::Sprite("Button"), color);
    image.cornerRadius = 36;
    auto& button = object.Add<platform::ButtonView>();
    // An empty action binds nothing, which leaves the button for other code to wire up.
    if (action) button.AddContentListener(std::move(action));
    // The menu finds this child by the name "Text" to show the daily best on its button, so the
    // name must stay. The caption keeps 12 units clear at the sides and 8 above and below.
    auto& text = AddWidget(object, "Text", {0, 0}, {1, 1}, {12, 8}, {-12, -8});
    AddLabel(text, std::move(caption),
             {fontSize, platform::Color{1.0f}, platform::HorizontalAlign::Center,
              platform::VerticalAlign::Middle, true});
    return button;
}

// `y` is the distance already used from the top. With padding 0, spacing 30 and three rows 200
// high, the centres land at -100, -330 and -560, and the column is 660 high.
void RowStack::Apply() {
    float y = padding;
    bool first = true;
    for (const auto& child : object().Children()) {
        // Hidden and destroyed rows take neither height nor spacing, so the rows below them close
        // up.
        if (!child->activeSelf() || child->destroyed()) continue;
        auto* rect = child->Get<platform::LayoutRect>();
        if (!rect) continue;
        // Rows are fixed-size (anchored at one point): their offsets span their size.
        const glm::vec2 size = rect->offsetMax - rect->offsetMin;
        // Spacing goes in front of every placed row but the first, so none is left over at either
        // end.
        if (!first) y += spacing;
        first = false;
        // The position below is that of the row's centre, so the pivot goes to the middle first.
        // `y` counts downwards and the canvas upwards, hence the minus sign.
        rect->pivot = {0.5f, 0.5f};
        rect->Place({0.5f, 1.0f}, {0.0f, -(y + size.y * 0.5f)}, size);
        y += size.y;
    }
    // With no rows the height comes to twice the padding.
    y += padding;
    if (!fitHeight) return;
    if (auto* own = Get<platform::LayoutRect>()) {
        // Anchored along the top edge of the parent, where it was authored to start: the
        // height is the offsets' span.
        own->anchorMin.y = own->anchorMax.y = 1.0f;
        // Only the bottom edge moves: offsets from -640 to 0 become -660 to 0 for a column of 660.
        own->offsetMin.y = own->offsetMax.y - y;
    }
}

// The box's current place is recorded as the one to return to, so lay it out before calling this.
// The rectangle is held by plain pointer and must live as long as this component goes on applying
// places.
void TextReflow::Add(platform::SceneObject& box, const Place& large, float from) {
    auto* rect = box.Get<platform::LayoutRect>();
    if (!rect) return;
    boxes.push_back(
        {rect, {rect->anchorMin, rect->anchorMax, rect->offsetMin, rect->offsetMax}, large, from});
    // A box added once the screen is up (the pause screen is filled in after the run screens
    // start) takes its place at once rather than at the next change of text size.
    if (applied > 0 && applied >= from) {
        rect->SetAnchors(large.anchorMin, large.anchorMax);
        rect->SetOffsets(large.offsetMin, large.offsetMax);
    }
}

void TextReflow::OnLateUpdate() {
    const auto* ui = world().GetSystem<platform::UiSystem>();
    // `applied` is a copy of the scale, so the exact comparison holds still until the setting
    // changes.
    if (ui && ui->textScale != applied) Apply();
}

void TextReflow::Apply() {
    const auto* ui = world().GetSystem<platform::UiSystem>();
    // Without a UI system the text counts as 100 %. Any value above 0 also tells Add that places
    // have been applied once.
    applied = ui ? ui->textScale : 1.0f;
    for (const Box& box : boxes) {
        // With `from` at 1.25, a scale of 1.0 picks the made place and 1.25 already picks the
        // large one; going back down restores the first.
        const Place& p = applied >= box.from ? box.large : box.made;
        box.rect->SetAnchors(p.anchorMin, p.anchorMax);
        box.rect->SetOffsets(p.offsetMin, p.offsetMax);
    }
}

// The first fade-in needs both conditions, while later ones need only "Fade In", since "Fade Out"
// never leads back to the default state. Fading in also raises the element from 40 units below;
// fading out changes alpha alone. Both clips take their length from the same constant.
std::shared_ptr<const platform::ControllerDefinition> MenuElementFade() {
    const float t = kMenuElementFadeSeconds;
    return anim::Controller("Menu Element")
        .Bool("Default Fade Out", true)
        .Bool("Fade In", false)
        .State("Default Fade Out", anim::Clip().Alpha("", {{0, 0.0f}}))
        .State("Fade In", anim::Clip()
                              .Length(t)
                              .Alpha("", {{0, 0.0f}, {t, 1.0f}})
                              .Position({{0, {0, -40, 0}}, {t, {0, 0, 0}}}))
        .State("Fade Out", anim::Clip().Length(t).Alpha("", {{0, 1.0f}, {t, 0.0f}}))
        .Transition("Default Fade Out", "Fade In")
        .WhenBool("Default Fade Out", false)
        .WhenBool("Fade In", true)
        .Transition("Fade In", "Fade Out")
        .WhenBool("Fade In", false)
        .Transition("Fade Out", "Fade In")
        .WhenBool("Fade In", true)
        .Build();
}

}  // namespace lr::content
