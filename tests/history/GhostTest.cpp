// The ghost: a recorded daily run driven again beside the player, exactly where that run's car
// was at every moment, touching nothing of the run it joins.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Ghosts.h"
#include "app/ReplayWorld.h"
#include "history/GhostPath.h"
#include "history/RunLog.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/replay/Replay.h"
#include "run/GameManager.h"
#include "run/Ghost.h"
#include "support/HistoryFixture.h"

using namespace lr;

namespace {

constexpr const char* kDay = "2026-05-01";

struct Frame {
    double time = 0;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// One run played by the autopilot in a world built as the program builds it, until its save,
// with where the player's car and the ghost (when there is one) were at the end of every frame.
struct Played {
    history::RunRow row;
    std::vector<Frame> car, ghost;
    std::size_t savedAtFrame = 0;
    bool ghostHadBody = false;
};

Played Play(app::Options options, std::shared_ptr<const history::GhostPath> ghost, int letGoAt) {
    options.headless = true;
    options.autopilot = true;
    options.quiet = true;
    options.adsMode = "off";
    app::GameWorld game = app::BuildGameWorld(options, std::move(ghost));
    platform::World& world = *game.world;
    world.log.echo = false;
    world.log.echoInfo = false;
    auto autopilot = std::make_unique<app::Autopilot>(world, game.seed);
    autopilot->Attach();
    auto* log = world.GetSystem<history::RunLog>();
    Played p;
    // A few frames past the save: the recording may hold the frame that follows it.
    int after = 3;
    while (after > 0 && world.time.time < 300.0) {
        if (log->lastRun) --after;
        world.Tick(1.0f / 60.0f);
        const auto* m = world.FindObjectOfType<run::GameManager>();
        if (m && m->distanceTraveled >= letGoAt) world.input.feeders.clear();
        const double t = world.time.time - log->runStartTime();
        if (const auto* car = world.Find("Player"))
            p.car.push_back({t, car->transform.position(), car->transform.rotation()});
        if (const auto* g = world.Find("Ghost")) {
            p.ghost.push_back({t, g->transform.position(), g->transform.rotation()});
            p.ghostHadBody = p.ghostHadBody || g->Get<platform::BoxCollider>() ||
                             g->Get<platform::PhysicsBody>() || g->tag != "Untagged";
        }
        if (log->lastRun && p.savedAtFrame == 0) p.savedAtFrame = p.car.size();
    }
    if (log->lastRun) p.row = *log->lastRun;
    return p;
}

app::Options DailyOptions(const std::string& file, unsigned long long seed, const std::string& day) {
    app::Options options;
    options.profilePath = test::HistoryScratch(file);
    test::WriteProfile(options.profilePath, {});
    options.seed = seed;
    options.daily = day;
    return options;
}

// The run the ghosts below are made of: recorded once for the whole program.
const Played& Recorded() {
    static const Played p = Play(DailyOptions("recorded.sqlite3", 11, kDay), nullptr, 700);
    return p;
}

std::shared_ptr<const history::GhostPath> GhostOfRecorded() {
    std::string error;
    auto replay = platform::Replay::Decode(Recorded().row.replay, error);
    EXPECT_TRUE(replay) << error;
    if (!replay) return nullptr;
    auto ghost = app::GhostFromReplay(*replay, error);
    EXPECT_TRUE(ghost) << error;
    return ghost;
}

void ExpectSamePlace(const Frame& a, const Frame& b, std::size_t i) {
    EXPECT_EQ(a.time, b.time) << "frame " << i;
    EXPECT_EQ(a.position, b.position) << "frame " << i << " at " << a.time << " s";
    EXPECT_EQ(a.rotation, b.rotation) << "frame " << i << " at " << a.time << " s";
}

TEST(Ghost, ItsPathIsThePathOfTheRunItReplays) {
    const Played& recorded = Recorded();
    ASSERT_FALSE(recorded.row.replay.empty());
    ASSERT_GT(recorded.row.distance, 500) << "a run long enough to change lanes";
    const auto ghost = GhostOfRecorded();
    ASSERT_TRUE(ghost);
    EXPECT_EQ(ghost->daily, kDay);
    EXPECT_EQ(ghost->distance, recorded.row.distance);
    // Every frame the recording played, one sample, at the very place the car was then: the
    // whole run up to its save.
    ASSERT_GE(ghost->samples.size(), recorded.savedAtFrame);
    ASSERT_LE(ghost->samples.size(), recorded.car.size());
    for (std::size_t i = 0; i < ghost->samples.size(); ++i) {
        const auto& s = ghost->samples[i];
        ExpectSamePlace(recorded.car[i], {s.time, s.position, s.rotation}, i);
        if (testing::Test::HasFailure()) return;
    }
    // It changed lane at least once, so the sideways path is part of what was compared.
    bool moved = false;
    for (const auto& s : ghost->samples) moved = moved || s.position.x != ghost->samples.front().position.x;
    EXPECT_TRUE(moved);
}

TEST(Ghost, RacedOnItsRoadItDrivesWhereTheRecordedCarWasAndChangesNothing) {
    const auto ghost = GhostOfRecorded();
    ASSERT_TRUE(ghost);
    // Another player (another seed, so the autopilot drives otherwise) on the same road.
    const app::Options options = DailyOptions("raced.sqlite3", 29, kDay);
    const Played raced = Play(options, ghost, 300);
    ASSERT_FALSE(raced.ghost.empty()) << "no ghost on its own road";
    EXPECT_FALSE(raced.ghostHadBody) << "a ghost must never collide nor be found as traffic";
    const Played& recorded = Recorded();
    const std::size_t both = std::min(raced.ghost.size(), ghost->samples.size());
    ASSERT_GT(both, 300u);
    for (std::size_t i = 0; i < both; ++i) {
        ExpectSamePlace(recorded.car[i], raced.ghost[i], i);
        if (testing::Test::HasFailure()) return;
    }
    // After its own run ended it stays where its car stopped.
    for (std::size_t i = both; i < raced.ghost.size(); ++i)
        EXPECT_EQ(raced.ghost[i].position, ghost->samples.back().position) << "frame " << i;

    // The run raced against it plays back the same without it: it drew nothing and moved nothing.
    std::string error;
    auto replay = platform::Replay::Decode(raced.row.replay, error);
    ASSERT_TRUE(replay) << error;
    auto replayed = app::ReplayWorld::Create(std::move(*replay), error);
    ASSERT_TRUE(replayed) << error;
    replayed->RunToEnd();
    ASSERT_TRUE(replayed->result());
    EXPECT_TRUE(app::SameRun(raced.row, *replayed->result()))
        << "raced " << app::RunSummaryLine(raced.row) << "\nreplayed "
        << app::RunSummaryLine(*replayed->result());
    // ... and the run without a ghost is the very same run.
    const Played alone = Play(DailyOptions("alone.sqlite3", 29, kDay), nullptr, 300);
    EXPECT_TRUE(app::SameRun(raced.row, alone.row))
        << "with " << app::RunSummaryLine(raced.row) << "\nwithout " << app::RunSummaryLine(alone.row);
}

TEST(Ghost, JoinsOnlyARunOfItsOwnRoad) {
    const auto ghost = GhostOfRecorded();
    ASSERT_TRUE(ghost);
    // A daily road of another day: the ghost would drive through that road's traffic.
    const Played other = Play(DailyOptions("other.sqlite3", 29, "2026-05-02"), ghost, 100);
    EXPECT_TRUE(other.ghost.empty());
    EXPECT_EQ(other.row.daily, "2026-05-02");

    // --ghost names a replay; a date of its own must match, or the program refuses at start.
    std::string error;
    const std::string file = test::HistoryScratch("ghost.lrr");
    {
        std::FILE* f = std::fopen(file.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(Recorded().row.replay.data(), 1, Recorded().row.replay.size(), f);
        std::fclose(f);
    }
    app::Options options;
    options.ghost = file;
    options.daily = "2026-05-02";
    EXPECT_FALSE(app::LoadGhostOption(options, error));
    EXPECT_NE(error.find("drove the daily road of 2026-05-01, not of 2026-05-02"), std::string::npos)
        << error;
    options.daily = "";
    const auto loaded = app::LoadGhostOption(options, error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_GE(loaded->samples.size(), Recorded().savedAtFrame);
    options.ghost = test::HistoryScratch("missing.lrr");
    EXPECT_FALSE(app::LoadGhostOption(options, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
