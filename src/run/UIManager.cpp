#include "run/UIManager.h"

#include <fmt/format.h>

#include <iterator>
#include <memory>
#include <string>

#include "audio/PlayerSettings.h"
#include "menu/AnimatedNumber.h"
#include "menu/ParticleTarget.h"
#include "menu/SmallAlert.h"
#include "missions/MissionUI.h"
#include "platform/ads/AdsSystem.h"
#include "platform/anim/AnimationController.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Wiring.h"
#include "platform/core/World.h"
#include "platform/i18n/Language.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/GroupedNumber.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"
#include "profile/GlobalController.h"
#include "run/GameManager.h"
#include "run/RunServices.h"

namespace lr::run {

using lr::platform::i18n::TrFTo;
using lr::platform::i18n::TrNFTo;

using lr::platform::i18n::TrF;

using lr::platform::i18n::Tr;

namespace {

void SetTrigger(platform::AnimationController* animator, const char* trigger) {
    if (animator) animator->SetTrigger(trigger);
}

void SetActive(platform::SceneObject* object, bool active) {
    if (object) object->SetActive(active);
}

// The same value the save paid for the mission (see MissionPointsOf in the save).
int MissionPointsShown(const missions::Mission& mission) {
    const int value = static_cast<int>(mission.rarity);
    return value >= 1 && value <= 5 ? value : 1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Dead screen

void UIManager::Dead() {
    // Gone with the crash rather than when the dead screen is up: a tap on it in between
    // would pause a run that can no longer be resumed.
    SetActive(pauseButton, false);
    SetTrigger(animator, "Death");
}

platform::StagedRoutine UIManager::EnableDeadUI() {
    SetActive(pauseButton, false);
    SetActive(deadButtonsGO, true);
    SetActive(gameOverTexts, true);
    SetActive(levelUI, true);
    // The best distance is known from the crash on; the texts must not show the authored
    // placeholder while the coin offer is up. (Once they are active: the label is found by
    // name among active objects.)
    UpdateHighscore();

    auto* global = Global();
    bool anyCompleted = false;
    if (global)
        for (const auto& mission : global->activeMissions) anyCompleted = anyCompleted || mission.completed;

    // The run is saved before the offer, so that a game closed while the offer or its video is
    // up keeps the run's experience and rewards; a tripling adds its share afterwards
    // (GameManager::TripleCoins). The screens are the same as ever: the mission results work
    // from the copy taken here, which still holds the completed missions.
    if (global) {
        tempMissionsRoom = global->activeMissions;
        tempMissions.swap(tempMissionsRoom);
    } else {
        tempMissions.clear();
    }
    if (gameManager) gameManager->SaveGame();

    if (gameManager && gameManager->coinsCollected > 150 && platform::Ads(world()).IsInitialized())
        ShowCoinTriplingOffer();
    if (smallAlert) co_await platform::WaitWhile{[this] { return smallAlert->IsVisible(); }};

    if (anyCompleted) {
        for (auto& mission : tempMissions) mission.RefreshUI(mission.completed);
        SetTrigger(animator, "Quests Completed");
    } else {
        SetTrigger(animator, "Show Dead UI");
    }
    UpdateHighscore();
}

void UIManager::ShowCoinTriplingOffer() {
    if (!smallAlert || !gameManager) return;
    smallAlert->Show();
    const int coins = gameManager->coinsCollected;
    TrNFTo(deadScreenText, "WOW! {0} COINS!", "WOW! {0} COINS!",
           static_cast<unsigned long long>(std::max(coins, 0)), platform::GroupedNumber(coins));
    smallAlert->SetTitle(deadScreenText);
    smallAlert->SetDescription(Tr("Watch a video make them triple now!"));
    // One video per offer: a second tap while the first video comes up would otherwise ask
    // for another one and triple the coins twice.
    tripleVideoAsked = false;
    smallAlert->ConfirmButtonAction([this] {
        if (tripleVideoAsked) return;
        tripleVideoAsked = true;
        gameManager->ShowVideo("rewardedVideo", &GameManager::TripleCoinsWrap);
    });
}

void UIManager::UpdateHighscore() {
    platform::SceneObject* object = world().Find("High Score");
    auto* label = object ? object->Get<platform::TextLabel>() : nullptr;
    if (!label || !gameManager) {
        world().log.Warning("UIManager: no \"High Score\" label in the scene.");
        return;
    }
    if (gameManager->highscore >= gameManager->distanceTraveled) {
        TrFTo(deadScreenText, "BEST: {0}m", platform::GroupedNumber(gameManager->highscore));
        label->SetText(deadScreenText);
    } else {
        TrFTo(deadScreenText, "NEW HIGHSCORE! {0}m", platform::GroupedNumber(gameManager->distanceTraveled));
        label->SetText(deadScreenText);
        label->color = {1, 1, 0, 1};
    }
}

void UIManager::DeadScreenShown() {
    if (gameManager) StartRoutine(gameManager->DeadScreenShown());
}

void UIManager::EnableDeadButtons() {
    for (platform::ButtonView* button : deadButtons) {
        if (!button) continue;
        button->interactable = true;
        if (auto* label = button->object().GetInChildren<platform::TextLabel>(true)) label->color.a = 1;
    }
}

// ---------------------------------------------------------------------------------------------
// Mission results

void UIManager::RefreshMissionsUI() {
    if (auto* global = Global())
        for (auto& mission : global->activeMissions) mission.RefreshUI(mission.completed);
}

menu::ParticleTarget* UIManager::LaunchRewardParticle(platform::SceneObject& row,
                                                      menu::AnimatedNumber* counter) {
    platform::SceneObject* icon = row.Find("Icon");
    const glm::vec3 at = platform::UiWorldPosition(icon ? *icon : row);
    platform::SceneObject* particle = nullptr;
    for (platform::SceneObject* kept : rewardParticles)
        if (!kept->activeSelf()) {
            particle = kept;
            break;
        }
    if (!particle) particle = AddRewardParticle();
    if (!particle) return nullptr;
    // Widgets are placed by their screen point, other objects by their world position.
    if (auto* rect = particle->Get<platform::LayoutRect>())
        rect->SetWorldPosition(at);
    else
        particle->transform.SetPosition(at);
    particle->transform.SetRotation(row.transform.rotation());
    particle->SetActive(true);
    auto* target = particle->GetInChildren<menu::ParticleTarget>(true);
    if (target) target->Launch(counter ? &counter->transform() : nullptr);
    return target;
}

platform::SceneObject* UIManager::AddRewardParticle() {
    platform::SceneObject* particle =
        world().Clone(particleComplete, rewardFlights ? rewardFlights : &object());
    if (!particle) return nullptr;
    particle->SetActive(false);
    rewardParticles.push_back(particle);
    return particle;
}

platform::StagedRoutine UIManager::ShowCompletedMissions() {
    platform::SceneObject* list = world().Find("Missions List");
    if (!list) list = missionsContainer;
    for (std::size_t i = 0; i < tempMissions.size(); ++i) {
        platform::SceneObject* row = list ? list->Child(i) : nullptr;
        tempMissions[i].missionUI = row ? row->Get<missions::MissionUI>() : nullptr;
    }

    for (std::size_t i = 0; i < tempMissions.size(); ++i) {
        // What the flights need of the mission, taken before they start.
        const missions::Mission& mission = tempMissions[i];
        if (!mission.completed) continue;
        platform::SceneObject* row = mission.missionUI ? &mission.missionUI->object() : nullptr;
        if (!row) continue;
        const int points = static_cast<int>(mission.rarity) >= 1 ? MissionPointsShown(mission) : 0;
        const missions::DifficultyGoals goals = mission.selectedDifficultyGoals;

        menu::ParticleTarget* pointsParticle = nullptr;
        menu::ParticleTarget* coinsParticle = nullptr;
        menu::ParticleTarget* expParticle = nullptr;
        if (points >= 1) {
            pointsParticle = LaunchRewardParticle(*row, missionsPointsReward);
            co_await platform::WaitSeconds{0.2f};
        }
        if (goals.coinsReward >= 1) {
            coinsParticle = LaunchRewardParticle(*row, missionsCoinsReward);
            co_await platform::WaitSeconds{0.2f};
        }
        if (goals.expReward >= 1) expParticle = LaunchRewardParticle(*row, missionsExpReward);

        if (pointsParticle) StartRoutine(UpdateRewardsValues(points, pointsParticle, missions::Reward::MP));
        if (coinsParticle)
            StartRoutine(UpdateRewardsValues(goals.coinsReward, coinsParticle, missions::Reward::Coin));
        if (expParticle)
            StartRoutine(UpdateRewardsValues(goals.expReward, expParticle, missions::Reward::Exp));

        co_await platform::WaitWhile{[coinsParticle, expParticle] {
            return (coinsParticle && !coinsParticle->pointReached) ||
                   (expParticle && !expParticle->pointReached);
        }};
    }

    if (auto* global = Global()) {
        // The rows were made with the screen (OnStart), hidden until now.
        std::size_t next = 0;
        for (auto& mission : global->activeMissions) {
            platform::SceneObject* row =
                updatedMissionsContainer ? updatedMissionsContainer->Child(next) : nullptr;
            if (!row) row = world().Clone(missionRowTemplate, updatedMissionsContainer);
            if (!row) continue;
            ++next;
            row->SetActive(true);
            mission.missionUI = row->Get<missions::MissionUI>();
            mission.RefreshUI(mission.completed);
        }
    }

    co_await platform::WaitSeconds{2};
    SetTrigger(animator, "Updated Quests");
    platform::World& w = world();
    co_await platform::WaitUntil{[&w] { return w.input.anyInput(); }};
    SetTrigger(animator, "Show Dead UI");
}

platform::StagedRoutine UIManager::UpdateRewardsValues(int newValue, menu::ParticleTarget* particleTarget,
                                                       missions::Reward reward) {
    co_await platform::WaitWhile{[particleTarget] { return !particleTarget->pointReached; }};
    // Landed: the counter takes over from the particle.
    particleTarget->object().SetActive(false);
    menu::AnimatedNumber* counter = reward == missions::Reward::Coin  ? missionsCoinsReward
                                    : reward == missions::Reward::Exp ? missionsExpReward
                                                                      : missionsPointsReward;
    if (counter) counter->AddToNumber(static_cast<float>(newValue));
    PlayOneShot("Mission Reward");
}

// ---------------------------------------------------------------------------------------------
// Rank-up screen

void UIManager::EnableRankUp() {
    SetActive(rankUp, true);
    auto* global = Global();
    if (global) {
        const auto& levels = global->levelSystem;
        const profile::SpriteRef* previous = levels.GetResetSprite(-1);
        const profile::SpriteRef* reached = levels.GetResetSprite(0);
        if (oldRankUp)
            oldRankUp->overrideSprite.name.assign(previous ? std::string_view(previous->name)
                                                           : std::string_view());
        if (newRankUp)
            newRankUp->overrideSprite.name.assign(reached ? std::string_view(reached->name)
                                                          : std::string_view());
    }
    SetTrigger(animator, "Rank Up");
    PlaySound("Whoosh Move");
    if (global && global->levelSystem.resets <= 1 && currentRank) currentRank->SetText("");
}

void UIManager::IncomingNewRank() {
    PlaySound("Whoosh Move 2");
}

void UIManager::ShowRankUpShining() {
    SetActive(rankUpShine, true);
    PlaySound("Rank Up");
    auto* global = Global();
    if (currentRank && global) currentRank->SetText(TrF("RANK {0}", global->levelSystem.resets));
    if (gameManager) gameManager->UpdateRankBadge();
}

void UIManager::ShowCurrentResetInfo() {
    PlaySound("Confirm");
    SetTrigger(animator, "Rank Info");
    auto* global = Global();
    if (rankUpUnlocks && global && gameManager) {
        const float modifier = gameManager->rankExpBonusModifier;
        const float total = modifier * static_cast<float>(global->levelSystem.resets);
        rankUpUnlocks->SetText(
            // TRANSLATORS: {0} the experience bonus this rank adds, {1} all ranks' bonus, both percentages
            // with two decimals; {2} what the rank unlocks, on its own line.
            TrF("<color=#0f0>+{0:.2f}%</color> bonus experience. (total: +{1:.2f}%)\n{2}",
                static_cast<double>(modifier) * 100.0, static_cast<double>(total) * 100.0,
                Tr(global->levelSystem.GetCurrentResetUnlocks())));
    }
    if (rankUpNextButton) {
        rankUpNextButton->RemoveAllListeners();
        rankUpNextButton->AddListener([this] {
            // Disarmed at once, so a second tap cannot close the next rank-up before it shows.
            rankUpNextButton->RemoveAllListeners();
            StartRoutine(CloseRankUp());
        });
    }
}

platform::StagedRoutine UIManager::CloseRankUp() {
    if (gameManager) gameManager->UpdateRankBadge();
    SetTrigger(animator, "Show Dead UI");
    SetActive(rankUp, false);
    co_await platform::WaitSeconds{2};
    if (gameManager) {
        gameManager->isRankingUp = false;
        gameManager->expFastForward = false;
    }
}

// ---------------------------------------------------------------------------------------------
// Mission rows at start, level-up particles, the alert

void UIManager::Reserve() {
    // Translations run longer than the English texts.
    deadScreenText.reserve(128);
    ReserveRoutines(1, [this] { return EnableDeadUI(); });
    ReserveRoutines(1, [this] { return ShowCompletedMissions(); });
    // Three rewards of each of the three missions may be counting at once.
    ReserveRoutines(9, [this] { return UpdateRewardsValues(0, nullptr, missions::Reward::Coin); });
    ReserveRoutines(1, [this] { return CloseRankUp(); });
    ReserveRoutines(1, [this] { return WaitForPlayerReadTutorial(); });
    // The run controller's tallies, started on this behaviour.
    if (gameManager) ReserveRoutines(1, [this] { return gameManager->DeadScreenShown(); });
}

void UIManager::OnStart() {
    LR_CHECK_LINK(*this, gameManager);
    LR_CHECK_LINK(*this, animator);
    LR_CHECK_LINK(*this, smallAlert);
    LR_CHECK_LINK(*this, pauseButton);
    LR_CHECK_LINK(*this, missionsContainer);
    LR_CHECK_LINK(*this, deadButtonsGO);
    LR_CHECK_LINK(*this, tutorial);
    ApplyHandedness();
    auto* global = Global();
    // The dead screen's copy of the missions is made in this room: copied now, the copy then
    // only overwrites strings of the same missions in place.
    if (global) tempMissionsRoom = global->activeMissions;
    // A completed mission sends up to three rewards (points, coins, experience) flying.
    if (global && particleComplete) {
        const std::size_t particles = 3 * global->activeMissions.size();
        rewardParticles.reserve(particles);
        while (rewardParticles.size() < particles && AddRewardParticle()) {
        }
    }
    if (!global || !missionRowTemplate) return;
    // The list of missions after the results, shown at their end.
    if (updatedMissionsContainer)
        for (std::size_t i = updatedMissionsContainer->ChildCount(); i < global->activeMissions.size(); ++i)
            if (platform::SceneObject* row = world().Clone(missionRowTemplate, updatedMissionsContainer))
                row->SetActive(false);
    for (auto& mission : global->activeMissions) {
        platform::SceneObject* row = world().Clone(missionRowTemplate, missionsContainer);
        if (!row) continue;
        mission.missionUI = row->Get<missions::MissionUI>();
        mission.RefreshUI(mission.completed);
    }
}

void UIManager::ApplyHandedness() {
    if (rightHanded.size() != handedHud.size()) {
        rightHanded.clear();
        for (const auto* rect : handedHud)
            rightHanded.push_back(
                rect ? HudPlace{rect->anchorMin, rect->anchorMax, rect->offsetMin, rect->offsetMax}
                     : HudPlace{});
    }
    mirrored = settings::LeftHanded(*world().store);
    for (std::size_t i = 0; i < handedHud.size(); ++i) {
        auto* rect = handedHud[i];
        if (!rect) continue;
        const HudPlace& p = rightHanded[i];
        if (!mirrored) {
            rect->SetAnchors(p.anchorMin, p.anchorMax);
            rect->SetOffsets(p.offsetMin, p.offsetMax);
            continue;
        }
        // x -> width - x: the anchors flip about the middle and the offsets change sides.
        rect->SetAnchors({1 - p.anchorMax.x, p.anchorMin.y}, {1 - p.anchorMin.x, p.anchorMax.y});
        rect->SetOffsets({-p.offsetMax.x, p.offsetMin.y}, {-p.offsetMin.x, p.offsetMax.y});
    }
}

void UIManager::LevelUpParticles() {
    if (levelUpParticles) levelUpParticles->Play();
}

void UIManager::CloseSmallAlert() {
    if (smallAlert) smallAlert->ForceHide();
}

}  // namespace lr::run
