/*
 * Builds the tutorial card and the two-state animation that shows and removes it. FillTutorial
 * creates the widgets under the given root, registers their larger-text layouts, then adds the
 * animation controller and binds its two clip events to the UIManager. The animation finds its
 * targets by name, so "Backdrop" and "Card" must be spelled alike in the clips and the widgets, as
 * must the event names in the clips and the bindings.
 */
#include "content/TutorialContent.h"

#include <glm/vec3.hpp>

#include "content/MenuContent.h"
#include "platform/anim/AnimationController.h"
#include "platform/anim/ControllerBuilder.h"
#include "platform/core/SceneObject.h"
#include "platform/i18n/Language.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "run/UIManager.h"

namespace lr::content {

using lr::platform::i18n::Tr;

namespace {

namespace anim = platform::anim;
using platform::SceneObject;

// Its alpha is also where the intro ends and the outro starts, so the backdrop does not jump
// between the two.
const platform::Color kTutorialBackdrop = platform::Rgb(0x000000, 0.55f);

// Intro brings the backdrop to alpha 0.55 and the card from 0.6 to full size in 0.6 seconds; Outro
// reverses the fade and shrinks the card to 0.8 in 0.4 seconds. The exit time of 1 lets Intro play
// to its end before Outro follows, and each clip raises its event at its last moment.
std::shared_ptr<const platform::ControllerDefinition> TutorialAnimation() {
    const float in = kTutorialIntroSeconds;
    const float out = kTutorialOutroSeconds;
    const float a = kTutorialBackdrop.a;
    return anim::Controller("Tutorial")
        .State("Intro", anim::Clip()
                            .Length(in)
                            .Alpha("Backdrop", {{0, 0.0f}, {in, a}})
                            .Scale("Card", {{0, {0.6f, 0.6f, 1}}, {in, {1, 1, 1}}})
                            .Event(in, "WaitForPlayerReadTutorial"))
        .State("Outro", anim::Clip()
                            .Length(out)
                            .Alpha("Backdrop", {{0, a}, {out, 0.0f}})
                            .Scale("Card", {{0, {1, 1, 1}}, {out, {0.8f, 0.8f, 1}}})
                            .Event(out, "TutorialShown"))
        .Transition("Intro", "Outro")
        .ExitTime(1)
        .Entry("Intro")
        .Build();
}

}  // namespace

// `ui` is kept as a raw pointer by the event handlers, so it must outlive the overlay.
void FillTutorial(SceneObject& root, run::UIManager& ui) {
    SceneObject& backdrop = AddWidget(root, "Backdrop", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    backdrop.Add<platform::ImageView>(platform::Sprite(), kTutorialBackdrop);

    SceneObject& card = AddWidget(root, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {-450, -420}, {450, 420});
    AddPanel(card, kPanelColor, 40);
    SceneObject& title = AddWidget(card, "Title", {0, 1}, {1, 1}, {30, -150}, {-30, -40});
    AddLabel(title, Tr("HOW TO DRIVE"),
             {72, kAccentColor, platform::HorizontalAlign::Center, platform::VerticalAlign::Middle, true});

    // The three pictures are squares of 180 units with gaps of 30, from -300 to 300 around the
    // card's centre. They start 20 above the middle, while the text below ends 10 under it.
    SceneObject& left = AddWidget(card, "Swipe Left", {0.5f, 0.5f}, {0.5f, 0.5f}, {-300, 20}, {-120, 200});
    left.Add<platform::ImageView>(platform::Sprite("Arrow Left"), platform::Color{1.0f}).raycastTarget =
        false;
    SceneObject& hand = AddWidget(card, "Hand", {0.5f, 0.5f}, {0.5f, 0.5f}, {-90, 20}, {90, 200});
    hand.Add<platform::ImageView>(platform::Sprite("Swipe"), platform::Color{1.0f}).raycastTarget = false;
    SceneObject& right = AddWidget(card, "Swipe Right", {0.5f, 0.5f}, {0.5f, 0.5f}, {120, 20}, {300, 200});
    right.Add<platform::ImageView>(platform::Sprite("Arrow Right"), platform::Color{1.0f}).raycastTarget =
        false;

    SceneObject& text = AddWidget(card, "Text", {0, 0}, {1, 0.5f}, {50, 150}, {-50, -10});
    AddLabel(text,
             // TRANSLATORS: three lines; <sprite name=Coin> draws a coin, keep it before the word for coins.
             Tr("Swipe left or right to change lane.\nDodge the traffic, grab the <sprite name=Coin> coins.\n"
                "You can switch to tapping in the pause menu."),
             {42, platform::Color{1.0f}, platform::HorizontalAlign::Center, platform::VerticalAlign::Middle,
              false});
    SceneObject& prompt = AddWidget(card, "Prompt", {0, 0}, {1, 0}, {30, 40}, {-30, 130});
    AddLabel(prompt, Tr("TOUCH THE SCREEN TO START"),
             {46, kAccentColor, platform::HorizontalAlign::Center, platform::VerticalAlign::Middle, true});

    // From 125 % text on the card grows to hold the larger words: the lines and the prompt wrap.
    auto& reflow = root.Add<TextReflow>();
    // Grows the card from 900 by 840 to 1000 by 1440 units.
    reflow.Add(card, {{0.5f, 0.5f}, {0.5f, 0.5f}, {-500, -720}, {500, 720}});
    reflow.Add(title, {{0, 1}, {1, 1}, {30, -170}, {-30, -40}});
    // The bottom rises from 150 to 240 because the prompt's top moves from 130 to 220: the gap
    // between them stays 20. The text area grows from 260 to 470 units in height.
    reflow.Add(text, {{0, 0}, {1, 0.5f}, {40, 240}, {-40, -10}});
    reflow.Add(prompt, {{0, 0}, {1, 0}, {30, 40}, {-30, 220}});

    // Sits on the root, the parent of both animated widgets.
    auto& animator = root.Add<platform::AnimationController>(TutorialAnimation());
    run::UIManager* u = &ui;
    // WaitForPlayerReadTutorial is run as a routine, since it has to last over many frames;
    // TutorialShown is a plain call.
    animator.BindEvent("WaitForPlayerReadTutorial", [u] { u->StartRoutine(u->WaitForPlayerReadTutorial()); });
    animator.BindEvent("TutorialShown", [u] { u->TutorialShown(); });
}

}  // namespace lr::content
