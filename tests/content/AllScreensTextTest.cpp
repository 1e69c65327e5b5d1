// Every screen in every language, at the phone shapes the game meets and at 100 % and 150 %
// text: no text may leave its
// box or be cut, no glyph may be missing from the fonts, and in the pseudo-language qps every
// text must carry its brackets (one without went around the catalogue). Layout only: nothing
// is rasterised, so the whole matrix takes seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/LanguageContent.h"
#include "content/Scenes.h"
#include "garage/GarageManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/i18n/Language.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextLabel.h"
#include "profile/GlobalController.h"
#include "run/Captions.h"
#include "run/UIManager.h"
#include "support/TestWorld.h"

namespace lr {
namespace {

struct Shape {
    const char* name;
    int width, height;
};
// 9:16, 9:19.5, 9:21 and 3:4 (a tablet).
constexpr Shape kShapes[] = {
    {"9:16", 1080, 1920}, {"9:19.5", 1080, 2340}, {"9:21", 1080, 2520}, {"3:4", 1440, 1920}};
constexpr const char* kSceneNames[] = {"menu", "game", "garage"};
// Slack for rounding, in the label's own units.
constexpr float kSlack = 1.0f;

// The label's text as the player reads it: tags and sprites left out.
std::string Visible(const std::string& rich) {
    std::string out;
    bool inTag = false;
    for (char c : rich) {
        if (c == '<') inTag = true;
        if (!inTag) out.push_back(c);
        if (c == '>') inTag = false;
    }
    return out;
}

bool HasLetter(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80 || std::isalpha(c)) return true;
    }
    return false;
}

// Every widget of the scene's canvases shown at once: the panels a tap opens (pause, dead
// screen, results, rank-up, alerts, records, privacy, the LANGUAGE screen, the SETTINGS panel,
// both garage tabs)
// lie each in their own place, and each label is held to its own box.
void ShowEverything(platform::World& world) {
    std::vector<platform::LayoutRect*> rects;
    for (const auto& root : world.Roots()) root->GetAllInChildren(rects, true);
    for (auto* rect : rects) rect->object().SetActive(true);
}

// The texts code writes when a moment comes: the rank-up's bonus, the best distance, a garage
// alert; each shown so its words meet their box too.
void WriteMomentTexts(platform::World& world, int scene) {
    if (scene == 1) {
        std::vector<run::UIManager*> ui;
        world.FindObjectsOfType(ui, true);
        for (auto* u : ui) {
            u->ShowCurrentResetInfo();
            u->UpdateHighscore();
        }
    }
    if (scene == 2) {
        std::vector<garage::GarageManager*> garages;
        world.FindObjectsOfType(garages, true);
        for (auto* g : garages) g->BuyCarModal(9);
    }
}

struct Problem {
    std::string where;
};

void CheckLabel(const platform::TextLabel* label, const std::string& where, bool pseudo,
                std::vector<std::string>& problems) {
    {
        if (label->text().empty() || !label->object().Get<platform::LayoutRect>()) return;
        const auto& layout = label->Layout();
        const glm::vec2 size = label->LocalSize();
        const std::string name = where + " '" + label->object().name + "' \"" + label->text() + "\"";
        if (layout.missingGlyph) problems.push_back(name + ": a glyph no font has");
        if (layout.wordBroken) problems.push_back(name + ": a word cut across two lines");
        if (layout.glyphs.empty() && layout.sprites.empty()) return;
        const auto& b = layout.bounds;
        const bool spills =
            b.min.x < -kSlack || b.min.y < -kSlack || b.max.x > size.x + kSlack || b.max.y > size.y + kSlack;
        if (spills)
            problems.push_back(name + ": laid out " + std::to_string(b.width()) + " x " +
                               std::to_string(b.height()) + " in a box of " + std::to_string(size.x) + " x " +
                               std::to_string(size.y));
        // The LANGUAGE screen names each language in itself, in every language.
        const bool languageName =
            std::any_of(platform::i18n::Languages().begin(), platform::i18n::Languages().end(),
                        [&](const auto& l) { return l.nativeName == label->text(); });
        if (pseudo && !languageName) {
            const std::string visible = Visible(label->text());
            if (HasLetter(visible) &&
                (visible.find('[') == std::string::npos || visible.find(']') == std::string::npos))
                problems.push_back(name + ": shown without the catalogue (no brackets)");
        }
    }
}

void CheckLabels(platform::World& world, const std::string& where, bool pseudo,
                 std::vector<std::string>& problems) {
    std::vector<platform::TextLabel*> labels;
    world.FindObjectsOfType(labels);
    for (const auto* label : labels) CheckLabel(label, where, pseudo, problems);
}

// Each caption from each side in a caption line: they come mid-run, one at a time, so the
// screen at rest never shows them.
void CheckCaptions(platform::World& world, const std::string& where, bool pseudo,
                   std::vector<std::string>& problems) {
    auto* captions = world.FindObjectOfType<run::Captions>(true);
    if (!captions || !captions->texts[0]) {
        problems.push_back(where + ": no caption line");
        return;
    }
    platform::TextLabel& line = *captions->texts[0];
    // At their first size and at the largest of their own.
    for (const int size : {0, 200}) {
        world.store->SetInt("caption size", size);
        captions->ApplyLook();
        for (auto cue : {run::Cue::HelicopterApproach, run::Cue::RocketLockOn, run::Cue::RocketLaunch,
                         run::Cue::BoostEnd})
            for (auto side :
                 {run::CueSide::Left, run::CueSide::Centre, run::CueSide::Right, run::CueSide::Behind}) {
                run::Captions::WriteLine(line, cue, side);
                CheckLabel(&line, where + " caption at " + std::to_string(size), pseudo, problems);
            }
    }
}

// Each scene at the game's own text size and at the largest the settings offer.
std::vector<std::pair<int, int>> Matrix() {
    std::vector<std::pair<int, int>> out;
    for (const int text : {100, 150})
        for (int scene = 0; scene < 3; ++scene) out.emplace_back(scene, text);
    return out;
}

class AllScreensText : public ::testing::TestWithParam<const platform::i18n::LanguageInfo*> {};

TEST_P(AllScreensText, EveryTextFitsItsBoxWithEveryGlyph) {
    const auto& language = *GetParam();
    std::vector<std::string> problems;
    for (const Shape& shape : kShapes) {
        for (const auto& [scene, text] : Matrix()) {
            const std::string where =
                std::string(shape.name) + " " + kSceneNames[scene] + (text == 100 ? "" : " at 150 % text");
            test::TestWorld world;
            world->store->SetInt("tutorial", 1);
            world->store->SetInt("text size", text);
            // The game as a practice run: its mark and END PRACTICE show too.
            if (scene == 1) world->store->SetInt("practice", 1);
            world->app.isDebugBuild = true;  // the LANGUAGE screen lists qps too
            world->input.screenWidth = shape.width;
            world->input.screenHeight = shape.height;
            content::ShowLanguage(*world, language.code);
            content::RegisterScenes(*world);
            world->scenes.LoadScene(scene);
            world->FlushSceneLoad();
            world.Frames(2);
            WriteMomentTexts(*world, scene);
            ShowEverything(*world);
            world.Frames(1);
            CheckLabels(*world, where, language.pseudo, problems);
            if (scene == 1) CheckCaptions(*world, where, language.pseudo, problems);
        }
    }
    std::string error;
    platform::i18n::SetLanguage("en", "", error);
    // One line per fault, at most a screenful, so a broken translation reads at a glance.
    std::string report;
    for (std::size_t i = 0; i < problems.size() && i < 40; ++i) report += "\n  " + problems[i];
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems in " << language.code << ":" << report;
}

std::string LanguageName(const ::testing::TestParamInfo<const platform::i18n::LanguageInfo*>& info) {
    return std::string(info.param->code);
}

std::vector<const platform::i18n::LanguageInfo*> AllLanguages() {
    std::vector<const platform::i18n::LanguageInfo*> out;
    for (const auto& l : platform::i18n::Languages()) out.push_back(&l);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Languages, AllScreensText, ::testing::ValuesIn(AllLanguages()), LanguageName);

}  // namespace
}  // namespace lr
