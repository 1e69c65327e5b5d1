/*
 * Runs the main menu from its first frame to the change of scene. OnStart fills the labels, fades
 * the elements in, starts a menu song and builds one row per active mission. Both ways out pass
 * through Leave, which fades the elements out and starts SwitchScenes. That routine waits, then
 * hands the scene number to the Fader, which loads the scene when its own fade is done.
 */
#include "menu/MenuManager.h"

#include <fmt/format.h>

#include "audio/AudioManager.h"
#include "menu/Fader.h"
#include "missions/Mission.h"
#include "missions/MissionUI.h"
#include "platform/anim/AnimationController.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Wiring.h"
#include "platform/core/World.h"
#include "platform/i18n/Language.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextLabel.h"
#include "profile/GlobalController.h"

namespace lr::menu {

using lr::platform::i18n::TrF;

using profile::Audio;

void MenuManager::OnStart() {
    LR_CHECK_LINK(*this, fader);
    LR_CHECK_LINK(*this, version);
    LR_CHECK_LINK(*this, dev);
    LR_CHECK_LINK(*this, alert);
    LR_CHECK_LINK(*this, scrollRect);
    LR_CHECK_LINK(*this, missionsContainer);
    // TRANSLATORS: the game's version in a corner of the menu ("V1.4.0").
    if (version) version->SetText(TrF("V{0}", world().app.version));
    if (dev) dev->SetText(TrF("Game and Music by {0}", world().app.companyName));

    for (auto* element : menuElements) {
        auto* animator = element ? element->Get<platform::AnimationController>() : nullptr;
        if (!animator) continue;
        animator->SetBool("Default Fade Out", false);
        animator->SetBool("Fade In", true);
    }

    if (auto* audio = Audio()) audio->PlayRandomSong(audio::GamePhase::Menu);

    auto* global = profile::GlobalController::instance;
    // Without the global controller or a row template the menu still works, just with no mission
    // rows.
    if (!global || !missionRowTemplate) return;
    for (auto& mission : global->activeMissions) {
        platform::SceneObject* row = world().Clone(missionRowTemplate);
        if (!row) continue;
        // The loop holds each mission by reference, so this pointer lands in the controller's own
        // mission, not in a copy. It is set before RefreshUI so that the refresh has the new row
        // to work with.
        mission.missionUI = row->Get<missions::MissionUI>();
        row->SetParent(missionsContainer, false);
        mission.RefreshUI(mission.completed);
    }
}

void MenuManager::StartGame() {
    Leave(1);
}

void MenuManager::GoToGarage() {
    Leave(2);
}

// `leaving` is never set back in this class: once a way out is chosen, later presses do nothing.
void MenuManager::Leave(int scene) {
    if (leaving) return;
    leaving = true;
    FadeElements();
    if (auto* audio = Audio()) audio->PlayOneShot("Confirm");
    StartRoutine(SwitchScenes(scene));
}

void MenuManager::FadeElements() {
    for (auto* element : menuElements)
        if (auto* animator = element ? element->Get<platform::AnimationController>() : nullptr)
            animator->SetBool("Fade In", false);
}

platform::StagedRoutine MenuManager::SwitchScenes(int scene) {
    // Lets the menu elements fade out before the curtain comes down.
    co_await platform::WaitSeconds{0.5f};
    if (!fader) {
        world().log.Warning("MenuManager: no fader, loading the scene directly");
        world().scenes.LoadScene(scene);
        co_return;
    }
    // The scene must be set before FadeIn: a fader without an AnimationController calls OnFadeIn
    // at once, and a negative scene there loads nothing.
    fader->sceneToSwitch = scene;
    fader->FadeIn();
}

void MenuManager::OpenPrivacyPolicy() {
    if (alert) alert->SetActive(true);
    if (scrollRect) scrollRect->SetNormalizedPosition({0, 1});
    if (auto* audio = Audio()) audio->Play("Alert");
}

void MenuManager::ClosePrivacyPolicy() {
    if (alert) alert->SetActive(false);
}

}  // namespace lr::menu
