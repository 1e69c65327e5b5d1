#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/ProfileKeys.h"
#include "content/LanguageContent.h"
#include "platform/core/SceneObject.h"
#include "platform/i18n/Language.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"
#include "support/FrontEndWorld.h"

namespace lr {
namespace {

// English again after each test: the language is the process's.
struct EnglishAfter {
    ~EnglishAfter() {
        std::string error;
        platform::i18n::SetLanguage("en", content::LocaleDirectory(), error);
    }
};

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
        if (c.stored) world->store->SetString(keys::kLanguage, c.stored);
        EXPECT_EQ(content::BootLanguage(c.forced, *world, c.system), c.shown) << (c.stored ? c.stored : "-");
    }
}

TEST(LanguageChoice, APickOnTheLanguageScreenIsStoredShownAndRebuildsTheMenu) {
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
