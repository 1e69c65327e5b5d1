#pragma once

#include <string>
#include <vector>

#include "missions/Mission.h"
#include "missions/MissionType.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"
#include "profile/Car.h"
#include "profile/LevelSystem.h"
#include "profile/RarityColors.h"
#include "profile/ResetImage.h"
#include "profile/Skin.h"
#include "profile/SpriteRef.h"
#include "profile/Upgrade.h"

namespace lr::audio {
class AudioManager;
}
namespace lr::missions {
class MissionUI;
}
namespace lr::platform {
class AnimationController;
}

namespace lr::profile {

// The one object that lives as long as the application: catalogs, balances, the level
// system, the active missions and the completion banner, and the way every scene reaches the
// AudioManager. Cloned by the first Loader; reads the whole profile once when created, and
// afterwards the in-memory state is authoritative (each change is written as it happens).
//
// The rewarded-video service is the world's (platform::Ads(world)); boot initialises it with
// gameId and testMode.
class GlobalController : public platform::Behaviour {
public:
    // The live instance; cleared when its object goes or its world tears down.
    static GlobalController* instance;

    // authored (catalogs are ordered at boot; other code keeps references into them but never
    // replaces the arrays)
    std::vector<Car> cars;
    std::vector<Upgrade> upgrades;
    std::vector<Skin> carSkins;
    std::vector<missions::Mission> missionsPool;
    std::vector<missions::Mission> activeMissions;  // the three active missions, in draw order
    platform::Color confirmColor{0, 1, 0, 1};
    platform::Color deniedColor{1, 0, 0, 1};
    audio::AudioManager* audioManager = nullptr;
    RarityColors rarityColors;
    LevelSystem levelSystem{1, 0, 0};
    std::vector<ResetImage> resetImages;
    int coins = 0;
    int sapphires = 0;
    // False through a practice run: nothing it does counts for a mission (set by the run at
    // its start, for that run).
    bool missionsCount = true;
    int missionPoints = 0;
    // The advertising game identifier: configuration, authored by content from data/ads.json.
    std::string gameId;
    bool testMode = false;
    SpriteRef missionCompleteIcon;
    missions::MissionUI* completedMission = nullptr;                    // the banner's row
    std::vector<missions::Mission> completedMissions;                   // banner queue, head first
    platform::AnimationController* completedMissionAnimator = nullptr;  // trigger "Complete"

    // The boot sequence.
    void OnCreate() override;
    // The back key (Android only).
    void OnUpdate() override;
    void OnDestroy() override;

    // Missions: restore or draw the three active ones; draw one more (not saved); write
    // "missions".
    void InitMissions();
    void AddNewMission();
    void SaveActiveMissions();

    // A counter of the run: advances the first open mission of that type and completes it
    // when its goal is reached.
    void MissionCheck(missions::MissionType type, int value1, int value2 = 0);
    void ShowMissionComplete(missions::Mission& mission);
    // The banner's three moments, called by its animation in this order, once per banner.
    void ShowCompletedMission();
    void CompleteMission();
    void MoveAway();

    // Upgrades: restore the stored levels; the value of an upgrade by id (0 when unknown).
    void InitUpgrades();
    float GetUpgradeValue(int id) const;

    // The selected car (the one with `selected`), or nullptr.
    Car* SelectedCar();

    // The end-of-run save: takes the completed missions out of the active list, keeping the
    // order of the others, and answers how many went.
    int RemoveCompletedMissions();

private:
    void OrderCatalogs();
    void RestoreCars();
    // A fresh copy of a mission (Mission::Clone) made in the room of a retired one, and the
    // way back for copies that are done with: completing, saving and drawing missions happen
    // in the middle of play, so they reuse strings instead of allocating.
    missions::Mission CopyOf(const missions::Mission& source);
    void Retire(missions::Mission&& done);

    std::vector<missions::Mission> spareMissions;
    std::vector<const missions::Mission*> drawCandidates;
    std::vector<std::string> missionEntries;
    std::string missionsValue;
};

// The live instance's AudioManager; nullptr while the global state has not booted (a scene
// built on its own in a test), so every caller stays quiet then.
audio::AudioManager* Audio();

// Puts the live global state aside while a world of its own boots and plays (a watched
// replay, which must never reach the player's profile) and puts it back when the scope ends.
// One scope at a time, and the world put aside must not tick inside it: either would leave one
// world's behaviours on the other's global state, writing a replay into the player's profile,
// so both stop the program with a message, in every build.
class GlobalScope {
public:
    GlobalScope();
    ~GlobalScope();
    GlobalScope(const GlobalScope&) = delete;
    GlobalScope& operator=(const GlobalScope&) = delete;

    // The global state the open scope put aside (nothing when none is open or none was live).
    static const GlobalController* PutAside();

private:
    friend class GlobalController;
    // The controller put aside is going: the scope then has nothing to put back.
    static void Forget(const GlobalController* going);
};

// The mission entry stored for a mission ("id,goal,coins,exp,rarity,completed[,progress]").
std::string MissionEntry(const missions::Mission& mission);
// The same into `out`, reusing its room.
void WriteMissionEntry(const missions::Mission& mission, std::string& out);
// The difficulty step for a level among `steps` steps.
int DifficultyIndex(int level, int steps);
// The rarity of a 0..99 draw.
missions::Rarity RarityForDraw(int r);

}  // namespace lr::profile
