#include "menu/Fader.h"

#include "audio/AudioManager.h"
#include "menu/Comfort.h"
#include "platform/anim/AnimationController.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "profile/GlobalController.h"

namespace lr::menu {

using profile::Audio;

void Fader::OnStart() {
    // The reveal of the scene just loaded is already playing: it ends sooner from here on.
    PaceTheFade();
}

void Fader::PaceTheFade() {
    if (auto* animator = object().Get<platform::AnimationController>())
        animator->speed = ReducedMotion(world()) ? kReducedMotionFadeSpeed : 1.0f;
}

void Fader::FadeIn() {
    world().time.timeScale = 1;
    if (auto* audio = Audio()) audio->FadeOutEverything();
    if (auto* animator = object().Get<platform::AnimationController>()) {
        PaceTheFade();
        animator->SetTrigger("Fade In");
        return;
    }
    // Without its animation nothing would ever call OnFadeIn and the player would be stuck
    // in this scene: switch at once instead.
    world().log.Warning("Fader: no AnimationController on " + object().name + ", switching without a fade");
    OnFadeIn();
}

void Fader::OnFadeIn() {
    if (sceneToSwitch < 0) return;
    if (auto* audio = Audio()) audio->StopAllAudio();
    world().scenes.LoadScene(sceneToSwitch);
}

}  // namespace lr::menu
