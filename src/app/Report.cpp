#include "app/Report.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/core/FileWrite.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/TextLabel.h"
#include "profile/GlobalController.h"
#include "run/GameManager.h"
#include "run/Player.h"
#include "run/UIManager.h"

namespace lr::app {

int RunTracker::crashes() const {
    int n = 0;
    for (const RunRecord& r : records) n += r.crashed ? 1 : 0;
    return n;
}

int RunTracker::tallied() const {
    int n = 0;
    for (const RunRecord& r : records) n += r.tallied ? 1 : 0;
    return n;
}

namespace {

// The number a label shows with its thousands separators; -1 when it shows none.
int ShownNumber(const platform::TextLabel* label) {
    if (!label) return -1;
    int value = 0;
    bool any = false;
    for (char c : label->text()) {
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            any = true;
        }
    }
    return any ? value : -1;
}

// The tally is over once the dead screen's buttons work and the run counter is empty.
bool TallyOver(const run::GameManager& manager) {
    if (!manager.checkExpAndCoins || manager.newExperience > 0 || !manager.uiManager) return false;
    const auto& buttons = manager.uiManager->deadButtons;
    if (buttons.empty() || !buttons.front() || !buttons.front()->interactable) return false;
    return !manager.newCoinText || manager.newCoinText->text().empty();
}

}  // namespace

ProfileRecord RunTracker::Profile() {
    ProfileRecord p;
    if (const auto* global = profile::GlobalController::instance) {
        p.coins = global->coins;
        p.sapphires = global->sapphires;
        p.level = global->levelSystem.level;
        p.rank = global->levelSystem.resets;
        p.missionPoints = global->missionPoints;
    }
    return p;
}

void RunTracker::Observe(platform::World& world) {
    if (world.scenes.loadCount() != seenLoads) {
        seenLoads = world.scenes.loadCount();
        manager = world.FindObjectOfType<run::GameManager>(true);
        if (manager) {
            records.emplace_back();
            attackSeen = false;
            const auto* global = profile::GlobalController::instance;
            sapphiresAtStart = global ? global->sapphires : 0;
        }
    }
    if (!manager || records.empty()) return;

    RunRecord& r = records.back();
    const run::Player* car = manager->playerComponent;
    const bool crashed = car && car->isDead;
    r.distance = manager->distanceTraveled;
    r.coins = manager->coinsCollected;
    r.boosts = manager->boostsCollected;
    r.cones = manager->conesHit;
    if (const auto* global = profile::GlobalController::instance)
        r.sapphires = global->sapphires - sapphiresAtStart;
    const bool crashedBefore = r.crashed;
    if (crashed && !r.crashed) r.crashedAt = world.time.time;
    r.crashed = crashed;

    if (crashed) r.experience = std::max(r.experience, manager->newExperience);
    if (crashed && !r.tallied && TallyOver(*manager)) {
        r.tallied = true;
        if (const auto* global = profile::GlobalController::instance) {
            r.level = global->levelSystem.level;
            r.rank = global->levelSystem.resets;
        }
        r.shownBalance = ShownNumber(manager->oldCoinText);
        r.storedBalance = world.store ? world.store->GetInt("coins", -1) : -1;
    }

    // The helicopter still comes for a car that crashed during the warning and leaves after one
    // hit in the attack: what counts is how far the attack had got when the run ended.
    if (crashedBefore) return;
    using run::GameSection;
    if (manager->gameSection == GameSection::PreMissiles) {
        r.helicopter = "warning";
    } else if (manager->gameSection == GameSection::Missiles) {
        r.helicopter = "attack";
        attackSeen = true;
    } else if (attackSeen && r.helicopter == "attack" && !crashed) {
        r.helicopter = "survived";
    }
}

namespace {
std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}
}  // namespace

std::string ReportJson(const std::vector<RunRecord>& runs, const ProfileRecord& profile) {
    std::string out = "{\n  \"runs\": [";
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const RunRecord& r = runs[i];
        out += fmt::format(
            "{}\n    {{\"distance\": {}, \"coins\": {}, \"sapphires\": {}, \"boosts\": {}, \"cones\": {}, "
            "\"crashed\": {}, \"helicopter\": {}, \"experience\": {}, \"tallied\": {}, \"level\": {}, "
            "\"rank\": {}, \"shownBalance\": {}, \"storedBalance\": {}}}",
            i ? "," : "", r.distance, r.coins, r.sapphires, r.boosts, r.cones, r.crashed ? "true" : "false",
            Quoted(r.helicopter), r.experience, r.tallied ? "true" : "false", r.level, r.rank, r.shownBalance,
            r.storedBalance);
    }
    out += runs.empty() ? "],\n" : "\n  ],\n";
    out += fmt::format(
        "  \"profile\": {{\"coins\": {}, \"sapphires\": {}, \"level\": {}, \"rank\": {}, \"missionPoints\": "
        "{}}}\n}}\n",
        profile.coins, profile.sapphires, profile.level, profile.rank, profile.missionPoints);
    return out;
}

bool WriteReport(const std::string& path, const std::vector<RunRecord>& runs, const ProfileRecord& profile,
                 std::string& error) {
    return platform::WriteWholeFile(path, ReportJson(runs, profile), error);
}

}  // namespace lr::app
