/*
 * Builds the records panel once and hands its parts to a RecordsScreen component, which gets
 * pointers to the overlay, the text labels and the rows. The texts that depend on the player's
 * records start empty. The buttons call back into the component through a copied pointer, so it
 * has to live as long as they do.
 */
#include "content/RecordsContent.h"

#include <string>

#include "content/MenuContent.h"
#include "history/RecordsScreen.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextLabel.h"

namespace lr::content {

history::RecordsScreen& AddRecordsPanel(platform::SceneObject& canvas) {
    // The component sits on the canvas rather than on the overlay, so hiding the overlay does not
    // deactivate it.
    auto& screen = canvas.Add<history::RecordsScreen>();
    auto& overlay = AddWidget(canvas, "Records", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    overlay.Add<platform::ImageView>(platform::Sprite(), platform::Rgb(0x000000, 0.85f));  // takes stray taps
    // 1,760 canvas units tall: it fits the 1920 reference height and stays centred on taller screens.
    auto& panel = AddWidget(overlay, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {-500, -880}, {500, 880});
    AddPanel(panel, kPanelColor, 40);
    // This is the full-screen overlay, not the inner "Panel" widget, so hiding it also removes the
    // dark backdrop that takes taps.
    screen.panel = &overlay;

    auto& title = AddWidget(panel, "Title", {0, 1}, {1, 1}, {0, -130}, {0, -30});
    AddLabel(title, "RECORDS",
             {76, kAccentColor, platform::HorizontalAlign::Center, platform::VerticalAlign::Middle, true});
    auto& daily = AddWidget(panel, "Daily", {0, 1}, {1, 1}, {40, -215}, {-40, -140});
    screen.dailyText = &AddLabel(daily, "", {38, platform::Color{1.0f}});
    auto& totals = AddWidget(panel, "Totals", {0, 1}, {1, 1}, {40, -345}, {-40, -225});
    screen.totalsText = &AddLabel(totals, "", {36, kMutedText});
    auto& header = AddWidget(panel, "Best Header", {0, 1}, {1, 1}, {40, -425}, {-40, -360});
    AddLabel(header, "BEST RUNS",
             {48, platform::Color{1.0f}, platform::HorizontalAlign::Center, platform::VerticalAlign::Middle,
              true});
    // Starts 440 units down, exactly where the first row does, so the message and the rows cannot
    // be read together.
    auto& empty = AddWidget(panel, "No Runs", {0, 1}, {1, 1}, {40, -560}, {-40, -440});
    screen.emptyText = &AddLabel(empty, "", {44, kMutedText});

    constexpr float kRowHeight = 104, kTop = -440;
    auto* s = &screen;
    for (int i = 0; i < history::RecordsScreen::kRows; ++i) {
        // Row 0 spans 440 to 534 units down and row 1 spans 544 to 638, a gap of 10. The close
        // button begins 1610 down, so at most 11 rows fit above it.
        const float top = kTop - static_cast<float>(i) * kRowHeight;
        auto& row = AddWidget(panel, "Run " + std::to_string(i + 1), {0, 1}, {1, 1},
                              {30, top - kRowHeight + 10}, {-30, top});
        AddPanel(row, platform::Rgb(i % 2 ? 0x2C3E50 : 0x314559), 18);
        auto& text = AddWidget(row, "Text", {0, 0}, {1, 1}, {24, 0}, {-230, 0});
        screen.rowTexts[static_cast<std::size_t>(i)] =
            &AddLabel(text, "", {36, platform::Color{1.0f}, platform::HorizontalAlign::Left});
        // The index is captured by value, so each button keeps its own row number after the loop
        // ends.
        AddButton(AddWidget(row, "Watch Button", {1, 0.5f}, {1, 0.5f}, {-210, -38}, {-12, 38}), "WATCH",
                  kButtonColor, 36, [s, i] { s->Watch(i); });
        screen.rows[static_cast<std::size_t>(i)] = &row;
    }
    AddButton(AddWidget(panel, "Close Button", {0.5f, 0}, {0.5f, 0}, {-250, 40}, {250, 150}), "CLOSE",
              kButtonColor, 56, [s] { s->Close(); })
        .goesBack = true;
    overlay.SetActive(false);
    return screen;
}

}  // namespace lr::content
