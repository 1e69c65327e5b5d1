#pragma once

#include <functional>
#include <string>

#include "audio/AudioManager.h"
#include "content/GlobalContent.h"
#include "content/MenuContent.h"
#include "content/PauseContent.h"
#include "content/TutorialContent.h"
#include "platform/anim/AnimationController.h"
#include "platform/anim/ControllerBuilder.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "profile/GlobalController.h"
#include "run/GameManager.h"
#include "run/Player.h"
#include "run/UIManager.h"
#include "support/GameFixture.h"

namespace lr::test {

// The game scene with its run screens. A scene built without run screens gets bare ones with
// just what the overlays build on, and the overlays are added as the scene builder does.
class RunOverlayFixture {
public:
    GameFixture game;

    explicit RunOverlayFixture(bool firstRun = false,
                               std::function<void(platform::SettingsStore&)> profile = {})
        : game(Setup(firstRun, std::move(profile))) {
        game.StartGame();
        ui = game->FindObjectOfType<run::UIManager>(true);
        if (!ui) BuildBareRunScreens();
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
    // What the run screens give the overlays: a canvas with the UIManager and its animation
    // (the pause screen and the missions panel shown while "Paused"), the missions list, the
    // pause button, and the empty pause screen and tutorial.
    void BuildBareRunScreens() {
        namespace anim = platform::anim;
        auto& screens = game->CreateObject("Run Screens");
        screens.Add<platform::Canvas>().sprites = content::FrontEndSprites();
        auto& missionsPanel = content::AddWidget(screens, "Missions Panel", {0, 0}, {1, 1}, {0, 0}, {0, 0});
        auto& missionsList =
            content::AddWidget(missionsPanel, "Missions List", {0, 1}, {1, 1}, {0, -1100}, {0, -440});
        missionsList.Add<content::RowStack>().fitHeight = false;
        missionsPanel.SetActive(false);
        auto& pauseScreen = content::AddWidget(screens, "Pause Screen", {0, 0}, {1, 1}, {0, 0}, {0, 0});
        pauseScreen.SetActive(false);
        auto& tutorial = content::AddWidget(screens, "Tutorial", {0, 0}, {1, 1}, {0, 0}, {0, 0});
        tutorial.SetActive(false);
        auto& pauseButton =
            content::AddWidget(screens, "Pause Button", {1, 1}, {1, 1}, {-150, -210}, {-40, -90});
        content::AddButton(pauseButton, "II", platform::Color{0, 0, 0, 0.35f});

        auto& animator = screens.Add<platform::AnimationController>(
            anim::Controller("Run Screens")
                .Bool("Paused")
                .Trigger("Tutorial")
                .State(
                    "Run",
                    anim::Clip().Active("Pause Screen", {{0, false}}).Active("Missions Panel", {{0, false}}))
                .State("Paused",
                       anim::Clip().Active("Pause Screen", {{0, true}}).Active("Missions Panel", {{0, true}}))
                .Transition("Run", "Paused")
                .WhenBool("Paused", true)
                .Transition("Paused", "Run")
                .WhenBool("Paused", false)
                .Entry("Run")
                .Build());
        animator.useRealTime = true;
        ui = &screens.Add<run::UIManager>();
        ui->animator = &animator;
        ui->gameManager = &game.game();
        ui->missionsContainer = &missionsList;
        ui->missionRowTemplate = content::MissionRowTemplate();
        ui->pauseButton = &pauseButton;
        ui->tutorial = &tutorial;
        game.game().uiManager = ui;
        content::AddRunOverlays(game.world());
    }

    static GameFixture::Setup Setup(bool firstRun, std::function<void(platform::SettingsStore&)> profile) {
        GameFixture::Setup s;
        s.returningPlayer = !firstRun;
        s.profile = std::move(profile);
        s.startGame = false;
        return s;
    }
};

}  // namespace lr::test
