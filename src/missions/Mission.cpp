#include "missions/Mission.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string_view>

#include "missions/MissionUI.h"
#include "platform/i18n/Language.h"
#include "platform/ui/GroupedNumber.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextLabel.h"
#include "profile/GlobalController.h"

namespace lr::missions {

using lr::platform::i18n::TrN;

using lr::platform::i18n::Tr;

namespace {

void ReplaceAll(std::string& text, std::string_view placeholder, std::string_view value) {
    // The search resumes behind the inserted value, so a value that itself held the placeholder
    // could not loop forever.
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
            // Also serves a mission whose rarity has not been drawn yet.
            return colors.common;
    }
}

}  // namespace

const char* RarityCaption(Rarity rarity) {
    switch (rarity) {
        case Rarity::Uncommon:
            return Tr("UNCOMMON MISSION");
        case Rarity::Rare:
            return Tr("RARE MISSION");
        case Rarity::Epic:
            return Tr("EPIC MISSION");
        case Rarity::Legendary:
            return Tr("LEGENDARY MISSION");
        default:
            return Tr("COMMON MISSION");
    }
}

// The list of difficulty steps stays shared through its pointer, while the selected goals are
// copied by value, so progress counted on the copy never reaches the template.
Mission Mission::Clone() const {
    // Copied whole (a default mission would make a goal list only to drop it), then made fresh.
    Mission copy(*this);
    copy.completed = false;
    // A kept pointer would make two missions draw into the same row.
    copy.missionUI = nullptr;
    return copy;
}

std::string Mission::FormattedDescription() const {
    std::string text;
    FormatDescription(text);
    return text;
}

void Mission::FormatDescription(std::string& out) const {
    // Plain placeholder substitution: the texts are authored rich text, and a stray brace
    // in them (or in a translation) must not take the row down. The description is one
    // catalogue entry with plural forms chosen by the goal ("Collect {0} coins in one run").
    const auto& goals = selectedDifficultyGoals;
    out.assign(TrN(description, description, static_cast<unsigned long long>(std::max(goals.goal, 0))));
    ReplaceAll(out, "{0}", platform::GroupedNumber(goals.goal));
    if (isAccumulative)
        ReplaceAll(out, "{1}",
                   platform::GroupedNumber(static_cast<long long>(goals.goal) - goals.newProgress -
                                           goals.oldProgress));
}

void Mission::RefreshUI(bool forceCompleted) {
    if (!missionUI) return;
    auto* global = profile::GlobalController::instance;
    if (missionUI->description) {
        // One buffer for every row: rows are redrawn at mission completions and on the dead
        // screen, in the middle of play.
        thread_local std::string text = [] {
            std::string room;
            room.reserve(256);
            return room;
        }();
        FormatDescription(text);
        missionUI->description->SetText(text);
    }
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
        missionUI->icon->overrideSprite.name.clear();
    }
    if (missionUI->description) missionUI->description->color = platform::Color{1, 1, 1, 1};
    if (missionUI->panel) {
        missionUI->panel->color =
            global ? RarityColor(rarity, global->rarityColors) : platform::Color{1, 1, 1, 1};
        missionUI->panel->color.a = 0.8f;
    }
}

}  // namespace lr::missions
