#include <gtest/gtest.h>

#include "GarageWorld.h"
#include "garage/GarageManager.h"
#include "platform/render/Camera.h"
#include "platform/ui/LayoutRect.h"

namespace lr {
namespace {

using Section = garage::GarageManager::GarageSection;

// The car on the turntable must be seen in the band the screens leave free for it, in the
// wide view over the upgrade list and in the close look over the car view.
TEST(GarageLayout, CarStandsInTheBandBetweenTheTabsAndThePanels) {
    test::GarageWorld g;
    auto* camera = g.world().Find("Main Camera")->Get<platform::Camera>();
    auto* tabs = g.world().Find("Garage Canvas")->FindInDescendants("Sections")->Get<platform::LayoutRect>();
    const glm::vec3 carMiddle{0, 0.7f, 0};
    struct Case {
        Section section;
        platform::SceneObject* panel;
    };
    for (const Case& c : {Case{Section::Upgrades, g->upgradesPanel}, Case{Section::Cars, g->carSelect}}) {
        SCOPED_TRACE(static_cast<int>(c.section));
        g->SwitchGarageSection(c.section);
        g.f.world.Seconds(1.0);
        const glm::vec3 at = camera->WorldToScreenPoint(carMiddle, 1080, 1920);
        EXPECT_GT(at.z, 0.0f) << "in front of the camera";
        EXPECT_GT(at.y, c.panel->Get<platform::LayoutRect>()->screenRect().max.y);
        EXPECT_LT(at.y, tabs->screenRect().min.y);
        EXPECT_NEAR(at.x, 540.0f, 1.0f);
    }
}

}  // namespace
}  // namespace lr
