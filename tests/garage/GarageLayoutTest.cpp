/*
 * Checks where things end up on the screen, using the projected car position, the rectangles of
 * the laid-out widgets and the tab colours. Each test builds a garage world, changes the section
 * or the screen size, lets frames run so that camera and layout follow, and only then measures.
 * Positions are in pixels with y growing upwards, so a panel's top edge is its max.y and the tabs'
 * bottom edge is their min.y.
 */
#include <gtest/gtest.h>

#include "GarageWorld.h"
#include "garage/GarageManager.h"
#include "platform/render/Camera.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/ScrollView.h"

namespace lr {
namespace {

using Section = garage::GarageManager::GarageSection;

// The car on the turntable must be seen in the band the screens leave free for it, in the
// wide view over the upgrade list and in the close look over the car view.
TEST(GarageLayout, CarStandsInTheBandBetweenTheTabsAndThePanels) {
    test::GarageWorld g;
    auto* camera = g.world().Find("Main Camera")->Get<platform::Camera>();
    auto* tabs = g.world().Find("Garage Canvas")->FindInDescendants("Sections")->Get<platform::LayoutRect>();
    // A point 0.7 above the origin stands for the car, so the test depends on the turntable's
    // place and not on a particular model.
    const glm::vec3 carMiddle{0, 0.7f, 0};
    struct Case {
        Section section;
        platform::SceneObject* panel;
    };
    // Both views are tried in one world, one after the other, so the second case also covers the
    // move from the wide view to the close one.
    for (const Case& c : {Case{Section::Upgrades, g->upgradesPanel}, Case{Section::Cars, g->carSelect}}) {
        SCOPED_TRACE(static_cast<int>(c.section));
        g->SwitchGarageSection(c.section);
        // The switch starts a camera animation, and measuring in the same frame would catch the
        // camera before it has moved.
        g.f.world.Seconds(1.0);
        const glm::vec3 at = camera->WorldToScreenPoint(carMiddle, 1080, 1920);
        EXPECT_GT(at.z, 0.0f) << "in front of the camera";
        EXPECT_GT(at.y, c.panel->Get<platform::LayoutRect>()->screenRect().max.y);
        EXPECT_LT(at.y, tabs->screenRect().min.y);
        // The car is centred across the screen: half of 1080 is 540, with one pixel allowed for
        // rounding.
        EXPECT_NEAR(at.x, 540.0f, 1.0f);
    }
}

struct Shape {
    int width, height;
};
// 9:16, 9:19.5, 9:21 and 3:4, and the default window.
constexpr Shape kShapes[] = {{1080, 1920}, {1080, 2340}, {1080, 2520}, {1440, 1920}, {540, 960}};

// The object must have a LayoutRect, as the result is dereferenced unchecked.
platform::UiRect On(platform::SceneObject& object) {
    return object.Get<platform::LayoutRect>()->screenRect();
}

// Touching edges count as inside, and half a pixel of overhang is forgiven on each side: a left
// edge at -0.4 passes against 0, one at -0.6 does not.
bool Inside(const platform::UiRect& inner, const platform::UiRect& outer) {
    return inner.min.x >= outer.min.x - 0.5f && inner.min.y >= outer.min.y - 0.5f &&
           inner.max.x <= outer.max.x + 0.5f && inner.max.y <= outer.max.y + 0.5f;
}

// The shop shows its whole catalogue of four upgrades without scrolling, at every shape.
TEST(GarageLayout, TheFourUpgradeRowsFitTheListsViewport) {
    for (const Shape s : kShapes) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
        // A new world for each shape keeps the layout of one size from carrying over into the
        // next.
        test::GarageWorld g;
        g.world().input.screenWidth = s.width;
        g.world().input.screenHeight = s.height;
        // The size was changed after the world's first frame, so the layout needs further frames
        // to follow it before any rectangle is read.
        g.f.world.Frames(2);
        platform::SceneObject& viewport = *g->upgradesPanel->Find("Scroll View");
        const platform::UiRect screen{{0, 0}, {static_cast<float>(s.width), static_cast<float>(s.height)}};
        EXPECT_TRUE(Inside(On(viewport), screen));
        // Without this count an empty list would pass, since the loop below would check nothing.
        ASSERT_EQ(g->upgradesContent->ChildCount(), 4u);
        for (const auto& row : g->upgradesContent->Children()) {
            EXPECT_TRUE(Inside(On(*row), On(viewport)))
                << row->Get<garage::UpgradeRow>()->upgradeName->text();
            platform::SceneObject& button = row->Get<garage::UpgradeRow>()->buyButton->object();
            // Containment is checked as a chain: button in row, row in viewport, viewport in
            // screen.
            EXPECT_TRUE(Inside(On(button), On(*row)));
        }
        for (const char* widget : {"Top Bar", "Sections", "Upgrades Panel"})
            EXPECT_TRUE(Inside(On(*g.world().Find("Garage Canvas")->FindInDescendants(widget)), screen))
                << widget;
    }
}

TEST(GarageLayout, TheOpenSectionsTabStandsOut) {
    test::GarageWorld g;
    auto* canvas = g.world().Find("Garage Canvas");
    auto colour = [&](const char* tab) {
        return canvas->FindInDescendants(tab)->Get<platform::ImageView>()->color;
    };
    struct Case {
        Section section;
        const char* open;
        const char* closed;
    };
    // Shop and Upgrades both light the upgrades tab. Cars stands between them, so the lit tab has
    // to change in the second and third cases.
    for (const Case& c :
         {Case{Section::Shop, "Upgrades Tab", "Cars Tab"}, Case{Section::Cars, "Cars Tab", "Upgrades Tab"},
          Case{Section::Upgrades, "Upgrades Tab", "Cars Tab"}}) {
        SCOPED_TRACE(c.open);
        g->SwitchGarageSection(c.section);
        g.f.world.Frames(1);
        const platform::Color open = colour(c.open), closed = colour(c.closed);
        EXPECT_EQ(open, colour(c.open));
        // Brightness is the plain sum of the three channels, without alpha. The gap must exceed
        // 0.3, so sums of 1.5 and 1.3 would be too close.
        EXPECT_GT(open.r + open.g + open.b, closed.r + closed.g + closed.b + 0.3f)
            << "brighter than the other";
    }
}

}  // namespace
}  // namespace lr
