/*
 * Builds the SETTINGS panel from a table: each kept entry of kRows becomes a row with its caption
 * on the left and its controls on the right. AddSettingsPanel puts a SettingsScreen on the canvas,
 * walks the table, records a Row in that screen and wires the controls to the screen's methods.
 * Volume rows get a slider between two step buttons from AddVolumeControls; the other kinds get a
 * single button. The click handlers change nothing themselves: they pass a key or a row index to
 * the screen, which holds pointers to the labels and sliders in its rows.
 */
#include "content/SettingsContent.h"

#include <string>
#include <string_view>

#include "audio/ControlBindings.h"
#include "audio/ProfileKeys.h"
#include "content/LanguageContent.h"
#include "content/MenuContent.h"
#include "menu/SettingsScreen.h"
#include "platform/core/SceneObject.h"
#include "platform/i18n/Language.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SliderView.h"
#include "platform/ui/TextLabel.h"

namespace lr::content {

namespace {

using Kind = menu::SettingsScreen::Kind;
using platform::SceneObject;
using platform::i18n::Tr;

// A key alone does not identify a row: the three KEY rows and the reset row share kKeyBindings, so
// the binding rows differ only by action and caption.
struct RowSpec {
    std::string_view key;
    Kind kind;
    // Used twice: untranslated as the name of the row's object, and through Tr as the text on
    // screen.
    const char* caption;
    // Set in the table only for the key and pad binding rows; the others carry the default Left.
    settings::Action action = settings::Action::Left;
};

// In the order a player looks for them: sound, steering, what the screen shows, the pace.
constexpr RowSpec kRows[] = {
    // First: a player who cannot read the rest finds their language at the top.
    {keys::kLanguage, Kind::Language, "LANGUAGE"},
    {keys::kMusic, Kind::Switch, "MUSIC"},
    {keys::kMusicVolume, Kind::Volume, "MUSIC VOLUME"},
    {keys::kSounds, Kind::Switch, "SOUNDS"},
    {keys::kEffectsVolume, Kind::Volume, "EFFECTS VOLUME"},
    {keys::kMonoSound, Kind::Option, "MONO SOUND"},
    {keys::kVibrate, Kind::Switch, "VIBRATION"},
    {keys::kSwipe, Kind::Switch, "STEERING"},
    {keys::kSwipeDistance, Kind::Choice, "SWIPE DISTANCE"},
    {keys::kInputBuffer, Kind::Option, "KEEP A SECOND LANE CHANGE"},
    {keys::kLeftHanded, Kind::Option, "LEFT-HANDED"},
    {keys::kTextSize, Kind::Choice, "TEXT SCALE"},
    {keys::kReducedMotion, Kind::Option, "REDUCED MOTION"},
    {keys::kHighContrast, Kind::Option, "HIGH CONTRAST"},
    {keys::kCaptions, Kind::Option, "CAPTIONS"},
    {keys::kCaptionSize, Kind::Choice, "CAPTION SIZE"},
    {keys::kCaptionBackground, Kind::Choice, "CAPTION BACKGROUND"},
    {keys::kGameSpeed, Kind::Choice, "GAME SPEED"},
    {keys::kTraffic, Kind::Choice, "TRAFFIC"},
    {keys::kAssistedSteering, Kind::Option, "ASSISTED STEERING"},
    {keys::kPractice, Kind::Option, "PRACTICE"},
    // The remap list: press a row, then the key or button.
    {keys::kKeyBindings, Kind::KeyBinding, "KEY: LEFT", settings::Action::Left},
    {keys::kKeyBindings, Kind::KeyBinding, "KEY: RIGHT", settings::Action::Right},
    {keys::kKeyBindings, Kind::KeyBinding, "KEY: PAUSE", settings::Action::Pause},
    {keys::kPadBindings, Kind::PadBinding, "PAD: LEFT", settings::Action::Left},
    {keys::kPadBindings, Kind::PadBinding, "PAD: RIGHT", settings::Action::Right},
    {keys::kPadBindings, Kind::PadBinding, "PAD: PAUSE", settings::Action::Pause},
    {keys::kKeyBindings, Kind::ResetBindings, "KEYS AND BUTTONS"},
};

// Targets 8 dp apart on the narrowest phone (24 units).
// The rows' captions as the catalogue knows them (the table above names the rows in English).
[[maybe_unused]] void MarkCaptions() {
    // AddSettingsPanel hands captions to Tr through a variable, so this is where they stand as
    // literals inside Tr. A caption added or reworded in kRows needs the same text here.
    Tr("LANGUAGE"), Tr("MUSIC"), Tr("MUSIC VOLUME"), Tr("SOUNDS"), Tr("EFFECTS VOLUME"), Tr("VIBRATION"),
        Tr("STEERING"), Tr("SWIPE DISTANCE"), Tr("KEEP A SECOND LANE CHANGE"), Tr("LEFT-HANDED"),
        Tr("TEXT SCALE"), Tr("REDUCED MOTION"), Tr("HIGH CONTRAST"), Tr("CAPTIONS"), Tr("GAME SPEED"),
        Tr("KEY: LEFT"), Tr("KEY: RIGHT"), Tr("KEY: PAUSE"), Tr("PAD: LEFT"), Tr("PAD: RIGHT"),
        Tr("PAD: PAUSE"), Tr("KEYS AND BUTTONS"), Tr("MONO SOUND"), Tr("CAPTION SIZE"),
        Tr("CAPTION BACKGROUND"), Tr("ASSISTED STEERING"), Tr("PRACTICE"), Tr("TRAFFIC");
}

// At 3 units per dp (1080 units across 360 dp) this gap is 10 dp.
constexpr float kRowSpacing = 30;
constexpr float kCaptionSize = 42;
constexpr float kValueSize = 44;
// The controls' column: a value button, or - slider + for a volume.
constexpr float kControlsWidth = 520;
// Two step buttons and two gaps of 16 leave the slider 520 - 300 - 32 = 188 units of the controls'
// column.
constexpr float kStepWidth = 150;

const platform::Color kRowColor = platform::Rgb(0x314559);
const platform::Color kValueColor = platform::Rgb(0x2F80ED);

// Fills the controls' column of a volume row and leaves the slider and its label in `row`. The
// buttons pass only a direction, -1 or 1, to StepVolume, while a drag passes the slider's new
// value to SliderMoved.
void AddVolumeControls(SceneObject& controls, menu::SettingsScreen& screen, menu::SettingsScreen::Row& row) {
    auto* s = &screen;
    // The handlers outlive this call, so each captures its own copy of the key instead of a
    // reference into the row.
    const std::string key(row.key);
    AddButton(AddWidget(controls, "Less", {0, 0}, {0, 1}, {0, 0}, {kStepWidth, 0}), Tr("-"), kValueColor, 72,
              [s, key] { s->StepVolume(key, -1); });
    AddButton(AddWidget(controls, "More", {1, 0}, {1, 1}, {-kStepWidth, 0}, {0, 0}), Tr("+"), kValueColor, 72,
              [s, key] { s->StepVolume(key, 1); });
    auto& bar = AddWidget(controls, "Slider", {0, 0}, {1, 1}, {kStepWidth + 16, 0}, {-kStepWidth - 16, 0});
    AddPanel(bar, platform::Rgb(0x1B2430, 0.95f), 30);
    // Both horizontal anchors are 0 and the offsets are 0, so the fill starts with no width; the
    // slider receives its rect below as fillRect.
    auto& fill = AddWidget(bar, "Fill", {0, 0}, {0, 1}, {0, 0}, {0, 0});
    auto& fillImage = fill.Add<platform::ImageView>(platform::Sprite("Panel"), platform::Rgb(0x00C851));
    fillImage.cornerRadius = 30;
    // The fill lies over the bar, and the slider sits on the bar: touches must pass through to it.
    fillImage.raycastTarget = false;
    auto& slider = bar.Add<platform::SliderView>();
    // SliderMoved therefore receives a value on a scale of 0 to 100, not 0 to 1.
    slider.minValue = 0;
    slider.maxValue = 100;
    slider.interactable = true;
    slider.fillRect = fill.Get<platform::LayoutRect>();
    slider.fillImage = &fillImage;
    slider.AddListener([s, key](float v) { s->SliderMoved(key, v); });
    row.slider = &slider;
    auto& value = AddWidget(bar, "Value", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    row.value = &AddLabel(value, "",
                          {kValueSize, platform::Color{1.0f}, platform::HorizontalAlign::Center,
                           platform::VerticalAlign::Middle, true});
}

}  // namespace

// The handlers keep raw pointers to the screen and, if given, to `languageScreen`, so both must
// live as long as the panel's buttons. Without a language screen, the LANGUAGE row is left out and
// openLanguages stays unset.
menu::SettingsScreen& AddSettingsPanel(SceneObject& canvas, SceneObject* languageScreen) {
    auto& screen = canvas.Add<menu::SettingsScreen>();
    if (languageScreen) screen.openLanguages = [languageScreen] { OpenLanguageScreen(*languageScreen); };
    auto& overlay = AddWidget(canvas, "Settings", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    overlay.Add<platform::ImageView>(platform::Sprite(), platform::Rgb(0x000000, 0.85f));  // takes stray taps
    // Centred and 1040 units wide, which leaves 20 on each side of a 1080-unit canvas.
    auto& panel = AddWidget(overlay, "Panel", {0.5f, 0}, {0.5f, 1}, {-520, 0}, {520, 0});
    AddPanel(panel, kPanelColor, 40);
    screen.panel = &overlay;

    auto& title = AddWidget(panel, "Title", {0, 1}, {1, 1}, {0, -120}, {0, -15});
    AddLabel(title, Tr("SETTINGS"),
             {76, kAccentColor, platform::HorizontalAlign::Center, platform::VerticalAlign::Middle, true});

    // The insets keep the list clear of its neighbours: the top starts 10 units under the title,
    // and the bottom edge at 210 stays 35 above the Close button, which ends at 175.
    auto& scrollObject = AddWidget(panel, "Scroll View", {0, 0}, {1, 1}, {20, 210}, {-20, -130});
    auto& scroll = scrollObject.Add<platform::ScrollView>();
    auto& content = AddWidget(scrollObject, "Content", {0, 1}, {1, 1}, {0, -10}, {0, 0});
    auto& stack = content.Add<RowStack>();
    stack.spacing = kRowSpacing;
    stack.padding = 10;
    scroll.content = content.Get<platform::LayoutRect>();

    auto* s = &screen;
    // Room for the whole table, enough with or without the language row, so adding a row never
    // moves the earlier ones.
    screen.rows.reserve(std::size(kRows));
    for (const RowSpec& spec : kRows) {
        if (spec.kind == Kind::Language && !languageScreen) continue;
        auto& row = screen.rows.emplace_back();
        row.key = std::string(spec.key);
        row.kind = spec.kind;
        row.baseHeight = kSettingsRowHeight;
        row.action = static_cast<int>(spec.action);
        // The position in screen.rows, not in kRows: with the language row skipped, "KEY: LEFT" is
        // entry 21 of the table, counted from 0, but row 20 of the screen.
        const std::size_t index = screen.rows.size() - 1;
        // RowStack places the row; only its size counts here.
        auto& object = AddWidget(content, std::string(spec.caption), {0.5f, 1}, {0.5f, 1},
                                 {-490, -kSettingsRowHeight}, {490, 0});
        AddPanel(object, kRowColor, 24);
        row.object = &object;
        // In a row 980 units wide the caption runs from 24 to 424 and the controls start at 448,
        // so a change of kControlsWidth moves both edges together.
        auto& caption = AddWidget(object, "Caption", {0, 0}, {1, 1}, {24, 0}, {-kControlsWidth - 36, 0});
        AddLabel(caption, Tr(spec.caption),
                 {kCaptionSize, platform::Color{1.0f}, platform::HorizontalAlign::Left,
                  platform::VerticalAlign::Middle, true});
        auto& controls = AddWidget(object, "Controls", {1, 0}, {1, 1}, {-kControlsWidth - 12, 0}, {-12, 0});
        const std::string key(spec.key);
        if (spec.kind == Kind::Volume) {
            // Stores row.slider and row.value itself, so the single-button path below is skipped.
            AddVolumeControls(controls, screen, row);
            continue;
        }
        std::function<void()> action;
        switch (spec.kind) {
            case Kind::Choice:
                action = [s, key] { s->Cycle(key); };
                break;
            case Kind::KeyBinding:
            case Kind::PadBinding:
                // Listen takes the row's index because the rows of one device share a key.
                action = [s, index] { s->Listen(index); };
                break;
            case Kind::ResetBindings:
                action = [s] { s->ResetBindings(); };
                break;
            case Kind::Language:
                action = [s] { s->OpenLanguages(); };
                break;
            // Switch and Option rows land here, as Volume has already left the loop. A new Kind
            // would toggle too unless it gets its own case.
            default:
                action = [s, key] { s->Toggle(key); };
                break;
        }
        AddButton(controls, "", kValueColor, kValueSize, std::move(action));
        // Relies on AddButton keeping its label in a child named "Text". The label starts empty,
        // ready for the screen to write the current value.
        row.value = controls.Find("Text")->Get<platform::TextLabel>();
    }

    AddButton(AddWidget(panel, "Close Button", {0.5f, 0}, {0.5f, 0}, {-250, 25}, {250, 175}), Tr("CLOSE"),
              kButtonColor, 56, [s] { s->Close(); })
        .goesBack = true;
    // Only the overlay is hidden; the SettingsScreen sits on the canvas, so its own object stays
    // active.
    overlay.SetActive(false);
    return screen;
}

}  // namespace lr::content
