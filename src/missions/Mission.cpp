#include "missions/Mission.h"

#include <cstdint>
#include <string_view>

#include "missions/MissionUI.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextLabel.h"
#include "profile/GlobalController.h"

namespace lr::missions {

namespace {

void ReplaceAll(std::string& text, std::string_view placeholder, const std::string& value) {
    for (auto at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
}

platform::Color RarityColor(Rarity rarity, const profile::RarityColors& colors) {
    switch (rarity) {
        case Rarity::Uncommon:
            return colors.uncommon;
        case Rarity::Rare:
            return colors.rare;
        case Rarity::Epic:
            return colors.epic;
        case Rarity::Legendary:
            return colors.legendary;
        default:
            return colors.common;
    }
}

}  // namespace

const char* RarityCaption(Rarity rarity) {
    switch (rarity) {
        case Rarity::Uncommon:
            return "UNCOMMON MISSION";
        case Rarity::Rare:
            return "RARE MISSION";
        case Rarity::Epic:
            return "EPIC MISSION";
        case Rarity::Legendary:
            return "LEGENDARY MISSION";
        default:
            return "COMMON MISSION";
    }
}

Mission Mission::Clone() const {
    Mission copy;
    copy.id = id;
    copy.type = type;
    copy.description = description;
    copy.isAccumulative = isAccumulative;
    copy.rarity = rarity;
    copy.difficultyGoals = difficultyGoals;
    copy.icon = icon;
    copy.selectedDifficultyGoals = selectedDifficultyGoals;
    return copy;
}

std::string Mission::FormattedDescription() const {
    // Plain placeholder substitution: the texts are authored rich text, and a stray brace
    // in them must not take the row down.
    std::string text = description;
    const auto& goals = selectedDifficultyGoals;
    ReplaceAll(text, "{0}", std::to_string(goals.goal));
    if (isAccumulative)
        ReplaceAll(
            text, "{1}",
            std::to_string(static_cast<std::int64_t>(goals.goal) - goals.newProgress - goals.oldProgress));
    return text;
}

void Mission::RefreshUI(bool forceCompleted) {
    if (!missionUI) return;
    auto* global = profile::GlobalController::instance;
    if (missionUI->description) missionUI->description->SetText(FormattedDescription());
    if (missionUI->rarity) missionUI->rarity->SetText(RarityCaption(rarity));

    if (forceCompleted) {
        const platform::Color confirm = global ? global->confirmColor : platform::Color{1, 1, 1, 1};
        if (missionUI->icon) {
            if (global) missionUI->icon->overrideSprite = global->missionCompleteIcon;
            missionUI->icon->color = confirm;
        }
        if (missionUI->panel) {
            missionUI->panel->color = confirm;
            missionUI->panel->color.a = 0.5f;
        }
        if (missionUI->description) missionUI->description->color.a = 0.5f;
        return;
    }
    if (missionUI->icon) {
        missionUI->icon->sprite = icon;
        missionUI->icon->overrideSprite = {};
    }
    if (missionUI->description) missionUI->description->color = platform::Color{1, 1, 1, 1};
    if (missionUI->panel) {
        missionUI->panel->color =
            global ? RarityColor(rarity, global->rarityColors) : platform::Color{1, 1, 1, 1};
        missionUI->panel->color.a = 0.8f;
    }
}

}  // namespace lr::missions
