#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/ads/AdResult.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"
#include "run/GameSection.h"
#include "run/RoadPieces.h"

namespace lr::platform {
class SceneObject;
class TextLabel;
class LayoutRect;
class SliderView;
class ImageView;
class ParticleEmitter;
}  // namespace lr::platform

namespace lr::heli {
class Helicopter;
}
namespace lr::menu {
class Fader;
}

namespace lr::run {

class Player;
class UIManager;

// The controller of the game scene; one instance drives one run. Starts the run, measures the
// distance every frame, feeds the distance missions, counts pickups, raises the engine pitch
// with speed and switches the road between traffic and the helicopter attack. The end of the
// run (dead screen, save, tallies), pause and settings build on the same fields.
class GameManager : public platform::Behaviour {
public:
    int oldCoins = 0;
    int coinsCollected = 0;
    int conesHit = 0;
    int lifesToAd = 0;
    int boostsCollected = 0;
    // authored
    int expPerBoost = 0;
    int expPerCoins = 0;
    int additionalExperience = 0;
    float rankExpBonusModifier = 0;

    int lastConeHittedAt = 0;
    int lastCoinPickedAt = 0;

    // authored
    platform::SceneObject* player = nullptr;
    Player* playerComponent = nullptr;
    RoadSpawner* mapController = nullptr;
    platform::TextLabel* distanceText = nullptr;
    platform::TextLabel* oldCoinText = nullptr;
    platform::TextLabel* newCoinText = nullptr;
    platform::TextLabel* level = nullptr;
    platform::LayoutRect* levelRect = nullptr;
    platform::LayoutRect* levelContainerRect = nullptr;
    platform::LayoutRect* sliderRect = nullptr;
    platform::SliderView* experienceBar = nullptr;
    platform::TextLabel* experienceBarText = nullptr;
    platform::TextLabel* percentageComplete = nullptr;
    platform::ImageView* musicUIImage = nullptr;
    platform::ImageView* soundsUIImage = nullptr;
    platform::ImageView* vibrateUIImage = nullptr;
    platform::TextLabel* movementUIText = nullptr;
    platform::ImageView* resetLevel = nullptr;
    platform::Color enabledTextColor{1, 1, 1, 1};
    platform::Color disabledTextColor{1, 1, 1, 0.5f};

    int distanceTraveled = 0;

    // authored
    menu::Fader* fader = nullptr;
    int lifesForAd = 0;

    bool expFastForward = false;
    int highscore = 0;
    bool tutorialShown = false;

    // authored
    UIManager* uiManager = nullptr;
    platform::SceneObject* helicopter = nullptr;
    heli::Helicopter* helicopterComponent = nullptr;

    GameSection gameSection = GameSection::CarDodgeCar;

    // authored
    platform::ParticleEmitter* doubleCoinsParticles = nullptr;

    // The helicopter comes at a distance drawn from kHeliFrom up to (not including) kHeliBelow.
    static constexpr int kHeliFrom = 1200;
    static constexpr int kHeliBelow = 7000;
    int metersToHeli = 0;
    bool heliEventDone = false;
    // The attack itself began (by distance or from the debug overlay): back on the road after
    // it, the run has survived the helicopter.
    bool attackMet = false;
    bool expIncreasing = false;
    int newExperience = 0;
    bool isRankingUp = false;
    bool checkExpAndCoins = false;
    int tempCoins = 0;
    // How far the helicopter had got when the car crashed, and when: the run's history row.
    GameSection sectionAtCrash = GameSection::CarDodgeCar;
    double crashedAt = -1;

    // Pause and the pause screen's settings switches (GameManagerSettings.cpp). Settings are
    // the store's "music", "sounds", "vibrate" and "swipe": absent or 1 is on, the switches
    // write 1 or 0.
    void Pause();
    // Going to the background pauses a running run; coming back finds it paused.
    void OnApplicationPause(bool paused) override;
    // A game controller: START pauses and resumes, a pad unplugged mid-run pauses.
    void ReadPad(bool alive);
    // The crash shakes a pad as it shakes a phone (the same "vibrate" switch); switching
    // vibration on gives a short buzz.
    static constexpr float kCrashRumble = 1.0f;
    static constexpr int kCrashRumbleMs = 450;
    static constexpr float kToggleRumble = 0.5f;
    static constexpr int kToggleRumbleMs = 150;
    void RefreshUISound();
    // The world's time scale while the run plays: the player's game speed (1, 0.85 or 0.7).
    // Every "is the run playing" test compares with it, where it once compared with 1.
    float runTimeScale = 1;
    // The slowest game speed the run was played at, in percent: below 100 it never ranks.
    int slowestSpeed = 100;
    // Reads the game speed (at the start, and when the settings panel changes it in the
    // pause: the run goes on at the new speed when resumed).
    void ApplyGameSpeed();
    // A practice run (the settings' PRACTICE, read at the start): a crash does not end it, and
    // it earns nothing: no coins or sapphires, no mission, experience, record or history row.
    // The pause screen's END PRACTICE leaves it for the menu.
    bool practice = false;
    // The player's traffic level of this run, percent (read at the start): below 100 it never
    // ranks.
    int traffic = 100;
    // The crashes a practice run let the car drive through.
    int practiceCrashes = 0;
    void EndPractice();
    // The settings panel over the pause screen changed `key`: what the run holds of it follows.
    void SettingsChanged(std::string_view key);
    void ToggleMusic();
    void ToggleSounds();
    void ToggleVibration();
    void ToggleMovement();

    // Development builds: buttons that jump to situations slow to reach in play
    // (GameManagerDebug.cpp).
    void OnDebugGui(platform::DebugGui& gui) override;
    // Where the development overlay's column starts, in overlay pixels from the top.
    float DebugPanelTop() const;

    // The routines of the attack's start and of the end of the run, ready before they come.
    void Reserve() override;
    // Run start and the per-frame step.
    void OnStart() override;
    void OnUpdate() override;

    platform::StagedRoutine SwitchGameSection(GameSection section);
    void StartCarEngine();
    void Collected(std::string_view item);
    void CheckHighScore();
    void RestartGame();
    void UpdateMissionsProgress();

    // The crash reaction of the run controller, called once by the car.
    void Dead();

    // End of the run (GameManagerEndOfRun.cpp): the save, the dead screen's once-per-run start
    // of the tallies, the forced video's refill, leaving the run, the tallies, the coin
    // tripling and the rank badge beside the level.
    int CalculateNewExperience();
    // The save is one change of the profile: a kill at any moment leaves it as before the run's
    // result or with all of it, never half (a mission paid but still open, the level without
    // its rewards).
    void SaveGame();
    platform::StagedRoutine DeadScreenShown();
    void ReloadLifes(platform::AdResult result);
    void GoToMenu();
    void GoToGarage();
    platform::StagedRoutine CheckExperience();
    platform::StagedRoutine CoinsCollected();
    void TripleCoinsWrap(platform::AdResult result);
    platform::StagedRoutine TripleCoins(platform::AdResult result);
    void UpdateRankBadge();
    // The run's experience without the missions' rewards, had the run collected `coins` coins.
    int RunExperience(int coins) const;
    // Stores level, experience and rank as they stand once the tally has added all of
    // newExperience to the live level system.
    void StoreLevelAfterRun();
    // Shows a video placement with a result callback of this run controller; a result that
    // arrives after the run scene has gone is dropped.
    void ShowVideo(std::string_view placement, void (GameManager::*onResult)(platform::AdResult));

private:
    void FillLevelDisplay();
    void ShowDistance();
    // The experience tally's "12,345 / 23,456", rewritten every frame of the tally: formatted
    // in room taken with the scene, since a player's experience soon outgrows a short
    // string's own buffer.
    std::string tallyText;
    // The level-up's list of the cars it unlocks: the list, a car's entry, and the joined list
    // or the alert's text.
    std::string unlockTexts[3];
};

}  // namespace lr::run
