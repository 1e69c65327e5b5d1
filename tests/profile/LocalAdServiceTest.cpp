#include <gtest/gtest.h>

#include <vector>

#include "platform/ads/AdsSystem.h"
#include "platform/ads/LocalAdService.h"
#include "support/TestWorld.h"

namespace lr::platform {
namespace {

TEST(LocalAdService, OutcomeFollowsTheSettingAfterTheCountdown) {
    const struct {
        LocalAdService::Mode mode;
        AdResult result;
        bool counts;  // a video is on screen before the result
    } cases[] = {
        {LocalAdService::Mode::Finish, AdResult::Finished, true},
        {LocalAdService::Mode::Skip, AdResult::Skipped, true},
        {LocalAdService::Mode::Fail, AdResult::Failed, false},
        {LocalAdService::Mode::Off, AdResult::Failed, false},
    };
    // Finish and Skip put a video on screen first, while Fail and Off report without one. The loop
    // allows 1.5 seconds in total for a video of 1 second, and a single result must have arrived
    // by then.
    for (const auto& c : cases) {
        test::TestWorld w;
        auto& ads = static_cast<LocalAdService&>(InstallAds(*w, std::make_unique<LocalAdService>(c.mode)));
        ads.videoSeconds = 1.0;
        ads.Initialize("game", true);
        EXPECT_EQ(ads.IsInitialized(), c.mode != LocalAdService::Mode::Off);

        std::vector<AdResult> results;
        ads.Show("rewardedVideo", [&](AdResult r) { results.push_back(r); });
        EXPECT_TRUE(results.empty()) << "never reported from inside Show";
        EXPECT_EQ(ads.IsShowing(), c.counts);
        if (c.counts) {
            EXPECT_EQ(ads.panel().placement, "rewardedVideo");
            w.Seconds(0.5);
            EXPECT_TRUE(results.empty());
            // The tolerance allows for time advancing in whole frames.
            EXPECT_NEAR(ads.panel().secondsLeft, 0.5, 0.05);
        }
        w.Seconds(1.0);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0], c.result);
        EXPECT_FALSE(ads.IsShowing());
    }
}

TEST(LocalAdService, CountsDownInRealTimeWhileTheGameIsPaused) {
    test::TestWorld w;
    auto& ads = static_cast<LocalAdService&>(Ads(*w));
    ads.Initialize("game", false);
    // A time scale of 0 stops scaled game time. A countdown that used it would never end, and the
    // player would be stuck behind the ad.
    w->time.timeScale = 0;
    int finished = 0;
    ads.Show("video", [&](AdResult r) { finished += r == AdResult::Finished; });
    w.Seconds(ads.videoSeconds + 0.1);
    EXPECT_EQ(finished, 1);
}

TEST(LocalAdService, SkipEndsTheVideoAsSkipped) {
    test::TestWorld w;
    auto& ads = static_cast<LocalAdService&>(Ads(*w));
    ads.Initialize("game", false);
    std::vector<AdResult> results;
    ads.Show("rewardedVideo", [&](AdResult r) { results.push_back(r); });
    // Lets the video run for two frames, far from its end, so the result can only come from Skip.
    w.Frames(2);
    ads.Skip();
    w.Frames(1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], AdResult::Skipped);
}

// The refused request gets its own answer at once in the next frame, and the first countdown runs
// on to its normal end.
TEST(LocalAdService, ASecondShowWhileOneIsOnScreenFailsAndKeepsTheFirst) {
    test::TestWorld w;
    auto& ads = static_cast<LocalAdService&>(Ads(*w));
    ads.Initialize("game", false);
    // Records who answered and in what order: 1 for the first request and 2 for the second, with a
    // minus sign if the outcome was not the expected one.
    std::vector<int> order;
    ads.Show("rewardedVideo", [&](AdResult r) { order.push_back(r == AdResult::Finished ? 1 : -1); });
    ads.Show("video", [&](AdResult r) { order.push_back(r == AdResult::Failed ? 2 : -2); });
    w.Frames(1);
    EXPECT_EQ(order, std::vector<int>{2});
    EXPECT_TRUE(ads.IsShowing());
    w.Seconds(ads.videoSeconds + 0.1);
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

// The words are matched with their case, so "Finish" yields no mode and the caller can tell a bad
// argument from a valid one.
TEST(LocalAdService, ParsesTheCommandLineModes) {
    EXPECT_EQ(ParseAdMode("finish"), LocalAdService::Mode::Finish);
    EXPECT_EQ(ParseAdMode("skip"), LocalAdService::Mode::Skip);
    EXPECT_EQ(ParseAdMode("fail"), LocalAdService::Mode::Fail);
    EXPECT_EQ(ParseAdMode("off"), LocalAdService::Mode::Off);
    EXPECT_EQ(ParseAdMode("Finish"), std::nullopt);
}

}  // namespace
}  // namespace lr::platform
