// The records panel and the DAILY button of the menu, on a prepared profile.
#include <gtest/gtest.h>

#include "app/GameWorld.h"
#include "history/DailyRoad.h"
#include "history/RecordsScreen.h"
#include "history/RunHistory.h"
#include "history/RunLog.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextLabel.h"
#include "support/HistoryFixture.h"

using namespace lr;

namespace {

// Builds the real menu over a profile filled with made-up runs and reads the records panel's texts
// back. Each test calls Prepare first, which writes the profile and its history, closes the store,
// builds the world from that file and finds the records screen. The test then opens the panel or
// clicks a button, and looks at the rows, the totals or what the run log was asked for. The
// expected numbers all follow from the formulas in Prepare, so a change there changes them too.
// The records pointer belongs to the current world and is fetched again by each Prepare.
struct MenuWithHistory : testing::Test {
    app::Options options;
    std::unique_ptr<platform::World> world;
    history::RecordsScreen* records = nullptr;

    void Prepare(int runs, int textSize = 100) {
        options.profilePath = test::HistoryScratch("records_screen.sqlite3");
        test::WriteProfile(options.profilePath, {});
        {
            // The inner scope closes the store before the game is built on the same file.
            platform::Log log;
            log.echo = false;
            std::string whyNot;
            auto store =
                platform::SqliteStore::Open(options.profilePath, log, whyNot, &history::RunHistory::Schema());
            ASSERT_TRUE(store) << whyNot;
            // Written before the world is built, so the menu starts with this text size.
            store->SetInt("text size", textSize);
            history::RunHistory history(*store->Tables());
            const std::string today = history::TodayUtc();
            for (int i = 0; i < runs; ++i) {
                history::RunRow r;
                // Grows with i, so the last run inserted is the best: 300 m for the first of
                // twelve, 3,050 m for the twelfth.
                r.distance = 300 + i * 250;
                r.coins = 10 + i;
                r.car = i % 3;
                r.finishedAt =
                    i < 3 ? "2026-11-0" + std::to_string(i + 1) + "T09:00:00Z" : today + "T08:00:00Z";
                // With twelve runs only i = 10 and i = 11 are daily runs.
                r.daily = i >= 10 ? today : "";
                r.helicopter = i % 4 == 0 ? "survived" : "not reached";
                // The second best was driven in a slower world.
                r.speed = i == runs - 2 ? 70 : 100;
                // And the third best with assisted steering.
                r.assisted = i == runs - 3;
                // And the fourth with half the traffic.
                r.traffic = i == runs - 4 ? 50 : 100;
                // Rows are numbered from 1 in the order they go in, so run i gets id i + 1.
                history.Insert(r);
            }
        }
        options.headless = true;
        options.quiet = true;
        options.scene = "menu";
        options.seed = 3;
        options.width = 1080;
        options.height = 1920;
        // Keeps the world alone; the rest of what BuildGameWorld returned is gone when this
        // statement ends.
        world = std::move(app::BuildGameWorld(options).world);
        world->log.echo = false;
        for (int i = 0; i < 5; ++i) world->Tick(1.0f / 60.0f);
        records = world->FindObjectOfType<history::RecordsScreen>(true);
        ASSERT_TRUE(records);
    }
};

TEST_F(MenuWithHistory, RecordsShowTheBestTenTheDailyBestAndTheTotals) {
    Prepare(12);
    EXPECT_FALSE(records->panel->activeSelf());
    records->Open();
    EXPECT_TRUE(records->panel->activeInHierarchy());
    // Best first: run 12 (3,050 m, today's daily, car 2 "Sunny"), down to run 3 (800 m).
    const std::string first = records->rowTexts[0]->text();
    EXPECT_NE(first.find("3,050 m"), std::string::npos) << first;
    // The tenth best is i = 2, finished on 3 November after 300 + 2 × 250 = 800 m. The space after
    // the 3 keeps a date such as Nov 30 from matching.
    EXPECT_NE(records->rowTexts[9]->text().find("Nov 3 "), std::string::npos) << records->rowTexts[9]->text();
    EXPECT_NE(first.find("Sunny"), std::string::npos) << first;
    EXPECT_NE(first.find("daily"), std::string::npos) << first;
    EXPECT_NE(records->rowTexts[9]->text().find("800 m"), std::string::npos) << records->rowTexts[9]->text();
    // Only the slower run carries the mark, with its speed.
    EXPECT_NE(records->rowTexts[1]->text().find("70 % speed, unranked"), std::string::npos)
        << records->rowTexts[1]->text();
    EXPECT_NE(records->rowTexts[2]->text().find("assisted, unranked"), std::string::npos)
        << records->rowTexts[2]->text();
    EXPECT_NE(records->rowTexts[3]->text().find("50 % traffic, unranked"), std::string::npos)
        << records->rowTexts[3]->text();
    EXPECT_EQ(first.find("unranked"), std::string::npos) << first;
    for (auto* row : records->rows) EXPECT_TRUE(row->activeSelf());
    EXPECT_NE(records->dailyText->text().find("3,050"), std::string::npos) << records->dailyText->text();
    // The run at 70 % speed is one of the two: unranked, but still an attempt.
    EXPECT_NE(records->dailyText->text().find("2 attempts"), std::string::npos) << records->dailyText->text();
    const std::string totals = records->totalsText->text();
    // The totals cover all twelve runs, not just the ten that have a row.
    EXPECT_NE(totals.find("12 runs"), std::string::npos) << totals;
    EXPECT_NE(totals.find("20,100 m driven"), std::string::npos) << totals;  // 12 × 300 + 250 × 66
    // 12 × 10 + (0 + 1 + … + 11) = 120 + 66.
    EXPECT_NE(totals.find("186 coins"), std::string::npos) << totals;
    // Runs i = 0, 4 and 8.
    EXPECT_NE(totals.find("3 helicopters survived"), std::string::npos) << totals;
    // 1, 2, 3 November, then today.
    EXPECT_NE(totals.find("longest streak 3 days"), std::string::npos) << totals;
    EXPECT_NE(records->dailyButtonText->text().find("3,050 m"), std::string::npos);

    // WATCH on the second row asks for that run.
    records->rows[1]->Find("Watch Button")->Get<platform::ButtonView>()->Click();
    // The second row is i = 10, inserted eleventh.
    EXPECT_EQ(world->GetSystem<history::RunLog>()->watchRequest, 11);
    records->Close();
    EXPECT_FALSE(records->panel->activeSelf());
}

TEST_F(MenuWithHistory, AnEmptyHistoryShowsNoRowsAndANewDailyRoad) {
    Prepare(0);
    records->Open();
    // The row objects exist even with no runs; they are switched off rather than missing.
    for (auto* row : records->rows) EXPECT_FALSE(row->activeSelf());
    EXPECT_NE(records->emptyText->text().find("No runs yet"), std::string::npos);
    EXPECT_NE(records->dailyText->text().find("not driven yet"), std::string::npos);
    EXPECT_NE(records->dailyButtonText->text().find("new road"), std::string::npos);
}

TEST_F(MenuWithHistory, TheDailyButtonStartsTodaysRoad) {
    Prepare(0);
    auto* button = world->Find("Daily Button");
    ASSERT_TRUE(button);
    button->Get<platform::ButtonView>()->Click();
    // The click does not have to change the scene at once: up to 240 ticks, four seconds of game
    // time, are allowed, and the loop stops as soon as the game scene is active.
    for (int i = 0; i < 240 && world->scenes.activeSceneIndex() != 1; ++i) world->Tick(1.0f / 60.0f);
    ASSERT_EQ(world->scenes.activeSceneIndex(), 1);
    EXPECT_EQ(world->GetSystem<history::RunLog>()->daily(), history::TodayUtc());
}

}  // namespace

// At the largest text the ten rows and the totals keep the full larger size: the rows grow and
// scroll rather than the words shrinking into the ten tenths of the screen they share at 100 %.
TEST_F(MenuWithHistory, AtLargeTextTheRowsGrowAndTheListScrolls) {
    float rowSize[2] = {}, totalsSize[2] = {};
    float overflow[2] = {};
    const int sizes[2] = {100, 150};
    for (int k = 0; k < 2; ++k) {
        // The second pass replaces the world of the first, so only plain numbers are carried over
        // in the arrays.
        Prepare(12, sizes[k]);
        records->Open();
        // The sizes are measured only after the opened panel has had two ticks to lay itself out.
        for (int i = 0; i < 2; ++i) world->Tick(1.0f / 60.0f);
        rowSize[k] = records->rowTexts[0]->Layout().fontSize;
        totalsSize[k] = records->totalsText->Layout().fontSize;
        // The scroll view sits two levels above a row, on the parent of the object that holds the
        // rows.
        auto* list = records->rows[0]->parent()->parent()->Get<platform::ScrollView>();
        ASSERT_TRUE(list) << "the rows lie in a scroll view";
        overflow[k] = list->Overflow().y;
        if (k == 1) {
            // Scrolled to its end, the tenth row's WATCH is inside the list's window.
            list->SetVerticalNormalizedPosition(0);
            // The rectangles below are read after a tick, so that they follow the new scroll
            // position.
            world->Tick(1.0f / 60.0f);
            const auto watch =
                records->rows[9]->Find("Watch Button")->Get<platform::LayoutRect>()->screenRect();
            const auto window = list->ViewportScreenRect();
            // Half a pixel of slack at either edge absorbs rounding in the layout.
            EXPECT_GE(watch.min.y + 0.5f, window.min.y);
            EXPECT_LE(watch.max.y, window.max.y + 0.5f);
        }
    }
    EXPECT_NEAR(rowSize[1], rowSize[0] * 1.5f, rowSize[0] * 0.01f);
    EXPECT_NEAR(totalsSize[1], totalsSize[0] * 1.5f, totalsSize[0] * 0.01f);
    EXPECT_FLOAT_EQ(overflow[0], 0.0f) << "at 100 % the ten rows fit as they always did";
    EXPECT_GT(overflow[1], 0.0f);
}
