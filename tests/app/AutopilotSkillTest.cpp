#include <gtest/gtest.h>

#include <vector>

#include "app/Autopilot.h"
#include "run/GameManager.h"
#include "run/Player.h"
#include "support/GameFixture.h"

using namespace lr;
using lr::test::GameFixture;

namespace {

struct Drive {
    int distance = 0;
    int swipes = 0;
    int missed = 0;
    int wrong = 0;
    std::vector<float> path;  // the car's sideways position every tenth of a second
};

// One run on a seeded road with a bot of this skill, up to a crash or the time given.
Drive DriveOnce(std::uint64_t seed, double seconds,
                const std::function<app::Autopilot(platform::World&)>& make) {
    GameFixture::Setup setup;
    setup.seed = seed;
    GameFixture f(setup);
    // The bot needs a world, which exists only once the fixture is built, so callers pass a
    // callback instead of a finished bot.
    app::Autopilot bot = make(f.world());
    bot.Attach();
    Drive d;
    // Sixty frames count as one second: 45 s allows 2700 frames and, sampling every sixth, at most
    // 450 positions.
    for (int frame = 0; frame < static_cast<int>(seconds * 60) && !f.player().isDead; ++frame) {
        f.Frames(1);
        if (frame % 6 == 0) d.path.push_back(f.player().transform().position().x);
    }
    d.distance = f.game().distanceTraveled;
    d.swipes = bot.swipes();
    d.missed = bot.missedSwipes();
    d.wrong = bot.wrongChoices();
    return d;
}

}  // namespace

TEST(AutopilotSkill, LowerSkillDrivesShorterOverTheSameRoads) {
    // Runs are capped, so the best bot's mean is near the cap and the slips show below it. The
    // three skills a study plays by default each drive clearly shorter than the one above.
    constexpr double kSeconds = 45;
    const std::vector<std::uint64_t> seeds = {2, 3, 4, 5, 6, 7};
    const std::vector<double> skills = {1.0, 0.5, 0.2};
    std::vector<double> means;
    int slips = 0;
    for (const double skill : skills) {
        double total = 0;
        for (const std::uint64_t seed : seeds) {
            const Drive d =
                DriveOnce(seed, kSeconds, [&](platform::World& w) { return app::Autopilot(w, seed, skill); });
            total += d.distance;
            if (skill < 1) slips += d.missed + d.wrong;
            if (skill == 1) {
                EXPECT_EQ(d.missed + d.wrong, 0) << "the best bot never slips";
            }
        }
        means.push_back(total / static_cast<double>(seeds.size()));
    }
    for (std::size_t i = 1; i < skills.size(); ++i)
        EXPECT_LT(means[i], means[i - 1] * 0.8)
            << "skill " << skills[i] << " mean " << means[i] << " m, skill " << skills[i - 1] << " mean "
            << means[i - 1] << " m";
    EXPECT_GT(slips, 0);
}

TEST(AutopilotSkill, SkillOneDrivesExactlyAsTheBotAlwaysHas) {
    for (const std::uint64_t seed : {3u, 5u}) {
        const Drive plain = DriveOnce(seed, 40, [&](platform::World& w) { return app::Autopilot(w, seed); });
        const Drive skilled =
            DriveOnce(seed, 40, [&](platform::World& w) { return app::Autopilot(w, seed, 1.0, false); });
        EXPECT_EQ(plain.distance, skilled.distance) << "seed " << seed;
        EXPECT_EQ(plain.swipes, skilled.swipes) << "seed " << seed;
        EXPECT_EQ(plain.path, skilled.path) << "seed " << seed;
    }
}

TEST(AutopilotSkill, SlipsReplayFromTheSeed) {
    auto make = [](platform::World& w) { return app::Autopilot(w, 3, 0.4); };
    const Drive first = DriveOnce(3, 40, make);
    const Drive again = DriveOnce(3, 40, make);
    // Without a slip in the first run, the equal counts below could be two zeros and prove
    // nothing.
    EXPECT_GT(first.missed + first.wrong, 0);
    EXPECT_EQ(first.missed, again.missed);
    EXPECT_EQ(first.wrong, again.wrong);
    EXPECT_EQ(first.path, again.path);
    EXPECT_EQ(first.distance, again.distance);
}
