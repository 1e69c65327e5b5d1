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
#include "platform/ui/TextLabel.h"

namespace lr::content {

using lr::platform::i18n::Tr;

namespace {

void AddBoardView(platform::SceneObject& panel, platform::SceneObject& list, platform::TextLabel& header,
                  float top, float bottom) {
    auto& board = AddWidget(panel, "Board", {0, 0}, {1, 1}, {40, bottom}, {-40, top});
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
    auto& toggle = AddButton(AddWidget(panel, "Board Toggle", {1, 1}, {1, 1}, {-290, -335}, {-30, -270}),
                             Tr("BEST RUNS"), kButtonColor, 30, [v, &header] {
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

    auto& title = AddWidget(panel, "Title", {0, 1}, {1, 1}, {0, -105}, {0, -15});
    AddLabel(title, Tr("RECORDS"),
             {76, kAccentColor, platform::HorizontalAlign::Center, platform::VerticalAlign::Middle, true});
    auto& daily = AddWidget(panel, "Daily", {0, 1}, {1, 1}, {40, -170}, {-360, -105});
    screen.dailyText = &AddLabel(daily, "", {34, platform::Color{1.0f}, platform::HorizontalAlign::Left});
    auto* s = &screen;
    AddButton(AddWidget(panel, "Race Button", {1, 1}, {1, 1}, {-350, -180}, {-30, -100}), Tr("RACE THE BEST"),
              platform::Rgb(0x01579B), 32, [s, startGame] {
                  if (s->ArmRaceTheBest() && startGame) startGame();
              });
    auto& totals = AddWidget(panel, "Totals", {0, 1}, {1, 1}, {40, -275}, {-40, -170});
    screen.totalsText = &AddLabel(totals, "", {36, kMutedText});
    auto& header = AddWidget(panel, "Best Header", {0, 1}, {1, 1}, {40, -330}, {-40, -275});
    auto& headerText = AddLabel(header, Tr("BEST RUNS"),
                                {48, platform::Color{1.0f}, platform::HorizontalAlign::Center,
                                 platform::VerticalAlign::Middle, true});
    // The rows share what the header and CLOSE leave, one tenth each.
    constexpr float kRowsTop = -330, kRowsBottom = 135;
    auto& list = AddWidget(panel, "Rows", {0, 0}, {1, 1}, {30, kRowsBottom}, {-30, kRowsTop});
    auto& empty = AddWidget(panel, "No Runs", {0, 1}, {1, 1}, {40, kRowsTop - 120}, {-40, kRowsTop});
    screen.emptyText = &AddLabel(empty, "", {44, kMutedText});
    // Beside RACE THE BEST, in the day's line's place: the rows keep their finger-sized height.
    auto& race = AddWidget(panel, "Race Line", {0, 1}, {1, 1}, {40, -170}, {-360, -105});
    screen.raceText = &AddLabel(race, "", {30, platform::Rgb(0xFFB74D), platform::HorizontalAlign::Left});

    constexpr float kShare = 1.0f / history::RecordsScreen::kRows;
    for (int i = 0; i < history::RecordsScreen::kRows; ++i) {
        const float top = 1.0f - static_cast<float>(i) * kShare;
        auto& row =
            AddWidget(list, "Run " + std::to_string(i + 1), {0, top - kShare}, {1, top}, {0, 0}, {0, 0});
        AddPanel(row, platform::Rgb(i % 2 ? 0x2C3E50 : 0x314559), 18);
        auto& text = AddWidget(row, "Text", {0, 0}, {1, 1}, {24, 0}, {-230, 0});
        screen.rowTexts[static_cast<std::size_t>(i)] =
            &AddLabel(text, "", {36, platform::Color{1.0f}, platform::HorizontalAlign::Left});
        // The whole height of the row: the button is what a finger aims at.
        AddButton(AddWidget(row, "Watch Button", {1, 0}, {1, 1}, {-210, 0}, {0, 0}), Tr("WATCH"),
                  kButtonColor, 36, [s, i] { s->Watch(i); });
        screen.rows[static_cast<std::size_t>(i)] = &row;
    }
    // With a leaderboard server, the day's board shares the list's room (BOARD / BEST RUNS).
    if (online::Client(canvas.world())) AddBoardView(panel, list, headerText, kRowsTop, kRowsBottom);

    AddButton(AddWidget(panel, "Close Button", {0.5f, 0}, {0.5f, 0}, {-250, 20}, {250, 125}), Tr("CLOSE"),
              kButtonColor, 56, [s] { s->Close(); })
        .goesBack = true;
    overlay.SetActive(false);
    return screen;
}

}  // namespace lr::content
