#include "content/RecordsContent.h"

#include <string>

#include "content/MenuContent.h"
#include "history/RecordsScreen.h"
#include "platform/core/SceneObject.h"
#include "platform/i18n/Language.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextLabel.h"

namespace lr::content {

using lr::platform::i18n::Tr;

history::RecordsScreen& AddRecordsPanel(platform::SceneObject& canvas) {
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
    auto& daily = AddWidget(panel, "Daily", {0, 1}, {1, 1}, {40, -170}, {-40, -105});
    screen.dailyText = &AddLabel(daily, "", {38, platform::Color{1.0f}});
    auto& totals = AddWidget(panel, "Totals", {0, 1}, {1, 1}, {40, -275}, {-40, -170});
    screen.totalsText = &AddLabel(totals, "", {36, kMutedText});
    auto& header = AddWidget(panel, "Best Header", {0, 1}, {1, 1}, {40, -330}, {-40, -275});
    AddLabel(header, Tr("BEST RUNS"),
             {48, platform::Color{1.0f}, platform::HorizontalAlign::Center, platform::VerticalAlign::Middle,
              true});
    // The rows share what the header and CLOSE leave, one tenth each.
    constexpr float kRowsTop = -330, kRowsBottom = 135;
    auto& list = AddWidget(panel, "Rows", {0, 0}, {1, 1}, {30, kRowsBottom}, {-30, kRowsTop});
    auto& empty = AddWidget(panel, "No Runs", {0, 1}, {1, 1}, {40, kRowsTop - 120}, {-40, kRowsTop});
    screen.emptyText = &AddLabel(empty, "", {44, kMutedText});

    auto* s = &screen;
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
    AddButton(AddWidget(panel, "Close Button", {0.5f, 0}, {0.5f, 0}, {-250, 20}, {250, 125}), Tr("CLOSE"),
              kButtonColor, 56, [s] { s->Close(); })
        .goesBack = true;
    overlay.SetActive(false);
    return screen;
}

}  // namespace lr::content
