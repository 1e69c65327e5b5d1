/*
 * Drives a run from the scene's start to the crash, with the car's forward position as its main
 * input. The start reads settings and the saved profile, then fills the displays. After that each
 * frame turns the position into a distance, which feeds the missions and decides when the
 * helicopter attack starts. Pickups go into the run's counters and, outside practice, into the
 * stored balance at once. The crash freezes what the history row needs and stores a record; the
 * end-of-run routines then work from the same fields.
 */
#include "run/GameManager.h"

#include <cmath>
#include <string>

#include "audio/PlayerSettings.h"
#include "audio/ProfileKeys.h"
#include "missions/MissionProgress.h"
#include "missions/MissionType.h"
#include "platform/anim/AnimationController.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Wiring.h"
#include "platform/core/World.h"
#include "platform/i18n/Language.h"
#include "platform/ui/GroupedNumber.h"
#include "platform/ui/SliderView.h"
#include "platform/ui/TextLabel.h"
#include "profile/Bounded.h"
#include "profile/GlobalController.h"
#include "profile/LevelSystem.h"
#include "run/Player.h"
#include "run/RunServices.h"
#include "run/UIManager.h"

namespace lr::run {

using lr::platform::i18n::TrF;
using lr::platform::i18n::TrValue;

using missions::MissionType;

namespace {

// Leaves the label alone when its text is unchanged, so callers may call this every frame. A null
// label is skipped.
void Show(platform::TextLabel* label, std::string text) {
    if (label && label->text() != text) label->SetText(std::move(text));
}

platform::AnimationController* CarAnimator(Player* car) {
    return car ? car->animator : nullptr;
}

}  // namespace

// The capacities let the tally and unlock texts be rewritten without growing, as long as they fit
// in 64 and 256 characters.
void GameManager::Reserve() {
    tallyText.reserve(64);
    for (std::string& text : unlockTexts) text.reserve(256);
    ReserveRoutines(1, [this] { return SwitchGameSection(GameSection::Missiles); });
    ReserveRoutines(1, [this] { return CheckExperience(); });
    ReserveRoutines(1, [this] { return CoinsCollected(); });
    ReserveRoutines(1, [this] { return TripleCoins(platform::AdResult::Failed); });
}

void GameManager::OnStart() {
    // Content wires every one of these with the game scene; the null guards further on are for
    // release builds, where a missing one only switches its feature off.
    LR_CHECK_LINK(*this, player);
    LR_CHECK_LINK(*this, playerComponent);
    LR_CHECK_LINK(*this, mapController);
    LR_CHECK_LINK(*this, distanceText);
    LR_CHECK_LINK(*this, oldCoinText);
    LR_CHECK_LINK(*this, newCoinText);
    LR_CHECK_LINK(*this, level);
    LR_CHECK_LINK(*this, levelRect);
    LR_CHECK_LINK(*this, levelContainerRect);
    LR_CHECK_LINK(*this, sliderRect);
    LR_CHECK_LINK(*this, experienceBar);
    LR_CHECK_LINK(*this, experienceBarText);
    LR_CHECK_LINK(*this, percentageComplete);
    LR_CHECK_LINK(*this, musicUIImage);
    LR_CHECK_LINK(*this, soundsUIImage);
    LR_CHECK_LINK(*this, vibrateUIImage);
    LR_CHECK_LINK(*this, movementUIText);
    LR_CHECK_LINK(*this, resetLevel);
    LR_CHECK_LINK(*this, fader);
    LR_CHECK_LINK(*this, uiManager);
    LR_CHECK_LINK(*this, helicopter);
    LR_CHECK_LINK(*this, helicopterComponent);
    LR_CHECK_LINK(*this, doubleCoinsParticles);
    metersToHeli = world().random.Range(kHeliFrom, kHeliBelow);
    ApplyGameSpeed();
    practice = settings::Practice(*world().store);
    traffic = settings::Traffic(*world().store);
    // Assigned for both kinds of run, so a normal run switches it back on after a practice run has
    // cleared it.
    if (auto* global = Global()) global->missionsCount = !practice;
    PlayRandomGameSong();
    UpdateMissionsProgress();
    UpdateRankBadge();
    FillLevelDisplay();

    auto& store = *world().store;
    highscore = store.HasKey(keys::kHighscore) ? profile::Amount(store.GetInt(keys::kHighscore)) : 0;
    // The balance before this run's pickups. Collected() raises global->coins but not oldCoins,
    // because the coin tally counts up from it: with 500 old coins, 30 collected and 10 still to
    // count, it shows 500 + 30 - 10 = 520.
    if (auto* global = Global()) oldCoins = global->coins;
    Show(oldCoinText, platform::GroupedNumber(oldCoins));

    // Read before the store is marked below, so the field stays false for the whole first run
    // although the stored flag is already 1.
    tutorialShown = keys::TutorialShown(store);
    // Runs left before a forced video: a stored value far below 0 must not wrap when the next
    // long run takes one off.
    lifesToAd = profile::Amount(store.GetInt(keys::kLifes));
    if (!tutorialShown) {
        // The first run ever starts with the full count of runs before a forced video; the
        // tutorial overlay itself belongs to the run screens.
        store.SetInt(keys::kLifes, lifesForAd);
        lifesToAd = profile::Amount(store.GetInt(keys::kLifes));
        store.SetInt(keys::kTutorial, 1);
        if (uiManager) uiManager->ShowTutorial();
    }
    StartCarEngine();
}

// Without the global controller the labels keep their authored texts. The bar and the percentage
// share one fraction, rounded down: 299 of 1,000 experience fills 0.299 of the bar and reads 29%,
// so 100% never shows early.
void GameManager::FillLevelDisplay() {
    auto* global = Global();
    if (!global) return;
    const profile::LevelSystem& levels = global->levelSystem;
    Show(level, std::to_string(levels.level));
    // TRANSLATORS: the experience bar: {0} the experience so far, {1} what the level needs.
    Show(experienceBarText, TrF("{0} / {1}", platform::GroupedNumber(levels.experience),
                                platform::GroupedNumber(levels.experience + levels.experienceToNextLevel)));
    const int total = profile::LevelSystem::GetTotalLevelExperience(levels.level);
    // Both sides become floats first, since an integer division would give 0 for an unfinished
    // level. A total of 0 gives an empty bar instead of a division by zero.
    const float fraction =
        total > 0 ? static_cast<float>(levels.experience) / static_cast<float>(total) : 0.0f;
    if (experienceBar) experienceBar->SetValue(fraction);
    // TRANSLATORS: how far the experience bar is filled, a whole percentage.
    Show(percentageComplete,
         TrValue("{0}%", std::to_string(static_cast<int>(std::floor(fraction * 100.0f)))));
}

void GameManager::UpdateMissionsProgress() {
    // The namespace is required: inside the class the bare name finds this member, not the
    // function in missions.
    if (auto* global = Global()) missions::UpdateMissionsProgress(*global);
}

void GameManager::ShowDistance() {
    Show(distanceText, TrValue("{0}m", platform::GroupedNumber(distanceTraveled)));
}

void GameManager::OnUpdate() {
    // A missing car component counts as not alive, which also stops the distance and its missions.
    const bool alive = playerComponent && !playerComponent->isDead;
    ReadPad(alive);
    if (alive && distanceTraveled >= 0 && player) {
        // The fraction is cut off, so 12.9 along the road counts as 12.
        distanceTraveled = static_cast<int>(player->transform.position().z);
        ShowDistance();
        if (auto* global = Global()) {
            // These two missions also get the distance of the last cone hit or coin picked up,
            // which is 0 until the first one; the travel missions have no such mark.
            global->MissionCheck(MissionType::ConeAvoid, distanceTraveled, lastConeHittedAt);
            global->MissionCheck(MissionType::DoNotCollectCoins, distanceTraveled, lastCoinPickedAt);
            global->MissionCheck(MissionType::TravelDistance, distanceTraveled, 0);
            global->MissionCheck(MissionType::TravelDistanceAccumulative, distanceTraveled, 0);
        }
    }

    // Input counts only once CheckExperience() has set expIncreasing, after its opening wait, so a
    // key still pressed from driving before that does not speed up the tallies. Once set, the flag
    // holds for both tallies.
    if (!expFastForward && !alive && expIncreasing && world().input.anyInput()) expFastForward = true;

    // A living car's pitch starts at 1 and rises with speed: 50 gives 1.5. After the crash the
    // base of 1 is dropped, so 50 gives 0.5 and the pitch sinks to 0 as the car stops.
    if (playerComponent)
        UpdateEngineSpeedPitch(alive ? playerComponent->actualSpeed / 100.0f + 1.0f
                                     : playerComponent->actualSpeed / 100.0f);

    // The test is "at least" because a frame can carry the car past the exact distance. The flag
    // is set before the routine starts, so distance triggers the attack once per run.
    if (gameSection == GameSection::CarDodgeCar && distanceTraveled >= metersToHeli && !heliEventDone) {
        heliEventDone = true;
        StartRoutine(SwitchGameSection(GameSection::Missiles));
    }
}

// An attack passes through PreMissiles for six seconds, with the helicopter already audible,
// before the section becomes Missiles. A return to CarDodgeCar has no wait and runs straight
// through.
platform::StagedRoutine GameManager::SwitchGameSection(GameSection section) {
    gameSection = section;
    if (section == GameSection::Missiles) {
        gameSection = GameSection::PreMissiles;
        if (mapController) mapController->SilenceChances();
        FadeInSound("Helicopter");
        co_await platform::WaitSeconds{6};
        gameSection = GameSection::Missiles;
        // Set only after the warning, so a crash during those six seconds does not count as having
        // met the attack.
        attackMet = true;
    }

    // Steering triggers still pending are cleared first, or they could move the car after the
    // switch. This must come before the "Recenter" set at the end, which it would otherwise erase.
    platform::AnimationController* car = CarAnimator(playerComponent);
    if (car)
        for (const char* trigger : {"Left", "Right", "Forward", "Backward", "Recenter"})
            car->ResetTrigger(trigger);

    platform::SceneObject* cameraObject = world().Find("Main Camera");
    auto* cameraAnimator = cameraObject ? cameraObject->Get<platform::AnimationController>() : nullptr;
    if (gameSection == GameSection::CarDodgeCar) {
        if (cameraAnimator) cameraAnimator->SetTrigger("Car Phase");
        if (helicopter) helicopter->SetActive(false);
        if (mapController) mapController->ResetChances();
    } else if (gameSection == GameSection::Missiles) {
        if (cameraAnimator) cameraAnimator->SetTrigger("Helicopter Phase");
        if (mapController) mapController->ClearHazards();
        if (helicopter) {
            helicopter->SetActive(true);
            if (auto* heliAnimator = helicopter->Get<platform::AnimationController>())
                heliAnimator->SetTrigger("Start");
        }
    }

    if (car) {
        // The car is off centre while leaving the centre or when settled at a side. One already on
        // its way back matches neither test, so it gets no second "Recenter" that could stay
        // pending.
        bool offCentre = false;
        for (const char* transition :
             {"Center -> Left", "Center -> Right", "Center -> Forward", "Center -> Backward"})
            offCentre = offCentre || car->IsInTransitionNamed(transition);
        for (const char* state : {"Left", "Right", "Forward", "Backward"})
            offCentre = offCentre || (!car->IsInTransition(0) && car->IsState(state));
        if (offCentre) car->SetTrigger("Recenter");
    }
}

void GameManager::StartCarEngine() {
    PlayEngine();
}

// The balance is stored at each pickup, so closing the game mid-run keeps it. Any other item name
// is ignored.
void GameManager::Collected(std::string_view item) {
    // Practice: the HUD counts the coins picked up, the balance stays as it was.
    auto* global = practice ? nullptr : Global();
    if (item == "coins") {
        if (global) {
            global->coins = profile::AddAmount(global->coins, 1);
            world().store->SetInt(keys::kCoins, global->coins);
        }
        coinsCollected = profile::AddAmount(coinsCollected, 1);
        Show(newCoinText, platform::GroupedNumber(coinsCollected));
        if (global) {
            global->MissionCheck(MissionType::CollectCoins, coinsCollected, 0);
            global->MissionCheck(MissionType::CollectCoinsAccumulative, coinsCollected, 0);
        }
        // Set in practice too; the next frame's DoNotCollectCoins check reads it.
        lastCoinPickedAt = distanceTraveled;
    } else if (item == "sapphires") {
        if (global) {
            global->sapphires = profile::AddAmount(global->sapphires, 1);
            world().store->SetInt(keys::kSapphires, global->sapphires);
        }
    }
}

// Only the store is updated. The highscore field keeps the old record, which DeadScreenShown()
// still compares with the distance to choose the record sound.
void GameManager::CheckHighScore() {
    if (highscore < distanceTraveled) world().store->SetInt(keys::kHighscore, distanceTraveled);
}

void GameManager::RestartGame() {
    // Stopping comes first, or it would cut off the confirm sound as well.
    StopAllAudio();
    PlayOneShot("Confirm");
    // A restart from the pause would otherwise load the scene with the clock still stopped; the
    // new run's OnStart() then applies the player's game speed.
    world().time.timeScale = 1;
    world().scenes.LoadScene(world().scenes.activeSceneName());
}

void GameManager::EndPractice() {
    // The fade brings the clock back and the next scene loads; the run has nothing to save.
    if (practice) GoToMenu();
}

void GameManager::Dead() {
    // Section and time are copied before anything else reacts, because gameSection can still
    // change after the crash and the history row is written later, in SaveGame().
    sectionAtCrash = gameSection;
    crashedAt = world().time.time;
    auto& store = *world().store;
    if (keys::VibrateOn(store)) {
        world().app.Vibrate();
        world().input.RumblePads(kCrashRumble, kCrashRumbleMs);
    }
    if (uiManager) uiManager->Dead();
    CheckHighScore();
}

}  // namespace lr::run
