/*
 * Wraps GameFixture so that a test can look at a run and its pause screen from the first frame.
 * The constructor hands over a Setup with startGame turned off, starts the game itself and then
 * finds the UIManager. The accessors reach through to the game and its world, store and sounds.
 */
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "audio/AudioManager.h"
#include "content/TutorialContent.h"
#include "platform/anim/AnimationController.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/World.h"
#include "profile/GlobalController.h"
#include "run/GameManager.h"
#include "run/Player.h"
#include "run/UIManager.h"
#include "support/GameFixture.h"

namespace lr::test {

// The game scene with its run screens and their overlays, built but not yet stepped, so that
// a test sees the run start.
class RunOverlayFixture {
public:
    GameFixture game;

    explicit RunOverlayFixture(bool firstRun = false,
                               std::function<void(platform::SettingsStore&)> profile = {})
        : game(Setup(firstRun, std::move(profile))) {
        game.StartGame();
        // A missing UIManager fails the test here, so PauseScreen() can use ui without a null
        // check.
        ui = game->FindObjectOfType<run::UIManager>(true);
        if (!ui) throw std::runtime_error("the game scene has no run screens");
    }

    run::GameManager& manager() { return game.game(); }
    platform::World& world() { return game.world(); }
    platform::SettingsStore& store() { return *game->store; }
    platform::SoundSource& Sound(const std::string& name) {
        return *game.global().audioManager->GetSoundSource(name);
    }
    platform::SceneObject& PauseScreen() { return *ui->object().Find("Pause Screen"); }
    bool PauseScreenShown() { return PauseScreen().activeInHierarchy(); }

    run::UIManager* ui = nullptr;

private:
    // Static because it runs in the initializer list, before any member exists. The firstRun flag
    // is inverted into returningPlayer.
    static GameFixture::Setup Setup(bool firstRun, std::function<void(platform::SettingsStore&)> profile) {
        GameFixture::Setup s;
        s.returningPlayer = !firstRun;
        s.profile = std::move(profile);
        s.startGame = false;
        return s;
    }
};

}  // namespace lr::test
