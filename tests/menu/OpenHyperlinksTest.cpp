/*
 * Taps on links inside text labels and checks which addresses reach the app's list of opened URLs.
 * The first test uses the real privacy policy in the menu, where links have to be scrolled into
 * view; the second builds a bare label for each address to test the filter by scheme. Both find
 * the tap point from the label's own layout, so a frame must run after the text appears and before
 * the layout is read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/FaderContent.h"
#include "content/MenuContent.h"
#include "menu/MenuManager.h"
#include "menu/OpenHyperlinks.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextLabel.h"
#include "support/FrontEndWorld.h"

namespace lr {
namespace {

// Gives the screen position of the centre of the first box that belongs to the link. ADD_FAILURE
// does not stop the test, so a default point is returned when there is no box.
glm::vec2 LinkCentre(const platform::TextLabel& label, int link) {
    for (const auto& box : label.Layout().linkBoxes)
        if (box.link == link) return label.LocalToScreen(box.box.center());
    ADD_FAILURE() << "no box for link " << link;
    return {};
}

TEST(OpenHyperlinks, PolicyLinksOpenExactlyTheirAddressAndTextBesideThemNothing) {
    test::FrontEndWorld f(0);
    f.world.Seconds(content::kFaderRevealSeconds + 0.1);
    auto& manager = *f->FindObjectOfType<menu::MenuManager>();
    manager.OpenPrivacyPolicy();
    f.world.Frames(1);
    auto& label = *manager.alert->FindInDescendants("Text")->Get<platform::TextLabel>();
    const auto& links = label.Layout().links;
    ASSERT_GE(links.size(), 2u);

    // The title line, at the very top of the text, has no link.
    const auto& firstLine = label.Layout().lines.front();
    // A point 4 units in on the first line's baseline, in the label's own space, converted to the
    // screen position that a tap needs.
    f.Tap(label.LocalToScreen({4, firstLine.baseline}));
    EXPECT_TRUE(f->app.openedUrls().empty());

    // The links close the policy: scrolled to the end, all of them are in view.
    manager.scrollRect->SetNormalizedPosition({0, 0});
    f.world.Frames(1);
    for (int i = 0; i < static_cast<int>(links.size()); ++i) {
        SCOPED_TRACE(links[static_cast<std::size_t>(i)]);
        const glm::vec2 at = LinkCentre(label, i);
        // A point outside the viewport would make a failed tap look like a broken link, so
        // visibility is required first.
        ASSERT_TRUE(manager.scrollRect->ViewportScreenRect().Contains(at));
        f.Tap(at);
        // The list grows by exactly one for each tap: after link 1, the second, it holds two
        // addresses and the last is that link's own.
        ASSERT_EQ(f->app.openedUrls().size(), static_cast<std::size_t>(i + 1));
        EXPECT_EQ(f->app.openedUrls().back(), links[static_cast<std::size_t>(i)]);
    }
}

TEST(OpenHyperlinks, OnlyWebAddressesReachTheSystem) {
    struct Case {
        const char* id;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"https://lanerush.example.com/privacy", true},
        {"http://lanerush.example.com/", true},
        {"mailto:team@lanerush.example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        test::TestWorld world;
        auto& canvas = content::AddScreenCanvas(*world, "Canvas");
        auto& object = content::AddWidget(canvas, "Text", {0, 0}, {1, 1}, {100, 100}, {-100, -100});
        auto& label =
            content::AddLabel(object, std::string("Read <link=\"") + c.id + "\">this</link>.", {60});
        // Makes the label a target for touches, so the press below can land on it.
        label.raycastTarget = true;
        object.Add<menu::OpenHyperlinks>().linkLabel = &label;
        world.Frames(1);

        // Press and release use the same touch id and fall in separate frames, which makes one
        // whole tap. LinkCentre fails the test if the link has no box, so an empty list for a
        // refused scheme cannot come from a link that was never laid out.
        world->input.PressTouch(0, LinkCentre(label, 0));
        world.Frames(1);
        world->input.ReleaseTouch(0);
        world.Frames(1);
        EXPECT_EQ(world->app.openedUrls().size(), c.opens ? 1u : 0u);
    }
}

}  // namespace
}  // namespace lr
