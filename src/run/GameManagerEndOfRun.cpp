// The run controller's end of the run: the save, the once-per-run start of the tallies, the
// forced video, the two tallies, the coin tripling, leaving the run and the rank badge.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "audio/AudioManager.h"
#include "audio/ProfileKeys.h"
#include "history/RunLog.h"
#include "menu/Fader.h"
#include "menu/SmallAlert.h"
#include "missions/Mission.h"
#include "platform/ads/AdsSystem.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/i18n/Language.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/ui/GroupedNumber.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/SliderView.h"
#include "platform/ui/TextLabel.h"
#include "profile/Bounded.h"
#include "profile/GlobalController.h"
#include "profile/LevelSystem.h"
#include "run/GameManager.h"
#include "run/Player.h"
#include "run/RunOutcome.h"
#include "run/RunServices.h"
#include "run/UIManager.h"

namespace lr::run {

using lr::platform::i18n::TrValue;

using lr::platform::i18n::TrFTo;

using lr::platform::i18n::Tr;

namespace {

void Show(platform::TextLabel* label, std::string_view text) {
    if (label && label->text() != text) label->SetText(text);
}

// Mission points a completed mission pays: its rarity's value. A stored entry may carry any
// integer, which shows as Common, so it pays as Common too instead of taking points away.
int MissionPointsOf(const missions::Mission& mission) {
    const int value = static_cast<int>(mission.rarity);
    return value >= 1 && value <= 5 ? value : 1;
}

using profile::Audio;

// The run as its history row tells it; the helicopter as far as it had got at the crash.
history::RunResult RunResultOf(const GameManager& m) {
    history::RunResult r;
    r.distance = m.distanceTraveled;
    r.coins = m.coinsCollected;
    r.boosts = m.boostsCollected;
    r.cones = m.conesHit;
    r.experience = m.newExperience;
    r.crashedAt = m.crashedAt;
    r.speed = m.slowestSpeed;
    r.assisted = m.playerComponent && m.playerComponent->assist;
    r.traffic = m.traffic;
    r.helicopter = HeliReachedIn(m.sectionAtCrash, m.attackMet);
    r.endedBy = EndedByHit(true, m.playerComponent ? m.playerComponent->crashedInto : nullptr);
    return r;
}

}  // namespace

int GameManager::RunExperience(int coins) const {
    // Wide sums, so that no run and no authored factor can wrap the result.
    const std::int64_t base = static_cast<std::int64_t>(distanceTraveled) +
                              static_cast<std::int64_t>(boostsCollected) * expPerBoost +
                              static_cast<std::int64_t>(coins) * expPerCoins + additionalExperience;
    const int b = profile::Amount(base);
    const auto* global = Global();
    const int resets = global ? global->levelSystem.resets : 0;
    // Computed in single precision like the stored profiles have always been; a product out of
    // range (or not a number) is brought into range before it becomes an integer.
    const float bonus = rankExpBonusModifier * static_cast<float>(resets) * static_cast<float>(b);
    const float boundedBonus =
        std::isfinite(bonus) ? std::clamp(bonus, 0.0f, static_cast<float>(profile::kMaxAmount)) : 0.0f;
    return profile::AddAmount(b, static_cast<std::int64_t>(boundedBonus));
}

int GameManager::CalculateNewExperience() {
    std::int64_t missionsExp = 0;
    if (auto* global = Global()) {
        for (const auto& mission : global->activeMissions)
            if (mission.completed) missionsExp += profile::Amount(mission.selectedDifficultyGoals.expReward);
    }
    return profile::AddAmount(RunExperience(coinsCollected), missionsExp);
}

void GameManager::StoreLevelAfterRun() {
    auto* global = Global();
    if (!global) return;
    const profile::LevelSystem& live = global->levelSystem;
    profile::LevelSystem scratch(live.level, live.experience, live.resets);
    scratch.AddExperience(newExperience, false, false);
    auto& store = *world().store;
    store.SetInt(keys::kResets, scratch.resets);
    store.SetInt(keys::kExperience, scratch.experience);
    store.SetInt(keys::kLevel, scratch.level);
}

void GameManager::SaveGame() {
    newExperience = CalculateNewExperience();
    if (!Global()) return;
    // The body reaches everything through `this`: one pointer is all a std::function holds
    // without allocating.
    world().store->Transaction([this] {
        auto* global = Global();
        auto& store = *world().store;
        // The whole result is stored before the tally shows any of it; the tally then brings
        // the live level system to the same state step by step.
        StoreLevelAfterRun();

        for (const auto& mission : global->activeMissions) {
            if (!mission.completed) continue;
            const int coins = profile::Amount(mission.selectedDifficultyGoals.coinsReward);
            global->coins = profile::AddAmount(global->coins, coins);
            store.SetInt(keys::kCoins, global->coins);
            oldCoins = profile::AddAmount(oldCoins, coins);
            Show(oldCoinText, platform::GroupedNumber(oldCoins));
            global->missionPoints = profile::AddAmount(global->missionPoints, MissionPointsOf(mission));
            store.SetInt(keys::kMissionPoints, global->missionPoints);
        }
        const int removed = global->RemoveCompletedMissions();
        for (int i = 0; i < removed; ++i) global->AddNewMission();
        global->SaveActiveMissions();
        // The run's row in the history belongs to the same change as its rewards.
        history::RunSaved(world(), RunResultOf(*this));
    });
}

void GameManager::ShowVideo(std::string_view placement, void (GameManager::*onResult)(platform::AdResult)) {
    // The result comes in a later frame, perhaps after the run scene has gone. The callback
    // keeps the world (the ad service is one of its systems), the scene's load count and the
    // handler's place in the table, plain and small enough for std::function to hold without
    // allocating, and finds the run controller again only while the same scene is loaded.
    static constexpr void (GameManager::*kResults[])(platform::AdResult) = {&GameManager::ReloadLifes,
                                                                            &GameManager::TripleCoinsWrap};
    std::uint8_t which = 0;
    while (which < std::size(kResults) && kResults[which] != onResult) ++which;
    if (which == std::size(kResults)) {
        world().log.Error("GameManager: no video result handler for placement " + std::string(placement));
        return;
    }
    platform::World* w = &world();
    const int scene = w->scenes.loadCount();
    platform::Ads(*w).Show(placement, [w, scene, which](platform::AdResult result) {
        if (w->scenes.loadCount() != scene) return;
        if (auto* game = w->FindObjectOfType<GameManager>(true)) (game->*kResults[which])(result);
    });
}

platform::StagedRoutine GameManager::DeadScreenShown() {
    if (checkExpAndCoins) co_return;
    if (distanceTraveled > highscore) PlayOneShot("Highscore");
    checkExpAndCoins = true;

    auto& store = *world().store;
    if (distanceTraveled > 500) {
        lifesToAd -= 1;
        store.SetInt(keys::kLifes, lifesToAd);
    }
    if (lifesToAd <= 0) ShowVideo("video", &GameManager::ReloadLifes);
    platform::RewardedVideoService& ads = platform::Ads(world());
    co_await platform::WaitWhile{[&ads] { return ads.IsShowing(); }};

    StartRoutine(CheckExperience());
    StartRoutine(CoinsCollected());
}

void GameManager::ReloadLifes(platform::AdResult) {
    // Whatever the video did, the count starts over: a failed video must not show again and
    // again after every run.
    const auto* global = Global();
    const int extra = global && global->levelSystem.resets == 2 ? 1 : 0;
    world().store->SetInt(keys::kLifes, lifesForAd + extra);
}

void GameManager::GoToMenu() {
    PlaySound("Cancel");
    if (!fader) {
        world().log.Warning("GameManager: no fader; loading the menu directly.");
        world().time.timeScale = 1;
        world().scenes.LoadScene(0);
        return;
    }
    fader->sceneToSwitch = 0;
    fader->FadeIn();
}

void GameManager::GoToGarage() {
    PlaySound("Confirm");
    if (!fader) {
        world().log.Warning("GameManager: no fader; loading the garage directly.");
        world().time.timeScale = 1;
        world().scenes.LoadScene(2);
        return;
    }
    fader->sceneToSwitch = 2;
    fader->FadeIn();
}

platform::StagedRoutine GameManager::CheckExperience() {
    int tickExp = newExperience > 5000 ? 60 : 20;
    co_await platform::WaitSeconds{1};

    audio::AudioManager* audio = Audio();
    platform::SoundSource* tone = audio ? audio->GetSoundSource("Exp Increase") : nullptr;
    expIncreasing = true;
    auto* global = Global();
    menu::SmallAlert* alert = uiManager ? uiManager->smallAlert : nullptr;

    while (true) {
        if (newExperience <= 0 || !global) {
            if (tone) tone->pitch = 1;
            if (audio) audio->Stop("Exp Increase");
            if (uiManager) uiManager->EnableDeadButtons();
            co_return;
        }
        if (tone) {
            if (!tone->isPlaying()) {
                tone->pitch = 1;
                audio->Play("Exp Increase");
            }
            tone->pitch += 0.01f;
        }
        if (expFastForward) tickExp = 250;

        profile::LevelSystem& levels = global->levelSystem;
        const int exp = std::min(newExperience, tickExp);
        const auto [leveledUp, rankUp] = levels.AddExperience(exp, false, false);
        newExperience -= exp;

        const std::string numbers[2] = {
            platform::GroupedNumber(levels.experience),
            platform::GroupedNumber(levels.experience + levels.experienceToNextLevel)};
        TrFTo(tallyText, "{0} / {1}", numbers[0], numbers[1]);
        Show(experienceBarText, tallyText);
        const int total = profile::LevelSystem::GetTotalLevelExperience(levels.level);
        const float currentPercentage =
            total > 0 ? static_cast<float>(levels.experience) / static_cast<float>(total) : 0;
        if (experienceBar) experienceBar->SetValue(currentPercentage);
        const std::string percentage =
            TrValue("{0}%", std::to_string(static_cast<int>(std::floor(currentPercentage * 100.0f))));
        Show(percentageComplete, percentage);
        Show(level, std::to_string(levels.level));

        if (!leveledUp) {
            co_await platform::NextFrame{};
            continue;
        }

        if (uiManager && uiManager->levelUpParticles) uiManager->levelUpParticles->Play();
        if (audio) audio->Stop("Exp Increase");
        if (tone) tone->pitch = 1;
        Show(level, std::to_string(levels.level));

        std::string& newCars = unlockTexts[0];
        newCars.clear();
        for (const auto& car : global->cars) {
            if (car.requiredLevel != levels.level || car.requiredReset != levels.resets || car.acquired)
                continue;
            // TRANSLATORS: a car's name ({0}) in the list of cars a new level unlocks.
            TrFTo(unlockTexts[1], "the {0}", Tr(car.name));
            if (newCars.empty()) {
                newCars.assign(unlockTexts[1]);
            } else {
                // TRANSLATORS: joins the cars a new level unlocks: {0} the ones so far, {1} the next.
                TrFTo(unlockTexts[2], "{0} and {1}", newCars, unlockTexts[1]);
                newCars.swap(unlockTexts[2]);
            }
        }
        if (!newCars.empty() && alert) {
            alert->Show();
            alert->SetTitle(Tr("NEW CARS!"));
            // TRANSLATORS: {0} is the list of new cars ("the Thunder and the Arrow").
            TrFTo(unlockTexts[2], "You can now buy {0}. Head over to the garage!", newCars);
            alert->SetDescription(unlockTexts[2]);
            alert->HideCancelButton();
            alert->ConfirmButtonAction([alert] { alert->Hide(); });
        }
        if (alert) co_await platform::WaitWhile{[alert] { return alert->IsVisible(); }};

        if (rankUp) {
            PlayOneShot("Level Up 100");
            Show(level, std::to_string(levels.level));
            TrFTo(tallyText, "{0}/{1}", numbers[0], numbers[1]);
            Show(experienceBarText, tallyText);
            Show(percentageComplete, percentage);
            co_await platform::WaitSeconds{3};
            if (uiManager) {
                uiManager->EnableRankUp();
                isRankingUp = true;
            }
            co_await platform::WaitWhile{[this] { return isRankingUp; }};
            if (!expFastForward) co_await platform::WaitSeconds{1};
        } else {
            PlayOneShot("Level Up");
            if (!expFastForward) co_await platform::WaitSeconds{1};
        }
        co_await platform::NextFrame{};
    }
}

platform::StagedRoutine GameManager::CoinsCollected() {
    co_await platform::WaitSeconds{2};
    tempCoins = coinsCollected;
    const int fastForwardCoinsDiscount = tempCoins >= 1000 ? 8 : tempCoins >= 600 ? 6 : 3;
    while (true) {
        if (tempCoins <= 0) {
            Show(newCoinText, "");
            co_return;
        }
        const int step =
            expFastForward && tempCoins >= fastForwardCoinsDiscount ? fastForwardCoinsDiscount : 1;
        tempCoins -= step;
        Show(oldCoinText, platform::GroupedNumber(oldCoins + coinsCollected - tempCoins));
        Show(newCoinText, platform::GroupedNumber(tempCoins));
        PlayOneShot("Coin Pick Up Short");
        co_await platform::NextFrame{};
    }
}

void GameManager::TripleCoinsWrap(platform::AdResult result) {
    StartRoutine(TripleCoins(result));
}

platform::StagedRoutine GameManager::TripleCoins(platform::AdResult result) {
    switch (result) {
        case platform::AdResult::Finished: {
            const int before = coinsCollected;
            coinsCollected = profile::Amount(static_cast<std::int64_t>(before) * 3);
            if (auto* global = Global()) {
                // The run was saved when the dead screen came up, so that closing the game during
                // the offer or its video loses nothing; the extra coins bring their experience
                // to it now, with the coins in the same change.
                const int extraExperience = RunExperience(coinsCollected) - RunExperience(before);
                newExperience = profile::AddAmount(newExperience, extraExperience);
                world().store->Transaction([&] {
                    global->coins = profile::AddAmount(global->coins, coinsCollected - before);
                    world().store->SetInt(keys::kCoins, global->coins);
                    StoreLevelAfterRun();
                    history::VideoRewardSaved(world(), coinsCollected - before, extraExperience);
                });
            }
            break;
        }
        case platform::AdResult::Failed:
            world().log.Error("The ad failed to be shown.");
            break;
        case platform::AdResult::Skipped:
            break;
    }
    if (uiManager && uiManager->smallAlert) uiManager->smallAlert->ForceHide();
    co_await platform::WaitSeconds{0.5f};

    PlaySound("Coins Multiplied");
    if (doubleCoinsParticles) {
        doubleCoinsParticles->object().SetActive(true);
        if (newCoinText) {
            const glm::vec3 at = platform::UiWorldPosition(newCoinText->object());
            if (auto* rect = doubleCoinsParticles->Get<platform::LayoutRect>())
                rect->SetWorldPosition(at);
            else
                doubleCoinsParticles->transform().SetPosition(at);
        }
        doubleCoinsParticles->Play();
    }
    Show(newCoinText, platform::GroupedNumber(coinsCollected));
}

void GameManager::UpdateRankBadge() {
    auto* global = Global();
    if (!global) return;
    const bool ranked = global->levelSystem.resets >= 1;
    if (levelContainerRect) levelContainerRect->anchorMax.x = ranked ? 0.3f : 0.15f;
    if (levelRect) levelRect->anchorMin.x = ranked ? 0.5f : 0.0f;
    if (sliderRect) sliderRect->anchorMin.x = ranked ? 0.3f : 0.15f;
    if (resetLevel) {
        resetLevel->color = {1, 1, 1, ranked ? 1.0f : 0.0f};
        const profile::SpriteRef* badge = global->levelSystem.GetResetSprite(0);
        resetLevel->sprite = badge ? *badge : platform::Sprite{};
    }
}

}  // namespace lr::run
