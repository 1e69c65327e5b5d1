/*
 * Checks how reports made during a run advance, complete and store missions, and how a mission
 * draws itself into its row. The tests put chosen missions into a booted controller, send counts
 * through MissionCheck, and read back the missions, the list of completed ones and the stored
 * entries. Accumulative missions add the run's count to progress banked earlier, and
 * UpdateMissionsProgress moves that count into the bank when the next run starts. The drawing
 * tests link a mission to a Row by its missionUI pointer and call RefreshUI.
 */
#include <gtest/gtest.h>

#include <memory>

#include "missions/MissionProgress.h"
#include "missions/MissionUI.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextLabel.h"
#include "profile/GlobalController.h"
#include "support/ProfileFixture.h"

namespace lr::missions {
namespace {

// A booted GlobalController whose three active missions a test chooses.
struct Running {
    test::GlobalFixture f;
    // Points at the controller booted by f, so it is valid only while this Running exists.
    profile::GlobalController* g = nullptr;

    explicit Running(std::vector<Mission> missions) {
        // Stored before Boot, so the controller already finds the key when it starts.
        f.w->store->SetInt("tutorial", 1);
        g = &f.Boot();
        // A mission left at the zero rarity becomes Common here. A test that wants another value,
        // zero included, sets it on the active mission afterwards.
        for (auto& m : missions)
            if (m.rarity == Rarity{}) m.rarity = Rarity::Common;
        // Replaces whatever Boot put in the list. No save is made for the new missions here, so a
        // test that reads their stored entries first saves or completes one.
        g->activeMissions = std::move(missions);
    }
};

// Works on a clone of the template and sets the goal directly, so no difficulty has to be chosen.
// oldProgress is the amount banked by earlier runs, and matters to the accumulative types.
Mission Active(int id, MissionType type, int goal, int oldProgress = 0) {
    Mission m = test::MissionTemplate(id, type).Clone();
    m.rarity = Rarity::Common;
    m.selectedDifficultyGoals.goal = goal;
    m.selectedDifficultyGoals.oldProgress = oldProgress;
    return m;
}

// Each case sends a report one step short of the goal and then one that just meets it. For the
// types that measure from a start value, the second number is subtracted: with a coin at 250 m and
// a goal of 300, 549 gives 299 and stays open, while 550 gives 300 and completes. ConeAvoid does
// the same from 20, where 519 gives 499 and 520 gives 500.
TEST(MissionCheck, EachTypeCompletesByItsRule) {
    const struct {
        MissionType type;
        int goal;
        int before1, before2;  // a report that must not complete it
        int at1, at2;          // the report that completes it
    } cases[] = {
        {MissionType::CollectCoins, 50, 49, 0, 50, 0},
        {MissionType::TravelDistance, 1000, 999, 0, 1000, 0},
        {MissionType::PickUpBoosts, 3, 2, 0, 3, 0},
        {MissionType::ConeHit, 5, 4, 0, 5, 0},
        {MissionType::WinHelicopter, 4, 0, 0, 1, 0},                // the first survival, whatever the goal
        {MissionType::DoNotCollectCoins, 300, 299, 0, 300, 0},      // no coin yet
        {MissionType::DoNotCollectCoins, 300, 549, 250, 550, 250},  // a coin at 250 m
        {MissionType::ConeAvoid, 500, 519, 20, 520, 20},            // counted from the run's start value
    };
    for (const auto& c : cases) {
        // A fresh controller for each case keeps completedMissions and the stored entries free of
        // earlier cases.
        Running r({Active(1, c.type, c.goal)});
        auto& m = r.g->activeMissions[0];
        r.g->MissionCheck(c.type, c.before1, c.before2);
        EXPECT_FALSE(m.completed) << static_cast<int>(c.type) << " at " << c.before1;
        EXPECT_TRUE(r.g->completedMissions.empty());
        r.g->MissionCheck(c.type, c.at1, c.at2);
        EXPECT_TRUE(m.completed) << static_cast<int>(c.type) << " at " << c.at1;
        ASSERT_EQ(r.g->completedMissions.size(), 1u);
        // The list holds a copy with its own completed flag, so the active mission is done while
        // the copy still reads as open.
        EXPECT_FALSE(r.g->completedMissions[0].completed) << "the banner's copy shows as open first";
        EXPECT_EQ(r.f.StoredMissions(), std::vector<std::string>{profile::MissionEntry(m)})
            << "saved at the moment of completion";
        // Field 5, counted from zero, is the completed flag in a stored entry.
        EXPECT_EQ(test::SplitFields(r.f.StoredMissions()[0])[5], "1");
    }
}

// With 4000 banked and a goal of 5000, a report of 999 makes 4999 and leaves the mission open, and
// 1000 completes it. Were the reports added up, 600 and 999 would already have passed the goal.
TEST(MissionCheck, AccumulativeProgressIsTheRunsCountOnTopOfTheBank) {
    Running r({Active(1, MissionType::TravelDistanceAccumulative, 5000, 4000)});
    auto& m = r.g->activeMissions[0];
    r.g->MissionCheck(MissionType::TravelDistanceAccumulative, 600);
    r.g->MissionCheck(MissionType::TravelDistanceAccumulative, 999);
    EXPECT_EQ(m.selectedDifficultyGoals.newProgress, 999) << "the run's count, not an increment";
    EXPECT_FALSE(m.completed);
    r.g->MissionCheck(MissionType::TravelDistanceAccumulative, 1000);
    EXPECT_TRUE(m.completed);
    r.g->MissionCheck(MissionType::TravelDistanceAccumulative, 1500);
    EXPECT_EQ(m.selectedDifficultyGoals.newProgress, 1000) << "frozen at completion";
}

TEST(MissionCheck, AccumulativeProgressIsBankedAcrossRuns) {
    Running r(
        {Active(1, MissionType::CollectCoinsAccumulative, 1000), Active(2, MissionType::CollectCoins, 50)});
    auto& acc = r.g->activeMissions[0];
    r.g->SaveActiveMissions();
    // Six fields are numbered 0 to 5, so progress, when there is any, is the seventh and is read
    // with at(6).
    EXPECT_EQ(test::SplitFields(r.f.StoredMissions()[0]).size(), 6u) << "no progress field while it is 0";

    r.g->MissionCheck(MissionType::CollectCoinsAccumulative, 700);
    r.g->MissionCheck(MissionType::CollectCoins, 20);
    r.g->SaveActiveMissions();  // the end-of-run save writes the run's state
    EXPECT_EQ(test::SplitFields(r.f.StoredMissions()[0]).at(6), "700");
    // The second mission has counted 20 of its 50 by now, yet its entry does not grow.
    EXPECT_EQ(test::SplitFields(r.f.StoredMissions()[1]).size(), 6u) << "one-run missions store no progress";

    // Moves the 700 from newProgress to oldProgress. The stored value has to stay 700: counting
    // both would bank the run twice, and dropping one would lose it.
    UpdateMissionsProgress(*r.g);  // the next run starts
    EXPECT_EQ(acc.selectedDifficultyGoals.oldProgress, 700);
    EXPECT_EQ(acc.selectedDifficultyGoals.newProgress, 0);
    EXPECT_EQ(test::SplitFields(r.f.StoredMissions()[0]).at(6), "700");
    EXPECT_EQ(acc.FormattedDescription(), "Reach 1,000 in total (300 to go)");

    // On top of the banked 700, 299 makes 999 and 300 makes exactly 1,000.
    r.g->MissionCheck(MissionType::CollectCoinsAccumulative, 299);
    EXPECT_FALSE(acc.completed);
    r.g->MissionCheck(MissionType::CollectCoinsAccumulative, 300);
    EXPECT_TRUE(acc.completed);
}

// A report stops at the first open mission of its type, even if a later one would be satisfied.
// The 7 is enough for the second mission's goal of 5 but goes to the first, which needs 10. The
// report of 10 completes the first and is not passed on, so the second has to wait for the 11.
TEST(MissionCheck, OneReportAdvancesOnlyTheFirstOpenMissionOfItsType) {
    Running r({Active(1, MissionType::CollectCoins, 10), Active(2, MissionType::CollectCoins, 5),
               Active(3, MissionType::ConeHit, 1)});
    r.g->MissionCheck(MissionType::CollectCoins, 7);
    EXPECT_FALSE(r.g->activeMissions[0].completed);
    EXPECT_FALSE(r.g->activeMissions[1].completed) << "looked at only once the first is done";
    r.g->MissionCheck(MissionType::CollectCoins, 10);
    EXPECT_TRUE(r.g->activeMissions[0].completed);
    EXPECT_FALSE(r.g->activeMissions[1].completed);
    r.g->MissionCheck(MissionType::CollectCoins, 11);
    EXPECT_TRUE(r.g->activeMissions[1].completed);
    EXPECT_EQ(r.g->completedMissions.size(), 2u);
}

// Both reports would be large enough for many goals, but no active mission has their type, so
// neither the completed list nor the store may change.
TEST(MissionCheck, AReportWithoutAnOpenMissionDoesNothing) {
    Running r({Active(1, MissionType::CollectCoins, 10)});
    const auto before = r.f.StoredMissions();
    r.g->MissionCheck(MissionType::PickUpBoosts, 1000);
    r.g->MissionCheck(MissionType::WinHelicopter, 1);
    EXPECT_TRUE(r.g->completedMissions.empty());
    EXPECT_EQ(r.f.StoredMissions(), before);
}

// A row with the four widgets, as content builds it.
struct Row {
    // Members are initialised in the order they are declared, whatever the initialiser list says.
    // The world and the object must stay ahead of the widgets made from them, and ui must come
    // last because it takes the addresses of the other four.
    test::TestWorld& w;
    platform::SceneObject& obj;
    platform::ImageView& icon;
    platform::TextLabel& description;
    platform::ImageView& panel;
    platform::TextLabel& caption;
    MissionUI& ui;

    explicit Row(test::TestWorld& world)
        : w(world),
          obj(w->CreateObject("Row")),
          icon(obj.CreateChild("Icon").Add<platform::ImageView>()),
          description(obj.CreateChild("Description").Add<platform::TextLabel>()),
          panel(obj.Add<platform::ImageView>()),
          caption(obj.CreateChild("Rarity").Add<platform::TextLabel>()),
          ui(obj.Add<MissionUI>(&icon, &description, &panel, &caption)) {}
};

TEST(MissionRefreshUI, ACompletedRowIsStampedAtHalfOpacity) {
    Running r({Active(1, MissionType::CollectCoins, 50)});
    Row row(r.f.w);
    // A colour unlike any default shows that stamping keeps the red, green and blue and changes
    // only the opacity, from 1 to 0.5.
    row.description.color = platform::Color{0.2f, 0.4f, 0.6f, 1};
    auto& m = r.g->activeMissions[0];
    // Set by hand, without a MissionCheck, so only the drawing is under test.
    m.completed = true;
    m.missionUI = &row.ui;
    m.RefreshUI();
    EXPECT_EQ(row.description.text(), "Reach 50");
    EXPECT_EQ(row.caption.text(), "COMMON MISSION");
    EXPECT_EQ(row.icon.overrideSprite, r.g->missionCompleteIcon);
    EXPECT_EQ(row.icon.shownSprite(), r.g->missionCompleteIcon);
    EXPECT_EQ(row.icon.color, r.g->confirmColor);
    const platform::Color confirm = r.g->confirmColor;
    EXPECT_EQ(row.panel.color, (platform::Color{confirm.r, confirm.g, confirm.b, 0.5f}));
    EXPECT_EQ(row.description.color, (platform::Color{0.2f, 0.4f, 0.6f, 0.5f}));
}

TEST(MissionRefreshUI, AnOpenRowShowsItsRarity) {
    Running r({Active(1, MissionType::TravelDistance, 2500)});
    Row row(r.f.w);
    // The override wins over the icon's own sprite, so a refresh that left it in place would go on
    // showing the completed mark on an open mission.
    row.icon.overrideSprite = "Mission Complete";  // a row that showed a completed mission before
    auto& m = r.g->activeMissions[0];
    m.rarity = Rarity::Epic;
    m.missionUI = &row.ui;
    m.RefreshUI();
    EXPECT_EQ(row.caption.text(), "EPIC MISSION");
    const platform::Color epic = r.g->rarityColors.epic;
    EXPECT_EQ(row.panel.color, (platform::Color{epic.r, epic.g, epic.b, 0.8f}));
    EXPECT_EQ(row.description.color, (platform::Color{1, 1, 1, 1}));
    EXPECT_EQ(row.icon.shownSprite(), m.icon);
}

// Values 0 and 9 have no caption of their own and fall back to the common one. The same row is
// used for all cases, so each refresh must overwrite what the previous rarity left.
TEST(MissionRefreshUI, CaptionsAndColoursPerRarity) {
    Running r({Active(1, MissionType::ConeHit, 3)});
    const auto& colors = r.g->rarityColors;
    const struct {
        int rarity;
        const char* caption;
        platform::Color color;
    } cases[] = {
        {0, "COMMON MISSION", colors.common},     {1, "COMMON MISSION", colors.common},
        {2, "UNCOMMON MISSION", colors.uncommon}, {3, "RARE MISSION", colors.rare},
        {4, "EPIC MISSION", colors.epic},         {5, "LEGENDARY MISSION", colors.legendary},
        {9, "COMMON MISSION", colors.common},
    };
    Row row(r.f.w);
    auto& m = r.g->activeMissions[0];
    m.missionUI = &row.ui;
    for (const auto& c : cases) {
        // Set after Running is built, since its constructor would have turned the 0 into Common.
        m.rarity = static_cast<Rarity>(c.rarity);
        m.RefreshUI(false);
        EXPECT_EQ(row.caption.text(), c.caption) << c.rarity;
        EXPECT_EQ(row.panel.color, (platform::Color{c.color.r, c.color.g, c.color.b, 0.8f})) << c.rarity;
    }
}

// Two missions share one row, so clearing the pointer of just the first would not be enough.
TEST(MissionRefreshUI, ARowGoneWithItsSceneIsForgotten) {
    Running r({Active(1, MissionType::ConeHit, 3), Active(2, MissionType::CollectCoins, 9)});
    auto row = std::make_unique<Row>(r.f.w);
    r.g->activeMissions[0].missionUI = &row->ui;
    r.g->activeMissions[1].missionUI = &row->ui;
    // From here on the Row's references are not used. A frame then passes before the pointers are
    // checked, which lets the destruction take effect.
    row->obj.Destroy();
    r.f.w.Frames(1);
    EXPECT_EQ(r.g->activeMissions[0].missionUI, nullptr);
    EXPECT_EQ(r.g->activeMissions[1].missionUI, nullptr);
    r.g->activeMissions[0].RefreshUI();  // nothing to draw into, and nothing dangling
}

// The amount to go is the goal less both progress values, 40 - 30 - 15 = -5, and it is not held at
// zero. This mission belongs to no controller and has no row, so RefreshUI must also cope with a
// null missionUI.
TEST(MissionRefreshUI, MissingAmountGoesBelowZeroWhenOvershot) {
    Mission m = Active(1, MissionType::PickUpBoostsAccumulative, 40, 30);
    m.selectedDifficultyGoals.newProgress = 15;
    EXPECT_EQ(m.FormattedDescription(), "Reach 40 in total (-5 to go)");
    m.RefreshUI();  // no row: nothing happens
}

}  // namespace
}  // namespace lr::missions
