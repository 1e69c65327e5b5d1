#include <gtest/gtest.h>

#include "content/AdPanel.h"
#include "platform/ui/TextLabel.h"
#include "support/EndRunFixture.h"

using namespace lr;
using lr::platform::LocalAdService;
using lr::test::EndRunFixture;

namespace {

content::AdPanel& Panel(EndRunFixture& e) {
    return *e.f->FindObjectOfType<content::AdPanel>(true);
}

}  // namespace

TEST(AdPanel, CoversTheScreenWithACountdownWhileAVideoShowsThenTellsTheResult) {
    struct Case {
        LocalAdService::Mode mode;
        bool skip;
        const char* result;
    };
    const Case cases[] = {
        {LocalAdService::Mode::Finish, false, "THANKS FOR WATCHING!"},
        {LocalAdService::Mode::Finish, true, "VIDEO SKIPPED"},
        {LocalAdService::Mode::Fail, false, "THE VIDEO COULD NOT BE SHOWN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        EndRunFixture e;
        LocalAdService& ads = e.InstallAds(c.mode);
        content::AdPanel& panel = Panel(e);
        e.f.Frames(1);
        EXPECT_FALSE(panel.screen->activeSelf());

        platform::AdResult heard = platform::AdResult::Finished;
        int calls = 0;
        ads.Show("video", [&](platform::AdResult r) {
            heard = r;
            ++calls;
        });
        e.f.Frames(2);
        if (c.mode != LocalAdService::Mode::Fail) {
            EXPECT_TRUE(panel.screen->activeSelf());
            EXPECT_TRUE(panel.skipButton->activeSelf());
            EXPECT_EQ(panel.countdown->text(), "3");
            e.f.Seconds(1.5);
            EXPECT_EQ(panel.countdown->text(), "2");
            if (c.skip) e.TapButton(*panel.skipButton->Get<platform::ButtonView>());
            ASSERT_TRUE(e.RunUntil([&] { return calls == 1; }, 3));
        }
        e.f.Frames(2);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(heard, c.skip                                 ? platform::AdResult::Skipped
                         : c.mode == LocalAdService::Mode::Fail ? platform::AdResult::Failed
                                                                : platform::AdResult::Finished);
        EXPECT_TRUE(panel.screen->activeSelf());
        EXPECT_FALSE(panel.skipButton->activeSelf());
        EXPECT_EQ(panel.result->text(), c.result);
        e.f.Seconds(panel.resultSeconds + 0.1);
        EXPECT_FALSE(panel.screen->activeSelf());
    }
}
