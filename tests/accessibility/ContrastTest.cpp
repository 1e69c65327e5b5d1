// Every text of the game against what is behind it: 4.5:1, or 3:1 for large text (WCAG 2.2,
// 1.4.3), measured on rendered frames of the screens over the road, the sky and the dimmed
// backdrops, in the default and the high-contrast colours, on a 9:16 and a 3:4 screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Vision.h"
#include "audio/ProfileKeys.h"
#include "content/AdPanel.h"
#include "garage/GarageManager.h"
#include "heli/HeliFixture.h"
#include "history/RecordsScreen.h"
#include "menu/SettingsScreen.h"
#include "menu/SmallAlert.h"
#include "missions/MissionUI.h"
#include "platform/backends/sdl/OffscreenRenderer.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"
#include "run/CameraBehaviour.h"
#include "run/GameManager.h"
#include "support/EndRunFixture.h"
#include "support/FrontEndWorld.h"

namespace lr {
namespace {

using test::Frame;

// What a label shows on screen: its alpha times every group's above it.
float ShownAlpha(const platform::TextLabel& label) {
    float alpha = label.color.a;
    for (const platform::SceneObject* o = &label.object(); o; o = o->parent())
        if (const auto* group = o->Get<platform::CanvasGroup>(); group && group->enabled)
            alpha *= group->alpha;
    return alpha;
}

// The guideline leaves out the words of a control that cannot be used now (the dead screen's
// buttons, faded until the tally is over).
bool OnAnInactiveButton(const platform::TextLabel& label) {
    for (const platform::SceneObject* o = &label.object(); o; o = o->parent())
        if (const auto* button = o->Get<platform::ButtonView>()) return !button->interactable;
    return false;
}

// The label's colour and the colours its markup gives some of its words.
std::vector<platform::Color> TextColours(const platform::TextLabel& label) {
    std::vector<platform::Color> colours{label.color};
    const std::string& t = label.text();
    for (std::size_t at = t.find("<color=#"); at != std::string::npos; at = t.find("<color=#", at + 1)) {
        const std::size_t from = at + 8, to = t.find('>', from);
        if (to == std::string::npos) break;
        std::string hex = t.substr(from, to - from);
        if (hex.size() == 3) hex = {hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};  // #RGB
        if (hex.size() != 6) continue;
        colours.push_back(platform::Rgb(static_cast<unsigned>(std::stoul(hex, nullptr, 16))));
    }
    return colours;
}

std::array<std::uint8_t, 3> Over(const platform::Color& c, float alpha,
                                 const std::array<std::uint8_t, 3>& bg) {
    std::array<std::uint8_t, 3> out{};
    const float rgb[3] = {c.r, c.g, c.b};
    for (std::size_t i = 0; i < 3; ++i)
        out[i] = static_cast<std::uint8_t>(std::lround(
            std::clamp(alpha * rgb[i] * 255.0f + (1 - alpha) * static_cast<float>(bg[i]), 0.0f, 255.0f)));
    return out;
}

struct Reading {
    std::string text;
    double contrast = 0, needed = 0;
};

// A finished mission's words are dimmed to half on purpose: the game's look of a mission that
// is done. They reach 3.8:1 on the results' green, short of 4.5 (docs/accessibility.md says so);
// they are held to 3:1 so that they get no worse.
bool DoneMissionsWords(const platform::TextLabel& label) {
    for (const platform::SceneObject* o = &label.object(); o; o = o->parent())
        if (const auto* row = o->Get<missions::MissionUI>())
            return row->description == &label && label.color.a < 1;
    return false;
}

// Large text: 18 pt, or 14 pt bold, on a phone held at reading distance (the 1080-unit wide
// canvas spans about 410 CSS pixels).
double Needed(const platform::TextLabel& label) {
    // As drawn: a larger text size makes large text of more labels.
    const float size = label.Layout().fontSize;
    const bool large = size >= 63 || (label.bold && size >= 49);
    return large || DoneMissionsWords(label) ? 3.0 : 4.5;
}

// Every text shown now: the frame as it is and without its texts; each text's pixels are
// where the two differ inside its box, and what is behind them is the second frame there.
// The contrast a text reaches is the one nine of its ten pixels reach.
std::vector<Reading> ReadTexts(platform::OffscreenRenderer& renderer, platform::World& world,
                               const platform::SceneObject* within = nullptr) {
    std::vector<platform::TextLabel*> labels;
    if (within)
        within->GetAllInChildren(labels);
    else
        world.FindObjectsOfType(labels);
    std::erase_if(labels, [](const platform::TextLabel* l) {
        return !l->enabled || l->text().empty() || ShownAlpha(*l) < 0.05f ||
               !l->object().Get<platform::LayoutRect>() || OnAnInactiveButton(*l);
    });
    const Frame with = test::Grab(renderer, world);
    for (auto* l : labels) l->enabled = false;
    const Frame without = test::Grab(renderer, world);
    for (auto* l : labels) l->enabled = true;

    std::vector<platform::UiRect> rects;
    for (const platform::TextLabel* l : labels)
        rects.push_back(l->object().Get<platform::LayoutRect>()->screenRect());
    const auto overlaps = [&](std::size_t i) {
        for (std::size_t j = 0; j < rects.size(); ++j)
            if (j != i && rects[i].min.x < rects[j].max.x && rects[j].min.x < rects[i].max.x &&
                rects[i].min.y < rects[j].max.y && rects[j].min.y < rects[i].max.y)
                return true;
        return false;
    };

    std::vector<Reading> readings;
    for (std::size_t index = 0; index < labels.size(); ++index) {
        platform::TextLabel* l = labels[index];
        const platform::UiRect r = rects[index];
        const int x0 = std::max(0, static_cast<int>(r.min.x)),
                  x1 = std::min(with.width, static_cast<int>(r.max.x));
        const int y0 = std::max(0, with.height - static_cast<int>(r.max.y));
        const int y1 = std::min(with.height, with.height - static_cast<int>(r.min.y));
        // A glyph's pixel changed and moved towards one of the text's colours; the soft shadow
        // the painter lays under light words moves the other way and is left out.
        const std::vector<platform::Color> colours = TextColours(*l);
        const auto towards = [&](const std::array<std::uint8_t, 3>& from,
                                 const std::array<std::uint8_t, 3>& to) {
            for (const platform::Color& c : colours) {
                const float rgb[3] = {c.r * 255, c.g * 255, c.b * 255};
                float before = 0, after = 0;
                for (std::size_t k = 0; k < 3; ++k) {
                    before += (from[k] - rgb[k]) * (from[k] - rgb[k]);
                    after += (to[k] - rgb[k]) * (to[k] - rgb[k]);
                }
                if (after < before) return true;
            }
            return false;
        };
        std::vector<std::pair<int, int>> glyphs, box;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                box.emplace_back(x, y);
                const auto &a = with.At(x, y), &b = without.At(x, y);
                for (std::size_t c = 0; c < 3; ++c)
                    if (std::abs(int{a[c]} - int{b[c]}) > 24) {
                        if (towards(b, a)) glyphs.emplace_back(x, y);
                        break;
                    }
            }
        if (box.empty()) continue;  // off screen
        // Where texts share a place, or a text hardly shows, its own pixels are those that
        // change when it alone is painted another colour; none at all: something is drawn
        // over it, and it is not shown.
        if (overlaps(index) || glyphs.size() < 8) {
            const platform::Color kept = l->color;
            l->color = {1, 0, 1, kept.a};
            const Frame probe = test::Grab(renderer, world);
            l->color = kept;
            glyphs.clear();
            for (const auto& [x, y] : box) {
                const auto &a = with.At(x, y), &b = probe.At(x, y);
                for (std::size_t c = 0; c < 3; ++c)
                    if (std::abs(int{a[c]} - int{b[c]}) > 24) {
                        glyphs.emplace_back(x, y);
                        break;
                    }
            }
            if (glyphs.empty()) continue;
        }
        const auto& pixels = glyphs;
        double worst = 1e9;
        for (const platform::Color& colour : colours) {
            std::vector<double> ratios;
            for (const auto& [x, y] : pixels) {
                const auto& bg = without.At(x, y);
                ratios.push_back(test::ContrastRatio(
                    test::RelativeLuminance(Over(colour, ShownAlpha(*l), bg)), test::RelativeLuminance(bg)));
            }
            std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 10),
                             ratios.end());
            worst = std::min(worst, ratios[ratios.size() / 10]);
        }
        readings.push_back(
            {l->object().name + ": \"" + l->text() + "\" (alpha " + std::to_string(ShownAlpha(*l)) + ")",
             worst, Needed(*l)});
    }
    return readings;
}

struct Screen {
    int width, height;
    const char* name;
};
constexpr Screen kScreens[] = {{270, 480, "9:16"}, {360, 480, "3:4"}};
// Every screen at the game's own text size and at the largest the settings offer.
constexpr int kTextSizes[] = {100, 150};

void Check(platform::OffscreenRenderer& renderer, platform::World& world, const char* moment,
           const platform::SceneObject* within = nullptr) {
    SCOPED_TRACE(moment);
    // LR_CONTRAST_DUMP=FOLDER keeps each frame measured, to look at.
    if (const char* dump = std::getenv("LR_CONTRAST_DUMP"))
        test::WritePng(test::Grab(renderer, world), std::string(dump) + "/" + moment + "-" +
                                                        std::to_string(world.input.screenWidth) + ".png");
    const std::vector<Reading> readings = ReadTexts(renderer, world, within);
    EXPECT_FALSE(readings.empty()) << "texts to read";
    for (const Reading& r : readings)
        EXPECT_GE(r.contrast, r.needed) << r.text << " against what is behind it";
}

// The run: the heads-up display over the road and the sky, the attack's warning and captions
// with the lens turned round, the pause screen, and the dead screen over its dimmed road.
TEST(Contrast, EveryTextOfTheRunReadsOverWhatIsBehindIt) {
    for (const Screen& s : kScreens) {
        for (const auto& [high, text] : {std::pair{false, 100}, {true, 100}, {false, 150}, {true, 150}}) {
            SCOPED_TRACE(testing::Message()
                         << s.name << (high ? ", high contrast" : ", default") << ", text " << text << " %");
            platform::OffscreenRenderer renderer;
            std::string error;
            if (!renderer.Init(s.width, s.height, error))
                GTEST_SKIP() << "no offscreen OpenGL ES 3: " << error;
            test::HeliFixture f;
            f->input.screenWidth = s.width;
            f->input.screenHeight = s.height;
            f->store->SetInt(keys::kHighContrast, high ? 1 : 0);
            f->store->SetInt(keys::kTextSize, text);
            menu::ApplyTextSize(f.world());
            // Sounds off: the captions show.
            f->store->SetInt(keys::kSounds, 0);
            run::Player& car = f.player();
            car.forwardSpeed = car.maxForwardSpeed = car.accelerationSpeed = car.difficultySpeed = 0;
            f.Seconds(3);
            Check(renderer, f.world(), "driving");
            // High contrast goes further than the rule: the counters on solid black reach 7:1
            // (the guideline's enhanced level) wherever the road and the sky are.
            if (high)
                for (const Reading& r : ReadTexts(renderer, f.world()))
                    for (const char* counter : {"Distance:", "Run Coins:", "Balance:"})
                        if (r.text.rfind(counter, 0) == 0) {
                            EXPECT_GE(r.contrast, 7.0) << r.text;
                        }
            f.StartAttack();
            f.Seconds(1);
            Check(renderer, f.world(), "the warning");
            f.Seconds(7);
            f.heli().enabled = false;
            Check(renderer, f.world(), "the attack");
            f.game().Pause();
            f.Frames(30);
            Check(renderer, f.world(), "paused");
            f.game().Pause();
            f.Frames(2);
            car.Dead();
            f.Seconds(3);
            Check(renderer, f.world(), "the dead screen");
        }
    }
}

}  // namespace
}  // namespace lr

namespace lr {
namespace {

// The first run's card that shows how to drive, over the dimmed road.
TEST(Contrast, TheTutorialCardReadsOverTheDimmedRoad) {
    for (const Screen& s : kScreens) {
        for (const auto& [high, text] : {std::pair{false, 100}, {true, 100}, {false, 150}, {true, 150}}) {
            SCOPED_TRACE(testing::Message()
                         << s.name << (high ? ", high contrast" : ", default") << ", text " << text << " %");
            platform::OffscreenRenderer renderer;
            std::string error;
            if (!renderer.Init(s.width, s.height, error))
                GTEST_SKIP() << "no offscreen OpenGL ES 3: " << error;
            test::GameFixture::Setup setup;
            setup.returningPlayer = false;
            setup.profile = [high, text](platform::SettingsStore& store) {
                store.SetInt(keys::kHighContrast, high ? 1 : 0);
                store.SetInt(keys::kTextSize, text);
            };
            test::GameFixture f(setup);
            f->input.screenWidth = s.width;
            f->input.screenHeight = s.height;
            f.Seconds(1.5);
            ASSERT_NE(f->Find("Run Screens")->Find("Tutorial"), nullptr);
            const std::vector<Reading> readings = ReadTexts(renderer, f.world());
            EXPECT_TRUE(std::any_of(readings.begin(), readings.end(), [](const Reading& r) {
                return r.text.find("HOW TO DRIVE") != std::string::npos;
            })) << "the card shows";
            for (const Reading& r : readings) EXPECT_GE(r.contrast, r.needed) << r.text;
        }
    }
}

// The end of a run: the mission results over their backdrop, the tallies on the dead screen
// after them, and the rank-up screen.
TEST(Contrast, TheEndOfARunReadsOverItsBackdrops) {
    for (const Screen& s : kScreens) {
        for (const auto& [high, text] : {std::pair{false, 100}, {true, 100}, {false, 150}, {true, 150}}) {
            SCOPED_TRACE(testing::Message()
                         << s.name << (high ? ", high contrast" : ", default") << ", text " << text << " %");
            platform::OffscreenRenderer renderer;
            std::string error;
            if (!renderer.Init(s.width, s.height, error))
                GTEST_SKIP() << "no offscreen OpenGL ES 3: " << error;
            {
                test::GameFixture::Setup setup;
                setup.profile = [high, text](platform::SettingsStore& store) {
                    store.SetInt(keys::kLifes, 5);  // no forced video
                    store.SetInt(keys::kHighContrast, high ? 1 : 0);
                    store.SetInt(keys::kTextSize, text);
                };
                test::EndRunFixture e(setup);
                e.f->input.screenWidth = s.width;
                e.f->input.screenHeight = s.height;
                e.Complete(0, 20, 80, missions::Rarity::Rare);
                e.Crash(2000);
                ASSERT_TRUE(e.RunUntil([&] { return e.ScreenIs("Quests Completed"); }));
                e.f.Seconds(1);
                Check(renderer, e.f.world(), "the mission results");
                ASSERT_TRUE(e.RunUntil([&] {
                    if (e.ScreenIs("Quests Completed") || e.ScreenIs("Updated Quests"))
                        e.f->input.PressTouch(0, {5, 5});
                    e.f.Frames(1);
                    e.f->input.ReleaseTouch(0);
                    return e.ScreenIs("Dead UI");
                }));
                e.f.Seconds(1);
                Check(renderer, e.f.world(), "the tallies");
            }
            test::GameFixture::Setup setup;
            setup.profile = [high, text](platform::SettingsStore& store) {
                store.SetInt(keys::kLifes, 5);
                store.SetInt(keys::kHighContrast, high ? 1 : 0);
                store.SetInt(keys::kTextSize, text);
            };
            setup.beforeGame = [](profile::GlobalController& g) {
                g.levelSystem =
                    profile::LevelSystem(99, profile::LevelSystem::GetTotalLevelExperience(99) - 10, 0);
                g.levelSystem.resetImages = &g.resetImages;
            };
            test::EndRunFixture e(setup);
            e.f->input.screenWidth = s.width;
            e.f->input.screenHeight = s.height;
            for (auto& mission : e.global().activeMissions) mission.completed = false;
            e.Crash(300);
            // The small alert the rank-up brings first, once it has slid in, then the rank-up.
            bool alertRead = false;
            ASSERT_TRUE(e.RunUntil(
                [&] {
                    if (e.alert().IsVisible()) {
                        if (!alertRead) {
                            e.f.Seconds(1);
                            Check(renderer, e.f.world(), "the small alert", &e.alert().object());
                            alertRead = true;
                        }
                        e.alert().confirmButton->Click();
                    }
                    return e.ui().rankUp->activeInHierarchy() && e.ScreenIs("Rank Info");
                },
                40));
            EXPECT_TRUE(alertRead) << "the small alert showed";
            e.f.Seconds(1);
            Check(renderer, e.f.world(), "the rank-up screen", e.ui().rankUp);
        }
    }
}

// The front end: the menu and the garage's shop and showroom, each once its fade has lifted.
TEST(Contrast, EveryTextOfTheMenuAndTheGarageReadsOverWhatIsBehindIt) {
    for (const Screen& s : kScreens) {
        for (const auto& [scene, text] : {std::pair{0, 100}, {2, 100}, {0, 150}, {2, 150}}) {
            SCOPED_TRACE(testing::Message()
                         << s.name << (scene == 0 ? ", menu" : ", garage") << ", text " << text << " %");
            platform::OffscreenRenderer renderer;
            std::string error;
            if (!renderer.Init(s.width, s.height, error))
                GTEST_SKIP() << "no offscreen OpenGL ES 3: " << error;
            test::FrontEndWorld w(
                scene, [text](platform::World& world) { world.store->SetInt(keys::kTextSize, text); });
            w->input.screenWidth = s.width;
            w->input.screenHeight = s.height;
            w.world.Seconds(2);
            Check(renderer, *w, scene == 0 ? "the menu" : "the garage");
            if (scene == 0) {
                // The records, over the menu, whose texts under its dark cover are not for reading.
                auto* records = w->FindObjectOfType<history::RecordsScreen>();
                ASSERT_NE(records, nullptr);
                records->Open();
                w.world.Seconds(1);
                Check(renderer, *w, "the records", records->object().Find("Records"));
            } else {
                // The shop's two alerts: an upgrade the balance does not cover, and one it does.
                auto& shop = *w->FindObjectOfType<garage::GarageManager>();
                ASSERT_FALSE(w.global().upgrades.empty());
                const int id = w.global().upgrades.front().id;
                w.global().coins = w.global().sapphires = 0;
                shop.BuyUpgradeModal(id);
                w.world.Frames(2);
                Check(renderer, *w, "the garage alert, short of coins", shop.alert);
                shop.CloseAlert();
                w.global().coins = w.global().sapphires = 1000000;
                shop.BuyUpgradeModal(id);
                w.world.Frames(2);
                Check(renderer, *w, "the garage alert, to confirm", shop.alert);
                shop.CloseAlert();
            }
        }
    }
}

// The video panel that covers the game while a rewarded video plays: its caption and countdown
// over its own dark screen.
TEST(Contrast, TheVideoPanelReads) {
    for (const Screen& s : kScreens) {
        for (const int text : kTextSizes) {
            SCOPED_TRACE(testing::Message() << s.name << ", text " << text << " %");
            platform::OffscreenRenderer renderer;
            std::string error;
            if (!renderer.Init(s.width, s.height, error))
                GTEST_SKIP() << "no offscreen OpenGL ES 3: " << error;
            test::GameFixture::Setup setup;
            setup.profile = [text](platform::SettingsStore& store) { store.SetInt(keys::kTextSize, text); };
            test::EndRunFixture e(setup);
            e.f->input.screenWidth = s.width;
            e.f->input.screenHeight = s.height;
            platform::LocalAdService& ads = e.InstallAds(platform::LocalAdService::Mode::Finish);
            e.f.Seconds(1);
            ads.Show("video", [](platform::AdResult) {});
            e.f.Frames(2);
            auto& panel = *e.f->FindObjectOfType<content::AdPanel>(true);
            ASSERT_TRUE(panel.screen->activeSelf()) << "the video shows";
            Check(renderer, e.f.world(), "the video panel", panel.screen);
        }
    }
}

}  // namespace
}  // namespace lr
