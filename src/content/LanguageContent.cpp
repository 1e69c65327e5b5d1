#include "content/LanguageContent.h"

#include "audio/ProfileKeys.h"
#include "content/DataLoader.h"
#include "content/MenuContent.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/i18n/Language.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/TextShaping.h"
#include "platform/ui/UiSystem.h"

namespace lr::content {

using platform::SceneObject;
using platform::i18n::Tr;

namespace {

constexpr float kRowHeight = 104;
constexpr float kRowGap = 12;
const platform::Color kChosenColor = platform::Rgb(0x00C851);

// The languages a player can pick: the pseudo-language only in a development build.
std::vector<const platform::i18n::LanguageInfo*> Offered(const platform::World& world) {
    std::vector<const platform::i18n::LanguageInfo*> out;
    for (const auto& l : platform::i18n::Languages())
        if (!l.pseudo || world.app.isDebugBuild) out.push_back(&l);
    return out;
}

}  // namespace

std::string LocaleDirectory() {
    return DataDirectory() + "/locale";
}

std::string BootLanguage(std::string_view forced, const platform::World& world,
                         const std::vector<std::string>& systemPreferences) {
    if (!forced.empty()) return platform::i18n::Choose({std::string(forced)});
    if (world.store && world.store->HasKey(keys::kLanguage)) {
        const std::string picked = world.store->GetString(keys::kLanguage);
        // A stored code the game no longer ships falls through to the system's language.
        if (platform::i18n::FindLanguage(picked)) return platform::i18n::Choose({picked});
    }
    return platform::i18n::Choose(systemPreferences);
}

void ShowLanguage(platform::World& world, std::string_view code) {
    std::string error;
    if (!platform::i18n::SetLanguage(code, LocaleDirectory(), error) || !error.empty())
        world.log.Warning("Language: " + error);
    const auto& shown = platform::i18n::CurrentLanguage();
    // Shaped once now, so that no glyph of the language is first met in the middle of a run.
    const std::vector<std::string> texts = platform::i18n::CurrentTexts();
    platform::PrepareLanguage(shown.code, texts);
    // Arabic's menus, garage rows and dialogs mirror; the road, being 3D, never does.
    world.GetOrAddSystem<platform::UiSystem>().rightToLeft = shown.rightToLeft;
}

SceneObject& AddLanguageScreen(SceneObject& canvas, bool rebuild) {
    SceneObject& screen = AddWidget(canvas, "Language Screen", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    screen.Add<platform::ImageView>(platform::Sprite(), platform::Rgb(0x000000, 0.7f));  // takes stray taps
    const auto offered = Offered(canvas.world());
    // Two columns: fourteen languages in one would not fit a phone held upright.
    const std::size_t rows = (offered.size() + 1) / 2;
    const float listHeight = static_cast<float>(rows) * (kRowHeight + kRowGap);
    const float half = (listHeight + 330) / 2;
    SceneObject& panel = AddWidget(screen, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {-470, -half}, {470, half});
    AddPanel(panel, kPanelColor, 40);
    SceneObject& title = AddWidget(panel, "Title", {0, 1}, {1, 1}, {30, -130}, {-30, -30});
    // TRANSLATORS: the title of the screen where the player picks the game's language.
    AddLabel(title, Tr("LANGUAGE"),
             {72, kAccentColor, platform::HorizontalAlign::Center, platform::VerticalAlign::Middle, true});
    SceneObject* s = &screen;
    const std::string shown(platform::i18n::CurrentLanguage().code);
    for (std::size_t i = 0; i < offered.size(); ++i) {
        const auto* language = offered[i];
        const float top = -150 - static_cast<float>(i / 2) * (kRowHeight + kRowGap);
        const float x0 = i % 2 == 0 ? 0.0f : 0.5f;
        SceneObject& row =
            AddWidget(panel, std::string(language->code), {x0, 1}, {x0 + 0.5f, 1},
                      {i % 2 == 0 ? 40.0f : 8.0f, top - kRowHeight}, {i % 2 == 0 ? -8.0f : -40.0f, top});
        const bool chosen = language->code == shown;
        const std::string code(language->code);
        // Each language is named in itself, so a player lost in a foreign one finds their own.
        AddButton(row, std::string(language->nativeName), chosen ? kChosenColor : kButtonColor, 48,
                  [s, code, rebuild] {
                      platform::World& world = s->world();
                      if (world.store) world.store->SetString(keys::kLanguage, code);
                      ShowLanguage(world, code);
                      s->SetActive(false);
                      if (rebuild) world.scenes.ReloadActiveScene();
                  });
    }
    AddButton(AddWidget(panel, "Close Button", {0.5f, 0}, {0.5f, 0}, {-250, 40}, {250, 150}), Tr("CLOSE"),
              platform::Rgb(0x546E7A), 56, [s] { s->SetActive(false); })
        .goesBack = true;
    screen.SetActive(false);
    return screen;
}

void OpenLanguageScreen(SceneObject& screen) {
    screen.SetActive(true);
}

}  // namespace lr::content
