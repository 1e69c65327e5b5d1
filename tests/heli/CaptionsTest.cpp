#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>

#include "HeliFixture.h"
#include "audio/ProfileKeys.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"
#include "run/Captions.h"
#include "run/HudContrast.h"

namespace lr {
namespace {

using test::HeliFixture;

// Every caption line that showed, as it read, while the fixture ran for `seconds`.
std::set<std::string> CaptionsSeen(HeliFixture& f, run::Captions& captions, double seconds) {
    std::set<std::string> seen;
    const int frames = static_cast<int>(seconds * 60);
    for (int i = 0; i < frames; ++i) {
        f.Frames(1);
        for (std::size_t line = 0; line < run::Captions::kLines; ++line)
            if (captions.lines[line]->activeInHierarchy()) seen.insert(captions.texts[line]->text());
    }
    return seen;
}

bool Has(const std::set<std::string>& seen, const std::string& words) {
    for (const std::string& s : seen)
        if (s.find(words) != std::string::npos) return true;
    return false;
}

// The sounds of an attack that carry meaning show as captions, with the side they come from,
// while the effects are off or the captions switch is on, and never otherwise.
TEST(Captions, AnAttackIsCaptionedWhileSoundsAreOffOrCaptionsOn) {
    struct Case {
        const char* name;
        int sounds, captions;
        bool shown;
    };
    const Case cases[] = {
        {"sounds on, captions off", 1, 0, false},
        {"sounds off", 0, 0, true},
        {"captions on", 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeliFixture f;
        f->store->SetInt(keys::kSounds, c.sounds);
        f->store->SetInt(keys::kCaptions, c.captions);
        auto* captions = f->FindObjectOfType<run::Captions>();
        ASSERT_NE(captions, nullptr);
        f.LiftCar();
        f.SetLevel(80, 0);
        f.StartAttack();
        const std::set<std::string> warning = CaptionsSeen(f, *captions, 6.5);
        EXPECT_EQ(Has(warning, "Helicopter approaching (behind)"), c.shown);
        const std::set<std::string> attack = CaptionsSeen(f, *captions, 14);
        EXPECT_EQ(Has(attack, "Rocket launched"), c.shown);
        // Markers on both sides of the picture are marked over the salvos of an attack.
        EXPECT_EQ(Has(attack, "<<  Rocket locked on"), c.shown);
        EXPECT_EQ(Has(attack, "Rocket locked on  >>"), c.shown);
        if (!c.shown) {
            EXPECT_TRUE(warning.empty() && attack.empty());
        }
    }
}

// A boost's end is captioned once its speed has worn off; a switch of the setting in the
// middle of a run counts for the next cue.
TEST(Captions, TheBoostsEndShowsOnceCaptionsAreSwitchedOn) {
    HeliFixture f;
    auto* captions = f->FindObjectOfType<run::Captions>();
    ASSERT_NE(captions, nullptr);
    f.player().Boost();
    EXPECT_TRUE(CaptionsSeen(f, *captions, 4).empty()) << "captions are off by default";
    f->store->SetInt(keys::kCaptions, 1);
    f.player().Boost();
    const std::set<std::string> seen = CaptionsSeen(f, *captions, 4);
    EXPECT_EQ(seen, std::set<std::string>{"Boost running out"});
    // And it goes again after its while.
    f.Seconds(captions->lineSeconds + 0.1);
    for (std::size_t line = 0; line < run::Captions::kLines; ++line)
        EXPECT_FALSE(captions->lines[line]->activeInHierarchy());
}

// A crash takes the captions off the screen, whose bottom is then the dead screen's buttons,
// and no cue comes after it.
TEST(Captions, TheCrashClearsThemAndNoneFollows) {
    HeliFixture f;
    f->store->SetInt(keys::kCaptions, 1);
    auto* captions = f->FindObjectOfType<run::Captions>();
    ASSERT_NE(captions, nullptr);
    f.player().Boost();
    const glm::vec3 left = f.carPosition() + glm::vec3(-3, 0, 10);
    captions->Post(run::Cue::RocketLockOn, &left);
    f.Frames(1);
    ASSERT_TRUE(captions->lines[0]->activeInHierarchy());
    f.player().Dead();
    EXPECT_TRUE(CaptionsSeen(f, *captions, 4).empty()) << "the boost wore off after the crash, unannounced";
    captions->Post(run::Cue::RocketLaunch, &left);
    EXPECT_TRUE(CaptionsSeen(f, *captions, 0.5).empty());
}

bool Within(const platform::SceneObject& o, const platform::SceneObject& root) {
    for (const platform::SceneObject* p = &o; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

// Every caption size, with and without a larger text size, at the phone's and the tablet's
// shapes: all three lines, each with the longest words of a cue, stay on the screen, clear of
// the HUD's boxes and drawn over them, their words inside their strips; a size of their own
// ignores the text size; each background paints the strips as chosen.
TEST(Captions, EverySizeStaysOnTheScreenAboveTheHudAndEachBackgroundShows) {
    struct Case {
        int captionSize, textSize, background, highContrast;
        float font;   // the words' size asked for, in canvas units
        float alpha;  // of the strips
    };
    const Case cases[] = {
        {0, 100, 1, 0, 42, 0.8f},    // as they always were
        {0, 150, 1, 0, 63, 0.8f},    // following the text size, as far as the strip has room
        {0, 100, 1, 1, 42, 1.0f},    // high contrast makes the strip solid
        {100, 150, 1, 0, 42, 0.8f},  // a size of their own: the text size is left out
        {150, 100, 2, 0, 63, 1.0f}, {200, 100, 0, 0, 84, 0.0f},
        {200, 150, 0, 1, 84, 0.0f},  // none stays none in high contrast: the player's choice
    };
    const struct {
        const char* name;
        int width, height;
    } shapes[] = {{"9:16", 1080, 1920}, {"3:4", 1536, 2048}};
    for (const auto& shape : shapes)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(shape.name) + " caption size " + std::to_string(c.captionSize) +
                         " text " + std::to_string(c.textSize) + " background " +
                         std::to_string(c.background) + " contrast " + std::to_string(c.highContrast));
            test::GameFixture::Setup setup;
            setup.profile = [&](platform::SettingsStore& store) {
                store.SetInt(keys::kCaptions, 1);
                store.SetInt(keys::kTextSize, c.textSize);
                store.SetInt(keys::kHighContrast, c.highContrast);
                if (c.captionSize) store.SetInt(keys::kCaptionSize, c.captionSize);
                if (c.background != 1) store.SetInt(keys::kCaptionBackground, c.background);
            };
            test::GameFixture f(setup);
            f->input.screenWidth = shape.width;
            f->input.screenHeight = shape.height;
            f.Frames(1);
            f.ClearRoad();
            auto* captions = f->FindObjectOfType<run::Captions>();
            ASSERT_NE(captions, nullptr);
            const glm::vec3 behind = f.player().transform().position() + glm::vec3(0, 0, -40);
            const glm::vec3 left = f.player().transform().position() + glm::vec3(-30, 0, 20);
            captions->Post(run::Cue::HelicopterApproach, &behind);
            captions->Post(run::Cue::RocketLockOn, &left);
            captions->Post(run::Cue::BoostEnd, &behind);
            f.Frames(2);
            auto& ui = f->GetOrAddSystem<platform::UiSystem>();
            ui.BuildDrawList(f.world());
            const platform::SceneObject* hud = f->Find("Run Screens")->Find("HUD");
            ASSERT_NE(hud, nullptr);
            std::vector<platform::UiRect> lines, hudBoxes;
            for (const platform::UiElement& e : ui.drawList()) {
                for (std::size_t i = 0; i < run::Captions::kLines; ++i)
                    if (e.object == captions->lines[i]) lines.push_back(e.screenRect);
                if (Within(*e.object, *hud) && e.object != hud && !e.screenRect.empty() && e.alpha > 0.05f)
                    hudBoxes.push_back(e.screenRect);
            }
            ASSERT_EQ(lines.size(), std::size_t{run::Captions::kLines}) << "every line shows";
            ASSERT_FALSE(hudBoxes.empty());
            for (const platform::UiRect& line : lines) {
                EXPECT_GE(line.min.x, 0);
                EXPECT_GE(line.min.y, 0);
                EXPECT_LE(line.max.x, static_cast<float>(shape.width));
                EXPECT_LE(line.max.y, static_cast<float>(shape.height));
                for (const platform::UiRect& box : hudBoxes) {
                    const bool apart = line.max.x <= box.min.x || box.max.x <= line.min.x ||
                                       line.max.y <= box.min.y || box.max.y <= line.min.y;
                    EXPECT_TRUE(apart) << "a caption covers the HUD";
                }
            }
            for (std::size_t i = 0; i < run::Captions::kLines; ++i) {
                const platform::TextLabel& text = *captions->texts[i];
                const platform::TextLayout& layout = text.Layout();
                const glm::vec2 room = text.LocalSize();
                EXPECT_FALSE(layout.wordBroken) << text.text();
                EXPECT_TRUE(layout.bounds.min.x >= -0.5f && layout.bounds.min.y >= -0.5f &&
                            layout.bounds.max.x <= room.x + 0.5f && layout.bounds.max.y <= room.y + 0.5f)
                    << text.text() << " outside its strip";
                // As large as asked where the width has room (a long line wraps or shrinks), and
                // in English never below the first size.
                EXPECT_LE(layout.fontSize, c.font + 0.5f) << text.text();
                EXPECT_GE(layout.fontSize, 42.0f - 0.5f) << text.text();
                if (c.font == 42.0f) {
                    EXPECT_NEAR(layout.fontSize, 42.0f, 0.5f) << text.text();
                }
                const float asked = c.captionSize ? 0.42f * static_cast<float>(c.captionSize) : 42.0f;
                EXPECT_FLOAT_EQ(text.minFontSize, 0.6f * asked) << "a longer language shrinks as far";
                EXPECT_FLOAT_EQ(captions->strips[i]->color.a, c.alpha);
            }
            // Drawn over the HUD and the run's screens.
            EXPECT_GT(captions->Get<platform::Canvas>()->sortOrder,
                      f->Find("Run Screens")->Get<platform::Canvas>()->sortOrder);
        }
}

// The HUD and the captions ask the profile again only when it changed: every way it can
// change mid-run must still reach them on the next frame, an undone change included.
TEST(Captions, TheirLookAndTheHudFollowEveryChangeOfTheSettingsMidRun) {
    test::GameFixture::Setup setup;
    setup.profile = [](platform::SettingsStore& store) { store.SetInt(keys::kCaptions, 1); };
    test::GameFixture f(setup);
    f.Frames(2);
    auto* captions = f->FindObjectOfType<run::Captions>();
    auto* hud = f->FindObjectOfType<run::HudContrast>();
    ASSERT_NE(captions, nullptr);
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(captions->strips[0], nullptr);
    ASSERT_NE(captions->texts[0], nullptr);
    platform::SettingsStore& store = *f->store;
    const float font = captions->texts[0]->fontSize;
    EXPECT_EQ(hud->applied, 0);
    EXPECT_FLOAT_EQ(captions->strips[0]->color.a, 0.8f);

    struct Step {
        const char* what;
        std::function<void()> change;
        int contrast;
        float alpha, fontScale;
    };
    const Step steps[] = {
        {"high contrast on", [&] { store.SetInt(keys::kHighContrast, 1); }, 1, 1.0f, 1.0f},
        {"a frame with no change", [] {}, 1, 1.0f, 1.0f},
        {"a caption size and no strip in one change",
         [&] {
             store.Transaction([&] {
                 store.SetInt(keys::kCaptionSize, 200);
                 store.SetInt(keys::kCaptionBackground, 0);
             });
         },
         1, 0.0f, 2.0f},
        {"a change undone by a throw",
         [&] {
             try {
                 store.Transaction([&] {
                     store.SetInt(keys::kHighContrast, 0);
                     store.SetInt(keys::kCaptionSize, 100);
                     throw std::runtime_error("undone");
                 });
             } catch (const std::runtime_error&) {
             }
         },
         1, 0.0f, 2.0f},
        {"the settings deleted",
         [&] {
             store.DeleteKey(keys::kHighContrast);
             store.DeleteKey(keys::kCaptionSize);
             store.DeleteKey(keys::kCaptionBackground);
         },
         0, 0.8f, 1.0f},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        f.Frames(1);
        EXPECT_EQ(hud->applied, step.contrast);
        EXPECT_FLOAT_EQ(captions->strips[0]->color.a, step.alpha);
        EXPECT_FLOAT_EQ(captions->texts[0]->fontSize, font * step.fontScale);
    }
}

}  // namespace
}  // namespace lr
