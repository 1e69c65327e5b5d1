/*
 * Completes two missions without a frame between them and follows the single banner that has to
 * show both. The global controller is cloned from its template without loading a scene, and its
 * missions are replaced by two with known texts and goals. The test then steps frame by frame,
 * recording each change of text and each appearance of the completed icon, and finally checks that
 * the queue is empty and the banner hidden.
 */
#include <gtest/gtest.h>

#include "audio/AudioManager.h"
#include "content/DataLoader.h"
#include "content/GlobalContent.h"
#include "missions/MissionUI.h"
#include "platform/anim/AnimationController.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextLabel.h"
#include "profile/GlobalController.h"
#include "support/ProfileFixture.h"

namespace lr::missions {
namespace {

TEST(MissionBanner, TwoCompletionsInOneFrameShowTheBannerTwice) {
    test::TestWorld w;
    w->store->SetInt("tutorial", 1);
    std::string error;
    const content::GameData* data = content::LoadedGameData(&error);
    ASSERT_NE(data, nullptr) << error;
    auto* root = w->Clone(content::GlobalControllerTemplate(*data));
    ASSERT_NE(root, nullptr);
    auto& g = *root->Get<profile::GlobalController>();
    ASSERT_NE(g.completedMission, nullptr);
    ASSERT_NE(g.completedMissionAnimator, nullptr);

    auto coins = test::MissionTemplate(1, MissionType::CollectCoins).Clone();
    // The placeholder is filled with the goal, so a goal of 5 is shown as "Coins 5". The two texts
    // must differ, because the loop below records only changes.
    coins.description = "Coins {0}";
    coins.rarity = Rarity::Rare;
    coins.selectedDifficultyGoals.goal = 5;
    auto boosts = test::MissionTemplate(2, MissionType::PickUpBoosts).Clone();
    boosts.description = "Boosts {0}";
    boosts.rarity = Rarity::Common;
    boosts.selectedDifficultyGoals.goal = 2;
    g.activeMissions = {coins, boosts};

    w.Frames(3);
    // Each amount equals its goal, 5 of 5 and 2 of 2, so both missions complete at once and wait
    // together in the queue.
    g.MissionCheck(MissionType::CollectCoins, 5);
    g.MissionCheck(MissionType::PickUpBoosts, 2);
    ASSERT_EQ(g.completedMissions.size(), 2u);

    auto& label = *g.completedMission->description;
    auto& icon = *g.completedMission->icon;
    auto* stamp = g.audioManager->GetSoundSource("Mission Complete");
    ASSERT_NE(stamp, nullptr);
    std::vector<std::string> shown;
    int stamps = 0;
    bool wasStamped = false;
    for (int frame = 0; frame < 60 * 8; ++frame) {
        w.Frames(1);
        // Keeps a text only when it differs from the last one kept, so many frames of one banner
        // give one entry. The first frame must already show the first mission, or an older text
        // would head the list.
        if (shown.empty() || shown.back() != label.text()) shown.push_back(label.text());
        const bool stamped = icon.sprite == g.missionCompleteIcon;
        // Counts only the change to the completed icon, not the frames it stays. Reaching two
        // therefore requires the icon to be set back between the banners.
        if (stamped && !wasStamped) {
            ++stamps;
            EXPECT_TRUE(stamp->isMainVoicePlaying()) << "\"Mission Complete\" plays with the stamp";
        }
        wasStamped = stamped;
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Coins 5", "Boosts 2"}));
    EXPECT_EQ(stamps, 2);
    EXPECT_TRUE(g.completedMissions.empty());
    EXPECT_EQ(g.completedMissionAnimator->CurrentStateName(), "Hidden");
    EXPECT_EQ(w->log.Count(platform::LogLevel::Warning), 0);
}

}  // namespace
}  // namespace lr::missions
