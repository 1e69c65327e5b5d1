#pragma once

#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "missions/Mission.h"
#include "missions/Reward.h"
#include "platform/core/Behaviour.h"
#include "platform/core/ObjectTemplate.h"

namespace lr::platform {
class SceneObject;
class LayoutRect;
class ButtonView;
class ImageView;
class TextLabel;
class AnimationController;
class ParticleEmitter;
}  // namespace lr::platform

namespace lr::menu {
class SmallAlert;
class AnimatedNumber;
class ParticleTarget;
}  // namespace lr::menu

namespace lr::run {

class GameManager;

// The run scene's screens: the heads-up display's pause button, the dead screen, the mission
// results, the rank-up screen and the tutorial overlay. The run screens' animation drives the
// order of the screens; the routines here do the work each screen needs when it comes up.
class UIManager : public platform::Behaviour {
public:
    // authored
    platform::SceneObject* pauseButton = nullptr;
    platform::SceneObject* missionsContainer = nullptr;  // the object named "Missions List"
    platform::SceneObject* updatedMissionsContainer = nullptr;
    platform::ObjectTemplate missionRowTemplate;  // root carries a MissionUI
    platform::SceneObject* gameOverTexts = nullptr;
    platform::SceneObject* levelUI = nullptr;
    // Start not interactable, with faded labels: the player leaves only after the tally.
    std::vector<platform::ButtonView*> deadButtons;
    menu::SmallAlert* smallAlert = nullptr;
    platform::ObjectTemplate particleComplete;  // root carries a ParticleTarget
    // Where the reward particles fly: over the mission rows, under the counters' digits (the
    // screens' own object when not authored).
    platform::SceneObject* rewardFlights = nullptr;
    menu::AnimatedNumber* missionsCoinsReward = nullptr;
    menu::AnimatedNumber* missionsExpReward = nullptr;
    menu::AnimatedNumber* missionsPointsReward = nullptr;
    platform::SceneObject* rankUp = nullptr;
    platform::ImageView* newRankUp = nullptr;
    platform::ImageView* oldRankUp = nullptr;
    platform::TextLabel* currentRank = nullptr;
    platform::ButtonView* rankUpNextButton = nullptr;
    platform::TextLabel* rankUpUnlocks = nullptr;
    platform::SceneObject* deadButtonsGO = nullptr;
    platform::SceneObject* tutorial = nullptr;
    platform::SceneObject* rankUpShine = nullptr;
    // Triggers "Death", "Show Dead UI", "Quests Completed", "Updated Quests", "Rank Up",
    // "Rank Info", "Tutorial"; boolean "Paused".
    platform::AnimationController* animator = nullptr;
    GameManager* gameManager = nullptr;
    platform::ParticleEmitter* levelUpParticles = nullptr;

    // run-time: the active missions as they were at the crash, completed ones included; the
    // results screen works from it after the save has replaced the completed ones.
    std::vector<missions::Mission> tempMissions;
    std::vector<missions::Mission> tempMissionsRoom;
    // The reward particles, made with the screens: one is free again once it has landed and
    // been put away.
    std::vector<platform::SceneObject*> rewardParticles;
    // The coin offer's video was asked for (one per offer).
    bool tripleVideoAsked = false;

    // --- Dead screen (UIManager.cpp) ---
    // Sets the trigger "Death"; the run screens' animation then brings up the dead screen.
    void Dead();
    // Started by the "Death" screen once it is up: the coin offer, the next screen, the save
    // and the best distance.
    platform::StagedRoutine EnableDeadUI();
    void UpdateHighscore();
    // Every appearance of the "Show Dead UI" screen calls this; the run controller makes sure
    // the tallies start only once.
    void DeadScreenShown();
    // Called when the experience tally ends.
    void EnableDeadButtons();

    // --- Mission results and rank-up (UIManager.cpp) ---
    void RefreshMissionsUI();
    // Started by the "Quests Completed" screen; ends with the trigger "Show Dead UI".
    platform::StagedRoutine ShowCompletedMissions();
    // Called by the experience tally after a rank-up; the tally waits until CloseRankUp.
    void EnableRankUp();
    // Called by the rank-up screen's animation as it plays, in this order.
    void IncomingNewRank();
    void ShowRankUpShining();
    void ShowCurrentResetInfo();
    // Started by the rank-up screen's next button once ShowCurrentResetInfo has armed it.
    platform::StagedRoutine CloseRankUp();

    // The routines of the dead screen, the results and the tutorial, ready before they come.
    void Reserve() override;

    // --- Mission rows at start, level-up particles, closing the alert (UIManager.cpp) ---
    // Builds a row under missionsContainer for every active mission.
    void OnStart() override;
    void LevelUpParticles();
    // Hides the small alert at once (the coin offer's cancel button).
    void CloseSmallAlert();

    // The heads-up display's boxes and the pause button, as laid out for the right thumb: the
    // left-handed setting mirrors them across the screen's middle.
    std::vector<platform::LayoutRect*> handedHud;
    // Lays them out for the stored hand (at the start, and when the setting changes).
    void ApplyHandedness();
    bool leftHanded() const { return mirrored; }

    // --- Pause and tutorial (UIManagerTutorial.cpp) ---
    void Paused(bool paused);
    void ShowTutorial();
    void TutorialShown();
    platform::StagedRoutine WaitForPlayerReadTutorial();

private:
    struct HudPlace {
        glm::vec2 anchorMin, anchorMax, offsetMin, offsetMax;
    };
    std::vector<HudPlace> rightHanded;  // handedHud's places as authored
    bool mirrored = false;
    // The dead screen's formatted texts (the best distance, the coin offer's title) are made
    // here, in room taken with the scene: a run that beats the best distance reaches past a
    // short string's own buffer, and the dead screen comes up in play.
    std::string deadScreenText;
    // The dead screen's offer to triple the run's coins with a video.
    void ShowCoinTriplingOffer();
    // Counts a reward particle's value into its counter once the particle has arrived.
    platform::StagedRoutine UpdateRewardsValues(int newValue, menu::ParticleTarget* particleTarget,
                                                missions::Reward reward);
    // Sends a free reward particle (a new one when all are flying) from a mission row's icon
    // to `counter`.
    menu::ParticleTarget* LaunchRewardParticle(platform::SceneObject& row, menu::AnimatedNumber* counter);
    platform::SceneObject* AddRewardParticle();
};

}  // namespace lr::run
