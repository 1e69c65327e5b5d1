// Every button a finger can reach on every screen, the run's end and the alerts included, is at
// least 48 dp each way, at the phone and tablet shapes and at the largest text; at the largest
// text every label that fitted its rectangle at 100 % still fits, its words whole, and on the
// screens that reflow every text is drawn at the full larger size.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "garage/GarageManager.h"
#include "history/RecordsScreen.h"
#include "menu/MenuManager.h"
#include "menu/SettingsScreen.h"
#include "menu/SmallAlert.h"
#include "pause/RunOverlayFixture.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Density.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"
#include "support/EndRunFixture.h"
#include "support/FrontEndWorld.h"

namespace lr {
namespace {

// Brings up one screen after another at each screen shape and text size, and measures its buttons
// and labels as they are laid out. Each block builds its own world, steps it until the screen has
// settled and hands it to Check, which runs three checks: button size and spacing, labels cut at
// the larger text, and the growth of the parts named as reflowing. Shortfalls are gathered as
// lines of text in one list and reported together at the end. The label checks lower the
// UiSystem's shared textScale for a moment and must put it back.
struct Shape {
    const char* name;
    int width, height;
};
const Shape kShapes[] = {{"9:16", 1080, 1920}, {"3:4", 1536, 2048}};

// Walks up through the parents and puts each name in front, giving "Run Screens/HUD/Pause Button".
// CheckGrowth takes its roots in the same form, so a path from a message can be used there.
std::string PathOf(const platform::SceneObject& o) {
    std::string path = o.name;
    for (const platform::SceneObject* p = o.parent(); p; p = p->parent()) path = p->name + "/" + path;
    return path;
}

// The clip rectangle counts only for an element marked as clipped; for the others the whole
// rectangle shows.
platform::UiRect Visible(const platform::UiElement& e) {
    return e.clipped ? e.screenRect.Intersect(e.clip) : e.screenRect;
}

// The buttons a tap reaches now: on top where they stand, as the pad's focus finds them.
void CheckTargets(platform::World& world, const std::string& screen, std::vector<std::string>& small) {
    auto& ui = world.GetOrAddSystem<platform::UiSystem>();
    // The list is built anew because both the loop and the hit test read it, and an older one
    // would hold places from before the last change.
    ui.BuildDrawList(world);
    const glm::vec2 size(static_cast<float>(world.input.screenWidth),
                         static_cast<float>(world.input.screenHeight));
    // The needs are worked out in pixels for the shape at hand. At 3 pixels per dp, for instance,
    // 48 dp come to 144 pixels and the 8 dp gap to 24.
    const float need = platform::kTouchTargetDp * platform::PixelsPerDp(size.x, size.y);
    // Apart by at least 8 dp, so a finger between two never lands on the wrong one.
    const float apart = 8.0f * platform::PixelsPerDp(size.x, size.y);
    // These point into the draw list, so the list must not be built again before the pairs below
    // have been compared.
    std::vector<std::pair<const platform::UiElement*, std::string>> reached;
    for (const platform::UiElement& e : ui.drawList()) {
        auto* button = e.object->Get<platform::ButtonView>();
        if (!button || !button->enabled || !button->interactable) continue;
        // Passes over what a finger could not press anyway: elements that take no input, that let
        // the tap through, that are all but invisible or that have no area.
        if (!e.interactable || !e.blocksRaycasts || e.alpha < 0.05f || e.screenRect.empty()) continue;
        const glm::vec2 centre = e.screenRect.center();
        if (e.clipped && !e.clip.Contains(centre)) continue;  // scrolled away
        // Asks what a tap at the centre would really press. A button under an open panel or alert
        // gets a different answer and is left out. The press handler is compared, not the object
        // hit, because the topmost element may be a part of the button, such as its text.
        const platform::UiElement* hit = ui.HitInDrawList(centre);
        if (!hit || platform::UiSystem::PressHandlerOf(hit->object) != button) continue;
        reached.emplace_back(&e, PathOf(*e.object));
        const float w = e.screenRect.width(), h = e.screenRect.height();
        // Half a pixel is forgiven for rounding: with 144 needed, 143.5 passes and 143.4 is
        // reported. The whole rectangle is measured here, so a row partly scrolled out of its list
        // does not count as small.
        if (w + 0.5f < need || h + 0.5f < need)
            small.push_back(screen + ": " + PathOf(*e.object) + " " + std::to_string(int(w)) + "x" +
                            std::to_string(int(h)) + " px, needs " + std::to_string(int(need)));
    }
    for (std::size_t i = 0; i < reached.size(); ++i)
        for (std::size_t j = i + 1; j < reached.size(); ++j) {
            // What shows of each: a row scrolled half out of its list is apart from what lies
            // beyond the list by what shows.
            const platform::UiRect a = Visible(*reached[i].first), b = Visible(*reached[j].first);
            // The distance along each axis is negative where the two overlap on it, and the larger
            // one is the gap. Buttons side by side at 0 to 100 and 120 to 220 are 20 apart,
            // however much their heights overlap. A gap below zero means that they cover each
            // other.
            const float gap = std::max(std::max(a.min.x - b.max.x, b.min.x - a.max.x),
                                       std::max(a.min.y - b.max.y, b.min.y - a.max.y));
            if (gap + 0.5f < apart)
                small.push_back(screen + ": " + reached[i].second + " and " + reached[j].second + " " +
                                std::to_string(int(gap)) + " px apart, need " + std::to_string(int(apart)));
        }
}

void CheckLabels(platform::World& world, const std::string& screen, std::vector<std::string>& cut) {
    auto& ui = world.GetOrAddSystem<platform::UiSystem>();
    const float scale = ui.textScale;
    std::vector<platform::TextLabel*> labels;
    world.FindObjectsOfType(labels);
    for (auto* label : labels) {
        // A label without a rectangle or without text has nothing that could be cut.
        if (!label->Get<platform::LayoutRect>() || label->text().empty()) continue;
        const glm::vec2 room = label->LocalSize();
        if (room.x <= 0 || room.y <= 0) continue;
        const auto fits = [&](const platform::TextLayout& l) {
            return !l.wordBroken && l.bounds.width() <= room.x + 0.5f && l.bounds.height() <= room.y + 0.5f;
        };
        // The scale belongs to the whole UiSystem, so it is lowered for this one layout and put
        // back before anything else is measured.
        ui.textScale = 1.0f;
        const bool fitted = fits(label->Layout());
        ui.textScale = scale;
        const platform::TextLayout& large = label->Layout();
        // Catches labels that shrink to fit: a text made at size 40 must not be drawn below 40
        // when the player has asked for larger text.
        if (large.fontSize + 1e-3f < label->fontSize)
            cut.push_back(screen + ": " + PathOf(label->object()) + " smaller than it was made");
        // Only a label that fitted at 100 % is held to fitting now, so one that overflows by
        // design is not reported. At 100 % the two layouts are the same and this finds nothing.
        if (fitted && !fits(large))
            cut.push_back(screen + ": " + PathOf(label->object()) + " \"" + label->text() + "\"");
    }
}

// At a larger text size every text shown on the screens that reflow is drawn that much larger:
// its screen gives it the room rather than the label making do with less.
void CheckGrowth(platform::World& world, const std::string& screen, const std::vector<const char*>& roots,
                 std::vector<std::string>& small) {
    auto& ui = world.GetOrAddSystem<platform::UiSystem>();
    const float scale = ui.textScale;
    // At 100 % there is no growth to measure, so the overlap check further down is left out as
    // well.
    if (scale <= 1.0f) return;
    std::vector<platform::TextLabel*> shown;
    for (const char* path : roots) {
        const std::string_view whole(path);
        // The first name is looked up in the world and the rest below it: "Run Screens/Pause
        // Screen/Controls" becomes "Run Screens" and "Pause Screen/Controls". A path without a
        // slash is taken whole as the first name.
        const std::size_t slash = whole.find('/');
        const platform::SceneObject* root = world.Find(whole.substr(0, slash));
        if (root && slash != std::string_view::npos) root = root->Find(whole.substr(slash + 1));
        // A missing part counts as a problem, so renaming an object cannot quietly take its texts
        // out of the check.
        if (!root) {
            small.push_back(screen + ": no " + path);
            continue;
        }
        std::vector<platform::TextLabel*> labels;
        root->GetAllInChildren(labels);
        // Labels of all the roots go into one list, so that a text from one part is also compared
        // with those of its neighbours.
        shown.insert(shown.end(), labels.begin(), labels.end());
        for (auto* label : labels) {
            if (!label->enabled || label->text().empty() || !label->Get<platform::LayoutRect>()) continue;
            if (label->LocalSize().x <= 0 || label->LocalSize().y <= 0) continue;
            ui.textScale = 1.0f;
            const float made = label->Layout().fontSize;
            ui.textScale = scale;
            const float drawn = label->Layout().fontSize;
            // One percent of the original size is allowed for rounding. A text made at 40 should
            // be drawn at 60 when the scale is 1.5, and is reported below 59.6.
            if (drawn + 0.01f * made < scale * made)
                small.push_back(screen + ": " + PathOf(label->object()) + " \"" + label->text() +
                                "\" drawn at " + std::to_string(int(100 * drawn / made)) + " % of its size");
        }
    }
    // Grown boxes must not grow into each other: no two texts' drawn lines share a place. A
    // list that scrolls shows its rows only inside its window, so only what shows counts.
    ui.BuildDrawList(world);
    std::vector<std::pair<platform::UiRect, const platform::TextLabel*>> drawn;
    for (const platform::TextLabel* label : shown) {
        // Hidden labels are left out, because texts that take turns in one place would otherwise
        // count as overlapping.
        if (!label->enabled || label->text().empty() || !label->object().activeInHierarchy()) continue;
        const auto* rect = label->Get<platform::LayoutRect>();
        if (!rect) continue;
        const platform::TextLayout& layout = label->Layout();
        if (layout.lines.empty()) continue;
        const platform::UiRect box = rect->screenRect();
        const float k = label->ScreenScale();
        // The layout's bounds are measured from the label's corner in its own units, so they are
        // scaled and moved onto the screen. With the box at 100, bounds from 10 to 60 and a scale
        // of 2, the lines run from 120 to 220.
        platform::UiRect lines{box.min + layout.bounds.min * k, box.min + layout.bounds.max * k};
        for (const platform::UiElement& e : ui.drawList())
            if (e.object == &label->object() && e.clipped) lines = lines.Intersect(e.clip);
        // Lines scrolled wholly out of their window have nothing left after the clipping and
        // cannot collide.
        if (lines.empty()) continue;
        drawn.push_back({lines, label});
    }
    for (std::size_t i = 0; i < drawn.size(); ++i)
        for (std::size_t j = i + 1; j < drawn.size(); ++j) {
            const platform::UiRect& a = drawn[i].first;
            const platform::UiRect& b = drawn[j].first;
            // Two texts collide only when they overlap on both axes, by more than a pixel each.
            // Spans of 0 to 100 and 90 to 200 share 10 across, but with heights of 0 to 40 and 40
            // to 80 they share none, so nothing is reported.
            const float wide = std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x);
            const float high = std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y);
            if (wide > 1 && high > 1)
                small.push_back(screen + ": " + PathOf(drawn[i].second->object()) + " and " +
                                PathOf(drawn[j].second->object()) + " overlap");
        }
}

// Without a list of reflowing parts the growth check has nothing to go through, and the screen is
// held to the other two alone.
void Check(platform::World& world, const std::string& screen, std::vector<std::string>& problems,
           const std::vector<const char*>& reflowing = {}) {
    CheckTargets(world, screen, problems);
    CheckLabels(world, screen, problems);
    CheckGrowth(world, screen, reflowing, problems);
}

TEST(TouchTargets, EveryButtonOfEveryScreenIsAFingerWideAndNoTextIsCut) {
    std::vector<std::string> problems;
    for (const Shape& shape : kShapes) {
        for (const int text : {100, 150}) {
            const std::string at = std::string(shape.name) + " at " + std::to_string(text) + " %";
            // Size and text scale are set while the world is being prepared, so the first layout
            // is made for them already.
            const auto prepare = [&](platform::World& w) {
                w.input.screenWidth = shape.width;
                w.input.screenHeight = shape.height;
                w.store->SetInt("text size", text);
            };
            {
                test::FrontEndWorld menu(0, prepare);
                menu.world.Seconds(1.5);
                Check(*menu, "menu " + at, problems,
                      {"Menu Canvas/Title", "Menu Canvas/Missions", "Menu Canvas/Buttons",
                       "Menu Canvas/Privacy Button", "Menu Canvas/Language Button", "Menu Canvas/Credit"});
                auto& settings = *menu->FindObjectOfType<menu::SettingsScreen>(true);
                settings.Open();
                menu.world.Frames(2);
                Check(*menu, "settings " + at, problems);
                // Each panel is closed before the next one opens: a panel left on top would take
                // the taps, and CheckTargets would skip the buttons under it.
                settings.Close();
                auto& records = *menu->FindObjectOfType<history::RecordsScreen>(true);
                records.Open();
                menu.world.Frames(2);
                Check(*menu, "records " + at, problems, {"Menu Canvas/Records"});
                records.Close();
                menu->FindObjectOfType<menu::MenuManager>()->OpenPrivacyPolicy();
                menu.world.Seconds(1);
                Check(*menu, "privacy policy " + at, problems);
            }
            {
                test::FrontEndWorld garage(2, prepare);
                garage.world.Seconds(1.5);
                Check(*garage, "garage " + at, problems,
                      {"Garage Canvas/Top Bar", "Garage Canvas/Sections", "Garage Canvas/Upgrades Panel"});
                // The shop's alert, with CANCEL alone when the balance is short and beside YES
                // when it is not.
                auto& shop = *garage->FindObjectOfType<garage::GarageManager>();
                const int upgrade = garage.global().upgrades.front().id;
                for (const int balance : {0, 1000000}) {
                    // Both currencies get the same balance, so it does not matter which of them
                    // the upgrade costs.
                    garage.global().coins = garage.global().sapphires = balance;
                    shop.BuyUpgradeModal(upgrade);
                    garage.world.Frames(2);
                    Check(*garage,
                          std::string("garage alert ") + (balance ? "to confirm " : "short of coins ") + at,
                          problems, {"Garage Canvas/Alert"});
                    // Closes the alert so that the next balance opens a new one with its own set
                    // of buttons.
                    shop.CloseAlert();
                }
                garage->FindObjectOfType<garage::GarageManager>()->SwitchGarageSectionHandler(2);
                garage.world.Seconds(1.5);
                Check(*garage, "showroom " + at, problems, {"Garage Canvas/Car Select"});
            }
            {
                test::RunOverlayFixture run(
                    false, [&](platform::SettingsStore& store) { store.SetInt("text size", text); });
                // The hook above reaches only the store, so the screen size is set here, ahead of
                // the first frame the test steps.
                run.world().input.screenWidth = shape.width;
                run.world().input.screenHeight = shape.height;
                run.game.Frames(1);
                run.game.ClearRoad();
                run.game.Seconds(3);
                Check(run.world(), "run " + at, problems, {"Run Screens/HUD"});
                run.manager().Pause();
                run.game.Seconds(1);
                Check(run.world(), "pause " + at, problems,
                      {"Run Screens/Pause Screen/Controls", "Run Screens/Missions Panel"});
            }
            {
                test::GameFixture::Setup setup;
                setup.profile = [&](platform::SettingsStore& store) { store.SetInt("text size", text); };
                test::EndRunFixture end(setup);
                end.f->input.screenWidth = shape.width;
                end.f->input.screenHeight = shape.height;
                // With no mission completed, the crash leads to the dead screen and not to the
                // mission results.
                for (auto& mission : end.global().activeMissions) mission.completed = false;
                end.Crash(250);
                auto& restart = *end.ui().deadButtonsGO->Find("Restart")->Get<platform::ButtonView>();
                // CheckTargets passes over buttons that are not interactable, so checking before
                // RESTART can be pressed would leave it unmeasured.
                ASSERT_TRUE(end.RunUntil([&] { return restart.interactable; }, 20));
                Check(end.f.world(), "dead screen " + at, problems,
                      {"Run Screens/HUD", "Run Screens/Dead Screen"});
            }
            {
                // The first run's card.
                test::GameFixture::Setup setup;
                setup.returningPlayer = false;
                setup.profile = [&](platform::SettingsStore& store) { store.SetInt("text size", text); };
                test::GameFixture first(setup);
                first->input.screenWidth = shape.width;
                first->input.screenHeight = shape.height;
                first.Seconds(1.5);
                EXPECT_NE(first->Find("Run Screens")->Find("Tutorial"), nullptr) << "the card shows";
                Check(first.world(), "tutorial " + at, problems, {"Run Screens/Tutorial"});
            }
            {
                test::GameFixture::Setup setup;
                setup.profile = [&](platform::SettingsStore& store) {
                    store.SetInt("text size", text);
                    store.SetInt("lifes", 5);  // no forced video
                };
                test::EndRunFixture end(setup);
                end.f->input.screenWidth = shape.width;
                end.f->input.screenHeight = shape.height;
                // A mission completed before the crash is what brings up the results first. The
                // new missions follow from the same run's end, so both screens are checked in the
                // order they come.
                end.Complete(0, 20, 80, missions::Rarity::Rare);
                end.Crash(2000);
                ASSERT_TRUE(end.RunUntil([&] { return end.ScreenIs("Quests Completed"); }));
                end.f.Seconds(1);
                Check(end.f.world(), "mission results " + at, problems, {"Run Screens/Missions Panel"});
                // The new missions that follow, listed in the results' own list.
                ASSERT_TRUE(end.RunUntil([&] { return end.ScreenIs("Updated Quests"); }, 20));
                end.f.Seconds(1);
                Check(end.f.world(), "new missions " + at, problems, {"Run Screens/Results"});
            }
            {
                // A rank-up: the small alert it brings first, then the rank-up screen.
                test::GameFixture::Setup setup;
                setup.profile = [&](platform::SettingsStore& store) {
                    store.SetInt("text size", text);
                    store.SetInt("lifes", 5);
                };
                setup.beforeGame = [](profile::GlobalController& g) {
                    // Starts 10 points short of the level's total, so that what this run earns
                    // carries the player over it and brings the rank-up.
                    g.levelSystem =
                        profile::LevelSystem(99, profile::LevelSystem::GetTotalLevelExperience(99) - 10, 0);
                    // The assignment replaced the whole level system, so its pointer to the images
                    // has to be set again.
                    g.levelSystem.resetImages = &g.resetImages;
                };
                test::EndRunFixture end(setup);
                end.f->input.screenWidth = shape.width;
                end.f->input.screenHeight = shape.height;
                for (auto& mission : end.global().activeMissions) mission.completed = false;
                end.Crash(300);
                // The condition below runs again and again while the test waits, so this flag
                // keeps the alert from being checked more than once. It also shows afterwards that
                // an alert came at all.
                bool alertSeen = false;
                ASSERT_TRUE(end.RunUntil(
                    [&] {
                        if (end.alert().IsVisible()) {
                            if (!alertSeen) {
                                end.f.Seconds(1);
                                Check(end.f.world(), "small alert " + at, problems,
                                      {"Run Screens/Small Alert"});
                                alertSeen = true;
                            }
                            // Every alert has to be confirmed, whether checked or not, for the
                            // run's end to move on to the rank-up screen.
                            end.alert().confirmButton->Click();
                        }
                        return end.ui().rankUp->activeInHierarchy() && end.ScreenIs("Rank Info");
                    },
                    40));
                EXPECT_TRUE(alertSeen) << "the small alert showed";
                end.f.Seconds(1);
                Check(end.f.world(), "rank-up " + at, problems, {"Run Screens/Rank Up"});
            }
        }
    }
    // Each problem becomes a failure of its own, so one run of the test lists all the shortfalls
    // gathered across shapes and text sizes.
    for (const auto& p : problems) ADD_FAILURE() << p;
}

}  // namespace
}  // namespace lr
