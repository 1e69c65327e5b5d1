/*
 * Plays a crash under the autopilot for six seeds, waits for the next scene load and compares the
 * pilot's counters, the coin balance, the profile store and the active scene. Every seed gets its
 * own fixture, so only the set of choices lives on between passes; it is checked after the loop.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/Autopilot.h"
#include "support/EndRunFixture.h"

using namespace lr;
using lr::test::EndRunFixture;

TEST(AutopilotEndOfRun, AnswersTheOfferAsTheSeedSaysSitsOutTheTallyAndRestarts) {
    std::set<bool> choices;
    for (unsigned long long seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        lr::test::GameFixture::Setup setup;
        setup.profile = [](platform::SettingsStore& s) { s.SetInt("lifes", 5); };
        EndRunFixture e(setup);
        e.InstallAds(platform::LocalAdService::Mode::Finish);
        app::Autopilot pilot(e.f.world(), seed);
        pilot.Attach();
        e.CollectCoins(160);
        for (auto& mission : e.global().activeMissions) mission.completed = false;
        const int before = e.global().coins;
        e.Crash(700);
        // Read after the crash, so only a later load ends the wait.
        const int loads = e.f->scenes.loadCount();
        ASSERT_TRUE(e.RunUntil([&] { return e.f->scenes.loadCount() > loads; }, 120));

        EXPECT_EQ(pilot.videosWatched() + pilot.offersDeclined(), 1);
        const bool watched = pilot.videosWatched() == 1;
        choices.insert(watched);
        // Twice the 160 collected coins: they are in the balance already, so tripling adds 320.
        EXPECT_EQ(e.global().coins, before + (watched ? 320 : 0));
        EXPECT_EQ(e.store().GetInt("coins"), e.global().coins);
        // Restarted only after both tallies were over.
        EXPECT_EQ(e.global().levelSystem.level, e.store().GetInt("level"));
        EXPECT_EQ(e.global().levelSystem.experience, e.store().GetInt("experience"));
        EXPECT_EQ(e.f->scenes.activeSceneIndex(), 1);
    }
    EXPECT_EQ(choices.size(), 2u);  // some seeds watch, some decline
}
