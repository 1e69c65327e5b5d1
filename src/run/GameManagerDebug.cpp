// The development overlay's test buttons: straight to situations that are slow to reach in
// play.
#include "platform/core/DebugGui.h"
#include "platform/core/World.h"
#include "profile/GlobalController.h"
#include "profile/LevelSystem.h"
#include "run/GameManager.h"
#include "run/Player.h"
#include "run/RunServices.h"

namespace lr::run {

namespace {

constexpr float kButtonX = 10;
constexpr float kButtonWidth = 100;
constexpr float kButtonHeight = 50;

// One level short of a rank-up: the next run's tally ranks up with its first few points.
constexpr int kJumpLevel = 99;
constexpr int kJumpExperience = 23700;

}  // namespace

void GameManager::OnDebugGui(platform::DebugGui& gui) {
    if (!world().app.isDebugBuild) return;
    auto button = [&gui](std::string_view label, float y) {
        gui.BeginPanel(label, kButtonX, y);
        const bool pressed = gui.SizedButton(label, kButtonWidth, kButtonHeight);
        gui.EndPanel();
        return pressed;
    };

    // The distance trigger stays armed: heliEventDone is left as it is.
    if (button("Heli mode", 10)) StartRoutine(SwitchGameSection(GameSection::Missiles));
    if (button("Classic mode", 100)) StartRoutine(SwitchGameSection(GameSection::CarDodgeCar));
    if (button("Jump to level 99", 190)) {
        if (auto* global = Global()) {
            profile::LevelSystem& levels = global->levelSystem;
            levels.level = kJumpLevel;
            levels.experience = kJumpExperience;
            levels.experienceToNextLevel =
                profile::LevelSystem::GetTotalLevelExperience(kJumpLevel) - kJumpExperience;
        }
        RestartGame();
    }
    if (button("+100 coins", 280))
        for (int i = 0; i < 100; ++i) Collected("coins");
    if (button("DIE", 370) && playerComponent) playerComponent->Dead();
    if (button("Complete all missions", 460))
        if (auto* global = Global())
            for (auto& mission : global->activeMissions) global->ShowMissionComplete(mission);
}

}  // namespace lr::run
