/*
 * Checks which language the game starts in and what changing it does to the menu. The first test
 * gives BootLanguage a forced code, a stored pick and the system's list, and compares only the
 * code it returns. The others build a front end, show a language through ShowLanguage, and in two
 * cases pick another one on the language screen. A pick is written to the world's store and
 * rebuilds the menu, so objects found before it have to be looked up again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/ProfileKeys.h"
#include "content/LanguageContent.h"
#include "menu/SettingsScreen.h"
#include "platform/core/SceneObject.h"
#include "platform/i18n/Language.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"
#include "support/FrontEndWorld.h"

namespace lr {
namespace {

// English again after each test: the language is the process's.
struct EnglishAfter {
    // Runs on every way out of a test, including the early return of a failed ASSERT, so a later
    // test does not start in German, Japanese or Arabic.
    ~EnglishAfter() {
        std::string error;
        platform::i18n::SetLanguage("en", content::LocaleDirectory(), error);
    }
};

// The first source that yields a usable code wins. With nothing forced or stored, "de-AT" gives
// "de" by dropping its region, and "sv-SE" alone matches nothing and ends in "en". The stored "xx"
// is passed over for the system's "fr-FR", which gives "fr".
TEST(LanguageChoice, ForcedThenPickedThenTheSystemsThenEnglish) {
    const struct {
        const char* forced;
        const char* stored;  // null: never picked
        std::vector<std::string> system;
        const char* shown;
    } cases[] = {
        {"", nullptr, {"de-AT", "en"}, "de"},
        {"", nullptr, {"sv-SE"}, "en"},
        {"", "ja", {"de-AT"}, "ja"},
        {"", "pt_BR", {}, "pt_BR"},
        {"", "xx", {"fr-FR"}, "fr"},  // a code no longer shipped: the
                                      // system's again
        {"ru", "ja", {"de"}, "ru"},
    };
    for (const auto& c : cases) {
        test::TestWorld world;
        // A null pick leaves the key out of the store altogether, which is the state before a
        // first pick.
        if (c.stored) world->store->SetString(keys::kLanguage, c.stored);
        EXPECT_EQ(content::BootLanguage(c.forced, *world, c.system), c.shown) << (c.stored ? c.stored : "-");
    }
}

TEST(LanguageChoice, APickOnTheLanguageScreenIsStoredShownAndRebuildsTheMenu) {
    // Declared before the menu so that it is destroyed after it: the world is torn down first, and
    // only then does the language change.
    EnglishAfter english;
    test::FrontEndWorld menu(0);
    content::ShowLanguage(*menu, "en");
    EXPECT_FALSE(menu->store->HasKey(keys::kLanguage)) << "nothing is stored until the player picks";

    menu.world.Seconds(content::kFaderRevealSeconds + 0.2);  // the fader lets taps through
    platform::SceneObject* button = menu->Find("Language Button");
    ASSERT_NE(button, nullptr);
    menu.Tap(*button);
    platform::SceneObject* screen = menu->Find("Language Screen");
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->activeInHierarchy());
    platform::SceneObject* german = screen->FindInDescendants("de");
    ASSERT_NE(german, nullptr);
    menu.Tap(*german);
    // The rebuild needs frames to happen, and the new menu then has a reveal of its own to wait
    // out.
    menu.world.Frames(2);
    menu.world.Seconds(content::kFaderRevealSeconds + 0.2);

    EXPECT_EQ(menu->store->GetString(keys::kLanguage), "de");
    EXPECT_EQ(platform::i18n::CurrentLanguage().code, "de");
    // The menu was built again in German.
    platform::SceneObject* start = menu->Find("Start Button");
    ASSERT_NE(start, nullptr);
    auto* caption = start->GetInChildren<platform::TextLabel>();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "LOS");
    const platform::SceneObject* again = menu->Find("Language Screen");
    EXPECT_TRUE(again == nullptr || !again->activeInHierarchy());
}

// The SETTINGS panel's first row: the language shown, in its own name; a press makes way for the
// LANGUAGE screen, and the rebuilt menu's panel names the language picked there.
TEST(LanguageChoice, TheSettingsPanelsLanguageRowNamesTheLanguageAndOpensTheScreen) {
    EnglishAfter english;
    test::FrontEndWorld menu(0);
    content::ShowLanguage(*menu, "en");
    menu.world.Seconds(content::kFaderRevealSeconds + 0.2);
    // Looks the panel up on every call, since the pick below rebuilds the menu and a reference
    // kept from before would not belong to the new one. It throws because a gtest ASSERT can't be
    // used in a lambda that returns a value.
    const auto settings = [&]() -> menu::SettingsScreen& {
        auto* screen = menu->FindObjectOfType<menu::SettingsScreen>(true);
        if (!screen) throw std::runtime_error("no settings panel");
        return *screen;
    };
    // The row is returned by reference into the screen's own list, so it is good only as long as
    // that screen is.
    const auto row = [&](menu::SettingsScreen& screen) -> const menu::SettingsScreen::Row& {
        for (const auto& r : screen.rows)
            if (r.kind == menu::SettingsScreen::Kind::Language) return r;
        throw std::runtime_error("no LANGUAGE row");
    };
    settings().Open();
    ASSERT_EQ(settings().rows.front().kind, menu::SettingsScreen::Kind::Language) << "the first row";
    EXPECT_EQ(row(settings()).value->text(), "English");
    row(settings()).object->FindInDescendants("Controls")->Get<platform::ButtonView>()->Click();
    EXPECT_FALSE(settings().isOpen()) << "the panel makes way";
    platform::SceneObject* screen = menu->Find("Language Screen");
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->activeInHierarchy());

    menu.Tap(*screen->FindInDescendants("ja"));
    menu.world.Frames(2);
    menu.world.Seconds(content::kFaderRevealSeconds + 0.2);
    EXPECT_EQ(menu->store->GetString(keys::kLanguage), "ja");
    settings().Open();
    EXPECT_EQ(row(settings()).value->text(), "日本語");
    EXPECT_EQ(row(settings()).object->Find("Caption")->GetInChildren<platform::TextLabel>()->text(),
              platform::i18n::Tr("LANGUAGE"));
    // Guards the check above: if Tr fell back to its key, caption and expectation would both read
    // "LANGUAGE" and agree without any translation.
    EXPECT_NE(std::string(platform::i18n::Tr("LANGUAGE")), "LANGUAGE");
}

// Both calls act on one world, so the second has to clear the flag the first one set.
TEST(LanguageChoice, ArabicMirrorsTheScreensAndEnglishTurnsThemBack) {
    EnglishAfter english;
    test::FrontEndWorld menu(0);
    content::ShowLanguage(*menu, "ar");
    EXPECT_TRUE(menu->GetOrAddSystem<platform::UiSystem>().rightToLeft);
    content::ShowLanguage(*menu, "en");
    EXPECT_FALSE(menu->GetOrAddSystem<platform::UiSystem>().rightToLeft);
}

}  // namespace
}  // namespace lr
