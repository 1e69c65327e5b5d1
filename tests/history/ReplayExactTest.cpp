// Replays are exact: recorded autopilot runs over several seeds, cars and upgrades play back
// headless to the very same run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>

#include "app/ReplayWorld.h"
#include "history/RunLog.h"
#include "platform/replay/Replay.h"
#include "profile/GlobalController.h"
#include "run/GameManager.h"
#include "run/Player.h"
#include "support/HistoryFixture.h"
#include "support/WaveFile.h"

#if defined(LR_HAVE_OPENAL)
#include "platform/backends/openal/OpenAlMixer.h"
#endif

using namespace lr;

namespace {

// When the autopilot lets go of the car: never, at a distance, or at a moment of the helicopter.
enum class LetGo { Never, AtDistance, AtWarning, AtAttack, AfterAttack };

struct Case {
    unsigned long long seed;
    test::ProfileSetup profile;
    LetGo letGo = LetGo::Never;
    int distance = 0;
};

// Twenty runs over five cars, upgrades from none to high, levels 1 to 77, a first-ever run
// with its tutorial and a daily road. Most let go early so they end soon (traffic crashes at
// several distances); six meet the helicopter and crash in its warning, in its attack (a
// rocket) and after it left.
std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (unsigned long long i = 0; i < 20; ++i) {
        Case c;
        c.seed = 101 + i * 7;
        c.profile.car = static_cast<int>(i % 5);
        const int u = static_cast<int>(i % 4) * 3;
        c.profile.upgradeLevels = {u, (u + 3) % 10, static_cast<int>(i % 3), u % 8};
        c.profile.level = 1 + static_cast<int>(i) * 4;
        c.profile.tutorialSeen = i != 3;
        c.letGo = LetGo::AtDistance;
        c.distance = 150 + static_cast<int>(i) * 60;
        cases.push_back(c);
    }
    // These six are runs in which the autopilot reaches the helicopter.
    cases[0].letGo = cases[1].letGo = LetGo::AtWarning;
    cases[5].letGo = cases[8].letGo = LetGo::AtAttack;
    cases[12].letGo = cases[17].letGo = LetGo::AfterAttack;
    // Slower worlds: the game speed is part of the run its replay plays again (one of them with
    // the helicopter, whose routines wait on the scaled clock).
    cases[2].profile.gameSpeed = 85;
    cases[12].profile.gameSpeed = 70;
    cases[9].profile.gameSpeed = 70;
    // Assisted steering: once the autopilot lets go the assist dodges on its own, and its
    // choices are part of the run (one of them slowed as well).
    cases[4].profile.assistedSteering = cases[11].profile.assistedSteering = true;
    cases[9].profile.assistedSteering = true;
    // Thinner traffic: the level is part of the road the replay lays again.
    cases[6].profile.traffic = 50;
    cases[14].profile.traffic = 75;
    return cases;
}

bool LetGoNow(const Case& c, platform::World& world) {
    const auto* m = world.FindObjectOfType<run::GameManager>();
    if (!m) return false;
    switch (c.letGo) {
        case LetGo::Never:
            return false;
        case LetGo::AtDistance:
            return m->distanceTraveled >= c.distance;
        case LetGo::AtWarning:
            return m->gameSection == run::GameSection::PreMissiles;
        case LetGo::AtAttack:
            return m->gameSection == run::GameSection::Missiles;
        case LetGo::AfterAttack:
            return m->heliEventDone && m->gameSection == run::GameSection::CarDodgeCar;
    }
    return false;
}

history::RunRow Replayed(const std::string& bytes) {
    std::string error;
    auto replay = platform::Replay::Decode(bytes, error);
    EXPECT_TRUE(replay) << error;
    if (!replay) return {};
    auto world = app::ReplayWorld::Create(std::move(*replay), error);
    EXPECT_TRUE(world) << error;
    if (!world) return {};
    world->RunToEnd();
    EXPECT_TRUE(world->result()) << "the replay never reached the save";
    return world->result() ? *world->result() : history::RunRow{};
}

class ReplayExact : public testing::TestWithParam<int> {};

TEST_P(ReplayExact, ARecordedAutopilotRunReplaysToTheSameSummary) {
    const Case c = Cases()[static_cast<std::size_t>(GetParam())];
    app::Options options;
    options.profilePath = test::HistoryScratch("exact" + std::to_string(GetParam()) + ".sqlite3");
    test::WriteProfile(options.profilePath, c.profile);
    options.seed = c.seed;
    if (GetParam() == 7) options.daily = "2026-03-14";
    // No coin offer to answer once the autopilot has let go.
    options.adsMode = "off";
    int assistedChanges = 0;
    const auto rows = test::PlayRuns(
        options, 1, {}, [&](platform::World& w) { return LetGoNow(c, w); },
        [&](platform::World& w) {
            if (const auto* m = w.FindObjectOfType<run::GameManager>(); m && m->playerComponent)
                assistedChanges = std::max(assistedChanges, m->playerComponent->assistedChanges);
        });
    ASSERT_EQ(rows.size(), 1u);
    const history::RunRow& recorded = rows[0];
    ASSERT_FALSE(recorded.replay.empty());
    EXPECT_EQ(recorded.car, c.profile.car);
    EXPECT_EQ(recorded.speed, c.profile.gameSpeed == 0 ? 100 : c.profile.gameSpeed);
    EXPECT_EQ(recorded.assisted, c.profile.assistedSteering);
    EXPECT_EQ(recorded.traffic, c.profile.traffic == 0 ? 100 : c.profile.traffic);
    EXPECT_EQ(history::RunCountsForRanking(recorded),
              recorded.speed == 100 && !recorded.assisted && recorded.traffic == 100);
    if (c.profile.assistedSteering) {
        EXPECT_GT(assistedChanges, 0) << "the assist never steered: the case proves nothing";
    }

    const history::RunRow replayed = Replayed(recorded.replay);
    EXPECT_TRUE(app::SameRun(recorded, replayed))
        << "recorded " << app::RunSummaryLine(recorded) << "\nreplayed " << app::RunSummaryLine(replayed);
    // The summary travels inside the replay too, for a file checked on its own.
    std::string error;
    EXPECT_TRUE(
        app::SameRun(recorded, history::SummaryOf(*platform::Replay::Decode(recorded.replay, error))));
    // The helicopter cases are only worth their time if they met it.
    if (c.letGo == LetGo::AtWarning) {
        EXPECT_NE(recorded.helicopter, "not reached");
    } else if (c.letGo == LetGo::AtAttack) {
        EXPECT_EQ(recorded.endedBy, "rocket");
    } else if (c.letGo == LetGo::AfterAttack) {
        EXPECT_EQ(recorded.helicopter, "survived");
    }
    std::printf("case %d: %s\n", GetParam(), app::RunSummaryLine(recorded).c_str());
}

INSTANTIATE_TEST_SUITE_P(TwentyRuns, ReplayExact, testing::Range(0, 20));

TEST(ReplayExact, VaryingFrameTimesReplayExactly) {
    // A window ticks with whatever time each frame took; the replay ticks with the same.
    app::Options options;
    options.profilePath = test::HistoryScratch("jitter.sqlite3");
    test::WriteProfile(options.profilePath, {2, {4, 4, 1, 2}, 12, true});
    options.seed = 77;
    std::mt19937 jitter(5);
    std::uniform_real_distribution<double> ms(8.0, 40.0);
    const auto rows =
        test::PlayRuns(options, 1, [&] { return platform::MicrosecondFrameTime(ms(jitter) / 1000.0); });
    ASSERT_EQ(rows.size(), 1u);
    const history::RunRow replayed = Replayed(rows[0].replay);
    EXPECT_TRUE(app::SameRun(rows[0], replayed))
        << "recorded " << app::RunSummaryLine(rows[0]) << "\nreplayed " << app::RunSummaryLine(replayed);
}

}  // namespace

namespace {

// A first-car profile, no videos: one recorded run, let go at `metres`.
app::Options OneRunOptions(const char* file, unsigned long long seed) {
    app::Options options;
    options.profilePath = test::HistoryScratch(file);
    test::WriteProfile(options.profilePath, {0, {1, 1, 0, 0}, 3, true});
    options.seed = seed;
    options.adsMode = "off";
    return options;
}

std::vector<history::RunRow> OneRun(const app::Options& options, int metres) {
    return test::PlayRuns(options, 1, {}, [metres](platform::World& w) {
        const auto* m = w.FindObjectOfType<run::GameManager>();
        return m && m->distanceTraveled >= metres;
    });
}

TEST(ReplayExact, WatchingBesideTheGameLeavesThePlayersProfileAlone) {
    app::Options options = OneRunOptions("watch.sqlite3", 31);
    const auto rows = OneRun(options, 200);
    ASSERT_EQ(rows.size(), 1u);

    // The game is back in its menu, as when the player presses WATCH.
    options.scene = "menu";
    options.headless = true;
    app::GameWorld game = app::BuildGameWorld(options);
    game.world->log.echo = false;
    for (int i = 0; i < 3; ++i) game.world->Tick(1.0f / 60.0f);
    auto* gameGlobal = profile::GlobalController::instance;
    ASSERT_TRUE(gameGlobal);
    const auto before = game.world->store->AllValues();

    EXPECT_TRUE(app::SameRun(rows[0], Replayed(rows[0].replay)));
    EXPECT_EQ(profile::GlobalController::instance, gameGlobal);
    EXPECT_EQ(game.world->store->AllValues(), before);
}

}  // namespace

#if defined(LR_HAVE_OPENAL)
namespace {

// WATCH plays the run with its sound on a mixer of its own while the game's is held silent:
// two OpenAL contexts in one process, each making itself current before it speaks. The replay
// is heard, is still the same run, and the game's sound comes back after it.
TEST(ReplayExact, AWatchedRunIsHeardOnItsOwnMixerAndTheGamesSoundComesBack) {
    app::Options options = OneRunOptions("heard.sqlite3", 41);
    const auto rows = OneRun(options, 300);
    ASSERT_EQ(rows.size(), 1u);

    const auto dir = std::filesystem::temp_directory_path();
    const auto gameWav = dir / ("lr_watch_game_" + std::to_string(::getpid()) + ".wav");
    const auto replayWav = dir / ("lr_watch_replay_" + std::to_string(::getpid()) + ".wav");
    options.scene = "menu";
    options.headless = true;
    options.audioOut = gameWav.string();
    app::GameWorld game = app::BuildGameWorld(options);
    game.world->log.echo = false;
    auto* gameSound = game.world->GetSystem<platform::OpenAlMixer>();
    ASSERT_NE(gameSound, nullptr);
    if (!gameSound->rendersToFile()) GTEST_SKIP() << "no OpenAL loopback device here";
    for (int i = 0; i < 60; ++i) game.world->Tick(1.0f / 60.0f);

    gameSound->SetMuted(true);
    std::string error;
    int mutedTicks = 0;
    {
        auto watched = app::ReplayWorld::Create(
            platform::Replay(*platform::Replay::Decode(rows[0].replay, error)), error,
            [&](platform::Log& log) {
                return std::make_unique<platform::OpenAlMixer>(log, replayWav.string());
            });
        ASSERT_TRUE(watched) << error;
        // The game's mixer renders a frame now and then meanwhile, so the two contexts take
        // turns. Only the mixer: the game's behaviours never tick while the replay's global
        // state is the live one (profile::GlobalScope stops the program if they do).
        for (int frame = 0; watched->Step(); ++frame)
            if (frame % 30 == 0) {
                gameSound->OnRender(*game.world);
                ++mutedTicks;
            }
        ASSERT_TRUE(watched->result());
        EXPECT_TRUE(app::SameRun(rows[0], *watched->result())) << "sound never changes the run";
    }
    gameSound->SetMuted(false);
    for (int i = 0; i < 60; ++i) game.world->Tick(1.0f / 60.0f);
    app::FinishAudioOut(game);

    const auto replayed = test::ReadWave(replayWav);
    const auto heard = test::ReadWave(gameWav);
    std::filesystem::remove(replayWav);
    std::filesystem::remove(gameWav);
    ASSERT_GT(replayed.size(), 44100u * 2 * 5) << "the whole run was recorded";
    EXPECT_GT(test::Decibels(replayed), -45) << "the replay is heard";
    // A second before, the muted ticks (735 stereo frames each), a second after.
    constexpr std::size_t kSecond = 44100 * 2, kTick = 735 * 2;
    ASSERT_EQ(heard.size(), 2 * kSecond + static_cast<std::size_t>(mutedTicks) * kTick);
    ASSERT_GT(mutedTicks, 10);
    const auto at = [&](std::size_t from, std::size_t to) {
        return std::vector<float>(heard.begin() + static_cast<std::ptrdiff_t>(from),
                                  heard.begin() + static_cast<std::ptrdiff_t>(to));
    };
    const std::size_t mutedEnd = kSecond + static_cast<std::size_t>(mutedTicks) * kTick;
    EXPECT_GT(test::Decibels(at(kSecond / 2, kSecond)), -60) << "the menu was heard before";
    EXPECT_LT(test::Decibels(at(kSecond + kSecond / 10, mutedEnd)), -90)
        << "and held silent during the watch";
    EXPECT_GT(test::Decibels(at(mutedEnd + kSecond / 2, heard.size())), -60) << "and is back after it";
}

}  // namespace
#endif
