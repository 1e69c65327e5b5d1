// Pause, the automatic pause when the application goes to the background, and the four
// settings switches of the pause screen.
#include "audio/AudioManager.h"
#include "audio/ProfileKeys.h"
#include "platform/core/World.h"
#include "platform/i18n/Language.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextLabel.h"
#include "profile/GlobalController.h"
#include "run/GameManager.h"
#include "run/InputManager.h"
#include "run/Player.h"
#include "run/RunServices.h"
#include "run/UIManager.h"

namespace lr::run {

using lr::platform::i18n::Tr;

namespace {

// Seconds of game time before going to the background pauses the run: the first moments of
// a run (the scene coming up, the tutorial) are left alone.
constexpr double kAutoPauseAfter = 2.0;

using platform::SwitchOn;

using profile::Audio;

}  // namespace

void GameManager::Pause() {
    auto& time = world().time;
    // A wreck is never paused: the dead screen runs on game time, and with the pause screen
    // gone with the crash nothing would bring the time back. Resuming stays possible.
    const bool alive = playerComponent && !playerComponent->isDead;
    if (time.timeScale == 1.0f && alive) {
        PlayOneShot("Cancel");
        if (uiManager) uiManager->Paused(true);
        RefreshUISound();
        time.timeScale = 0;
    } else if (time.timeScale == 0.0f) {
        time.timeScale = 1;
        if (uiManager) uiManager->Paused(false);
        PlayOneShot("Confirm");
    }
}

void GameManager::ReadPad(bool alive) {
    const platform::Input& input = world().input;
    // The tutorial holds the time at 0 itself and waits for any press; START is not a resume there.
    const bool tutorial = uiManager && uiManager->tutorial && uiManager->tutorial->activeInHierarchy();
    if (input.GetPadButtonDown(platform::PadButton::Start) && !tutorial)
        Pause();
    else if (input.padRemovedThisFrame() && alive && world().time.timeScale == 1.0f && !tutorial)
        // The pad the player steers with went away: stop the car before it meets the traffic.
        Pause();
}

void GameManager::OnApplicationPause(bool /*paused*/) {
    // The same test going away and coming back: coming back finds the time scale at 0.
    const bool alive = playerComponent && !playerComponent->isDead;
    if (world().time.timeScale == 1.0f && alive && world().time.time > kAutoPauseAfter) Pause();
}

void GameManager::RefreshUISound() {
    auto& store = *world().store;
    const std::pair<platform::ImageView*, std::string_view> icons[] = {
        {musicUIImage, keys::kMusic}, {soundsUIImage, keys::kSounds}, {vibrateUIImage, keys::kVibrate}};
    for (const auto& [image, key] : icons)
        if (image) image->color = SwitchOn(store, key) ? enabledTextColor : disabledTextColor;
    if (movementUIText) movementUIText->SetText(keys::SwipeOn(store) ? Tr("SWIPE") : Tr("TAP"));
}

void GameManager::ToggleMusic() {
    auto& store = *world().store;
    if (keys::MusicOn(store)) {
        store.SetInt(keys::kMusic, 0);
        PlaySound("Cancel");
    } else {
        store.SetInt(keys::kMusic, 1);
        PlaySound("Confirm");
    }
    if (auto* audio = Audio()) audio->ToggleMuteMusic(!keys::MusicOn(store));
    RefreshUISound();
}

void GameManager::ToggleSounds() {
    auto& store = *world().store;
    if (keys::SoundsOn(store)) {
        store.SetInt(keys::kSounds, 0);
    } else {
        // Mute is a live flag of the sources, so the confirmation is heard once they unmute
        // just below.
        store.SetInt(keys::kSounds, 1);
        PlaySound("Confirm");
    }
    if (auto* audio = Audio()) audio->ToggleMuteSounds(!keys::SoundsOn(store));
    RefreshUISound();
}

void GameManager::ToggleVibration() {
    auto& store = *world().store;
    if (keys::VibrateOn(store)) {
        store.SetInt(keys::kVibrate, 0);
        PlaySound("Cancel");
    } else {
        store.SetInt(keys::kVibrate, 1);
        PlaySound("Confirm");
        world().app.Vibrate();
        world().input.RumblePads(kToggleRumble, kToggleRumbleMs);
    }
    RefreshUISound();
}

void GameManager::ToggleMovement() {
    auto& store = *world().store;
    store.SetInt(keys::kSwipe, keys::SwipeOn(store) ? 0 : 1);
    if (playerComponent && playerComponent->inputManager) playerComponent->inputManager->ReadControlSetting();
    PlaySound("Confirm");
    RefreshUISound();
}

}  // namespace lr::run
