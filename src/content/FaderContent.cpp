/*
 * Builds the scene's black curtain and the controller that drives it. The controller's clips
 * change the curtain's alpha and active flag, and the event closing the fade calls the menu::Fader
 * on the same root, which AddFader returns so that a scene builder can hand it to its manager.
 */
#include "content/FaderContent.h"

#include "menu/Fader.h"
#include "platform/anim/AnimationController.h"
#include "platform/anim/ControllerBuilder.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"

namespace lr::content {

namespace {

namespace anim = platform::anim;

// Above every screen of a scene; the mission banner (sort order 100) stays above the fade.
constexpr int kFaderSortOrder = 90;

std::shared_ptr<const platform::ControllerDefinition> FadeAnimation() {
    const float reveal = kFaderRevealSeconds;
    const float fade = kFaderFadeSeconds;
    return anim::Controller("Fader")
        .State("Reveal", anim::Clip()
                             .Length(reveal)
                             .Alpha("Curtain", {{0, 1.0f}, {reveal, 0.0f}})
                             .Active("Curtain", {{0, true}, {reveal, false}}))
        .State("Fade In", anim::Clip()
                              .Length(fade)
                              .Active("Curtain", {{0, true}})
                              .Alpha("Curtain", {{0, 0.0f}, {fade, 1.0f}})
                              .Event(fade, "OnFadeIn"))
        .AnyState("Fade In")
        .OnTrigger("Fade In")
        .Build();
}

}  // namespace

menu::Fader& AddFader(platform::World& world) {
    world.BeginCreateBatch();
    auto& root = world.CreateObject("Fader");
    root.Add<platform::Canvas>().sortOrder = kFaderSortOrder;

    auto& curtain = root.CreateChild("Curtain");
    curtain.Add<platform::LayoutRect>().Stretch();
    // While it shows, the curtain takes every tap: nothing can be pressed during a fade.
    curtain.Add<platform::ImageView>(platform::Sprite(), platform::Rgb(0x000000));

    auto& fader = root.Add<menu::Fader>();
    auto& animator = root.Add<platform::AnimationController>(FadeAnimation());
    animator.useRealTime = true;
    menu::Fader* f = &fader;
    // The event name must match the one in the Fade In clip.
    animator.BindEvent("OnFadeIn", [f] { f->OnFadeIn(); });
    world.EndCreateBatch();
    return fader;
}

}  // namespace lr::content
