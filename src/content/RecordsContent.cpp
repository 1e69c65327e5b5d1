#include "content/RecordsContent.h"

#include <string>

#include "content/MenuContent.h"
#include "history/RecordsScreen.h"
#include "online/BoardView.h"
#include "online/LeaderboardClient.h"
#include "platform/core/SceneObject.h"
#include "platform/i18n/Language.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextLabel.h"

namespace lr::content {

using lr::platform::i18n::Tr;

namespace {

void AddBoardView(platform::SceneObject& panel, platform::SceneObject& list, platform::TextLabel& header,
                  float top, float bottom, TextReflow& reflow, float largeTop, float largeBottom) {
    auto& board = AddWidget(panel, "Board", {0, 0}, {1, 1}, {40, bottom}, {-40, top});
    reflow.Add(board, {{0, 0}, {1, 1}, {40, largeBottom}, {-40, largeTop}});
    auto& view = panel.Add<online::BoardView>();
    view.bestRuns = &list;
    view.boardPanel = &board;
    view.boardText =
        &AddLabel(board, "",
                  {40, platform::Color{1.0f}, platform::HorizontalAlign::Left, platform::VerticalAlign::Top});
    header.SetText(Tr("TODAY'S BOARD"));
    // Left of the toggle: the heading gives it the right-hand end of its row.
    header.horizontalAlign = platform::HorizontalAlign::Left;
    auto* v = &view;
    auto& toggleObject = AddWidget(panel, "Board Toggle", {1, 1}, {1, 1}, {-290, -335}, {-30, -270});
    reflow.Add(toggleObject, {{1, 1}, {1, 1}, {-360, -670}, {-30, -580}});
    auto& toggle = AddButton(toggleObject, Tr("BEST RUNS"), kButtonColor, 30, [v, &header] {
        v->Toggle();
        header.SetText(v->showingBoard ? Tr("TODAY'S BOARD") : Tr("BEST RUNS"));
    });
    if (auto* caption = toggle.object().Find("Text"))
        view.toggleCaption = caption->Get<platform::TextLabel>();
}

}  // namespace

history::RecordsScreen& AddRecordsPanel(platform::SceneObject& canvas, std::function<void()> startGame) {
    auto& screen = canvas.Add<history::RecordsScreen>();
    auto& overlay = AddWidget(canvas, "Records", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    overlay.Add<platform::ImageView>(platform::Sprite(), platform::Rgb(0x000000, 0.85f));  // takes stray taps
    // As tall as the canvas: the 1920 reference height gives every row (and its WATCH) the
    // 48 CSS pixels a finger needs on a 360-pixel-wide phone, and taller screens taller rows.
    auto& panel = AddWidget(overlay, "Panel", {0.5f, 0}, {0.5f, 1}, {-510, 0}, {510, 0});
    AddPanel(panel, kPanelColor, 40);
    screen.panel = &overlay;
    // From 125 % text every line takes a taller place and the ten rows, each taller too, scroll
    // between the header and the bottom buttons instead of sharing that room.
    auto& reflow = panel.Add<TextReflow>();

    auto& title = AddWidget(panel, "Title", {0, 1}, {1, 1}, {0, -95}, {0, -5});
    reflow.Add(title, {{0, 1}, {1, 1}, {0, -155}, {0, -5}});
    AddLabel(title, Tr("RECORDS"),
             {76, kAccentColor, platform::HorizontalAlign::Center, platform::VerticalAlign::Middle, true});
    auto& daily = AddWidget(panel, "Daily", {0, 1}, {1, 1}, {40, -150}, {-40, -95});
    reflow.Add(daily, {{0, 1}, {1, 1}, {40, -300}, {-40, -155}});
    screen.dailyText = &AddLabel(daily, "", {38, platform::Color{1.0f}});
    auto* s = &screen;
    auto& totals = AddWidget(panel, "Totals", {0, 1}, {1, 1}, {40, -250}, {-40, -150});
    reflow.Add(totals, {{0, 1}, {1, 1}, {40, -580}, {-40, -300}});
    screen.totalsText = &AddLabel(totals, "", {36, kMutedText});
    auto& header = AddWidget(panel, "Best Header", {0, 1}, {1, 1}, {40, -305}, {-40, -250});
    reflow.Add(header, {{0, 1}, {1, 1}, {40, -670}, {-40, -580}});
    auto& headerText = AddLabel(header, Tr("BEST RUNS"),
                                {48, platform::Color{1.0f}, platform::HorizontalAlign::Center,
                                 platform::VerticalAlign::Middle, true});
    // The rows share what the header and the bottom buttons leave, one tenth each: on the 1920
    // reference height that is a finger's 48 dp (144 units) for every row's WATCH, and for
    // RACE THE BEST and CLOSE below them too.
    constexpr float kRowsTop = -305, kRowsBottom = 175;
    constexpr float kLargeRowsTop = -680, kLargeRowsBottom = 205, kLargeRowHeight = 216;
    auto& list = AddWidget(panel, "Rows", {0, 0}, {1, 1}, {30, kRowsBottom}, {-30, kRowsTop});
    reflow.Add(list, {{0, 0}, {1, 1}, {30, kLargeRowsBottom}, {-30, kLargeRowsTop}});
    // At 100 % the runs fill the view exactly and nothing scrolls; at large text they stand
    // taller than it, from its top.
    auto& runs = AddWidget(list, "Runs", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    reflow.Add(runs, {{0, 1}, {1, 1}, {0, -kLargeRowHeight * history::RecordsScreen::kRows}, {0, 0}});
    list.Add<platform::ScrollView>().content = runs.Get<platform::LayoutRect>();
    auto& empty = AddWidget(panel, "No Runs", {0, 1}, {1, 1}, {40, kRowsTop - 120}, {-40, kRowsTop});
    reflow.Add(empty, {{0, 1}, {1, 1}, {40, kLargeRowsTop - 170}, {-40, kLargeRowsTop}});
    screen.emptyText = &AddLabel(empty, "", {44, kMutedText});
    // Beside RACE THE BEST, in the day's line's place: the rows keep their finger-sized height.
    auto& race = AddWidget(panel, "Race Line", {0, 1}, {1, 1}, {40, -170}, {-360, -105});
    reflow.Add(race, {{0, 1}, {1, 1}, {40, -300}, {-40, -155}});
    screen.raceText = &AddLabel(race, "", {30, platform::Rgb(0xFFB74D), platform::HorizontalAlign::Left});

    constexpr float kShare = 1.0f / history::RecordsScreen::kRows;
    for (int i = 0; i < history::RecordsScreen::kRows; ++i) {
        const float top = 1.0f - static_cast<float>(i) * kShare;
        auto& row =
            AddWidget(runs, "Run " + std::to_string(i + 1), {0, top - kShare}, {1, top}, {0, 0}, {0, 0});
        AddPanel(row, platform::Rgb(i % 2 ? 0x2C3E50 : 0x314559), 18);
        auto& text = AddWidget(row, "Text", {0, 0}, {1, 1}, {24, 0}, {-230, 0});
        reflow.Add(text, {{0, 0}, {1, 1}, {24, 0}, {-310, 0}});
        screen.rowTexts[static_cast<std::size_t>(i)] =
            &AddLabel(text, "", {36, platform::Color{1.0f}, platform::HorizontalAlign::Left});
        // The whole height of the row: the button is what a finger aims at.
        auto& watch = AddWidget(row, "Watch Button", {1, 0}, {1, 1}, {-210, 0}, {0, 0});
        reflow.Add(watch, {{1, 0}, {1, 1}, {-290, 0}, {0, 0}});
        AddButton(watch, Tr("WATCH"), kButtonColor, 36, [s, i] { s->Watch(i); });
        screen.rows[static_cast<std::size_t>(i)] = &row;
    }
    // With a leaderboard server, the day's board shares the list's room (BOARD / BEST RUNS).
    if (online::Client(canvas.world()))
        AddBoardView(panel, list, headerText, kRowsTop, kRowsBottom, reflow, kLargeRowsTop, kLargeRowsBottom);

    auto& raceButton = AddWidget(panel, "Race Button", {0.5f, 0}, {0.5f, 0}, {15, 12}, {490, 162});
    reflow.Add(raceButton, {{0.5f, 0}, {0.5f, 0}, {15, 12}, {490, 192}});
    AddButton(raceButton, Tr("RACE THE BEST"), platform::Rgb(0x01579B), 40, [s, startGame] {
        if (s->ArmRaceTheBest() && startGame) startGame();
    });
    auto& closeButton = AddWidget(panel, "Close Button", {0.5f, 0}, {0.5f, 0}, {-490, 12}, {-15, 162});
    reflow.Add(closeButton, {{0.5f, 0}, {0.5f, 0}, {-490, 12}, {-15, 192}});
    AddButton(closeButton, Tr("CLOSE"), kButtonColor, 56, [s] { s->Close(); }).goesBack = true;
    overlay.SetActive(false);
    return screen;
}

}  // namespace lr::content
