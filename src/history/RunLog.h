#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "history/GhostPath.h"
#include "history/RankedRun.h"
#include "history/RunRow.h"
#include "platform/core/Random.h"
#include "platform/core/WorldSystem.h"
#include "platform/replay/Replay.h"

namespace lr::history {

// Keeps the history of the runs of one world: it records every run from the load of the game
// scene (the run's first frame) and, when the run is saved, writes its row with the replay in
// the save's own change of the profile. A world that plays a replay back uses it in Verify
// mode instead: nothing is recorded or written, the saved run is only kept to compare.
class RunLog : public platform::WorldSystem {
public:
    enum class Mode { Record, Verify };
    Mode mode = Mode::Record;

    // Set before the game scene loads: the run is that day's road ("YYYY-MM-DD"). A restart
    // from the dead screen drives the same road again; the menu or the garage ends it.
    std::string nextDaily;
    // Kept in the replay: the advertising outcome the run was played with.
    std::string adsMode = "finish";
    // UTC now in ISO 8601; tests fix it.
    std::function<std::string()> clock;

    // Set by the records screen: the program is asked to play this run back (0: none).
    std::int64_t watchRequest = 0;

    // Set with nextDaily: a recorded car to race on that road. It joins only a run of its own
    // road, and a restart of that road brings it back; the menu or the garage ends it.
    std::shared_ptr<const GhostPath> nextGhost;
    // Plays a replay through and keeps where its car went (nothing and the reason when it
    // cannot): the program installs it, as only the program can play a replay.
    std::function<std::shared_ptr<const GhostPath>(const platform::Replay&, std::string& error)> makeGhost;
    // Set with nextDaily: the run is RANKED, driven in the stock car with no upgrades (a
    // restart of it is ranked too). The player's own car and upgrades come back with the next
    // scene.
    bool nextRanked = false;
    bool ranked() const { return currentRanked; }
    // The day's best run on the leaderboard, downloaded when RECORDS showed its board: RACE THE
    // BEST races it when it beats the player's own (empty: none came).
    struct BoardBest {
        std::string date, driver;
        int distance = 0;
        std::string replay;  // the replay file's bytes, as the server sent them
    };
    BoardBest boardBest;
    // The ghost racing the current run (nullptr: none) and the game time the run's scene loaded.
    const GhostPath* ghost() const { return currentGhost.get(); }
    double runStartTime() const { return startTime; }

    // The last run saved in this world and its row id (0: not written).
    std::optional<RunRow> lastRun;
    std::int64_t lastRowId = 0;
    // The current run's daily date (empty: not a daily road).
    const std::string& daily() const { return currentDaily; }
    // The daily road's own stream for the road spawner (nothing: the world's generator).
    platform::Random* roadStream() { return road ? &*road : nullptr; }
    // Set by a replay world: the recorded run drew its road from a daily stream of its own
    // (replays recorded before the road had its stream drew it from the world's).
    bool replayOwnRoad = false;
    // The rule the road spawner lays traffic by, kept in every replay ("road rule"): a replay
    // world sets the one its run was recorded with, so a run plays back on the road it met.
    int roadRule = kRoadRule;
    // 1: patterns back to back, as laid before walls were mended; 2: a gap before traffic that
    // would otherwise close every way through.
    static constexpr int kRoadRule = 2;
    // The rule of a replay: one that has none was recorded before the rule was kept.
    static int RoadRuleOf(const platform::Replay& replay);

    void OnSceneLoaded(platform::World& world) override;
    void OnAnimate(platform::World& world) override;
    void RunSaved(platform::World& world, const RunResult& result);
    void VideoRewardSaved(platform::World& world, int coins, int experience);

private:
    platform::ReplayRecorder recorder;
    bool inRun = false;
    std::string currentDaily;
    std::shared_ptr<const GhostPath> currentGhost;
    bool currentRanked = false;
    std::optional<HeldOutfit> held;
    std::optional<platform::Random> road;
    std::uint64_t seed = 0;
    double startTime = 0;
    int startSapphires = 0;
    // The last row id this world gave out (rows may still wait for the file).
    std::int64_t assignedId = 0;
};

// The recorded summary travels inside the replay, so an exported file can be checked alone.
void WriteSummary(const RunRow& row, platform::Replay& replay);
RunRow SummaryOf(const platform::Replay& replay);

// The run controller's call when it saves a run (nothing happens in a world without a RunLog).
void RunSaved(platform::World& world, const RunResult& result);
// ... and when a rewarded video added coins and experience to the run it last saved.
void VideoRewardSaved(platform::World& world, int coins, int experience);

}  // namespace lr::history
