// The development overlay's test buttons: straight to situations that are slow to reach in
// play.
#include <algorithm>
#include <iterator>
#include <string_view>

#include "platform/core/DebugGui.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"
#include "profile/GlobalController.h"
#include "profile/LevelSystem.h"
#include "run/GameManager.h"
#include "run/Player.h"
#include "run/RunServices.h"

namespace lr::run {

namespace {

constexpr float kPanelX = 10;
constexpr float kButtonMinWidth = 100;
constexpr float kButtonHeight = 50;
constexpr float kButtonPadding = 16;  // around a label inside its button
constexpr float kBelowHud = 16;       // pixels between the coin boxes and the overlay

// One level short of a rank-up: the next run's tally ranks up with its first few points.
constexpr int kJumpLevel = 99;
constexpr int kJumpExperience = 23700;

constexpr std::string_view kLabels[] = {"Heli mode",  "Classic mode", "Jump to level 99",
                                        "+100 coins", "DIE",          "Complete all missions"};

}  // namespace

float GameManager::DebugPanelTop() const {
    // Below the heads-up display's coin boxes, whose row the run coins' box stands in: the
    // overlay must not hide what it is used to watch. Overlay pixels count down from the top.
    const platform::SceneObject* box = newCoinText ? newCoinText->object().parent() : nullptr;
    const auto* rect = box ? box->Get<platform::LayoutRect>() : nullptr;
    if (!rect) return 10;
    return static_cast<float>(world().input.screenHeight) - rect->screenRect().min.y + kBelowHud;
}

void GameManager::OnDebugGui(platform::DebugGui& gui) {
    if (!world().app.isDebugBuild) return;
    // One column in one panel, every button as wide as the longest label needs.
    float width = kButtonMinWidth;
    for (std::string_view label : kLabels) width = std::max(width, gui.TextWidth(label) + 2 * kButtonPadding);
    gui.BeginPanel("Debug", kPanelX, DebugPanelTop());
    bool pressed[std::size(kLabels)] = {};
    for (std::size_t i = 0; i < std::size(kLabels); ++i)
        pressed[i] = gui.SizedButton(kLabels[i], width, kButtonHeight);
    gui.EndPanel();

    // The distance trigger stays armed: heliEventDone is left as it is.
    if (pressed[0]) StartRoutine(SwitchGameSection(GameSection::Missiles));
    if (pressed[1]) StartRoutine(SwitchGameSection(GameSection::CarDodgeCar));
    if (pressed[2]) {
        if (auto* global = Global()) {
            profile::LevelSystem& levels = global->levelSystem;
            levels.level = kJumpLevel;
            levels.experience = kJumpExperience;
            levels.experienceToNextLevel =
                profile::LevelSystem::GetTotalLevelExperience(kJumpLevel) - kJumpExperience;
        }
        RestartGame();
    }
    if (pressed[3])
        for (int i = 0; i < 100; ++i) Collected("coins");
    if (pressed[4] && playerComponent) playerComponent->Dead();
    if (pressed[5])
        if (auto* global = Global())
            for (auto& mission : global->activeMissions) global->ShowMissionComplete(mission);
}

}  // namespace lr::run
