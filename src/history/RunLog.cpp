#include "history/RunLog.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

#include "audio/ProfileKeys.h"
#include "history/DailyRoad.h"
#include "history/RunHistory.h"
#include "platform/core/ParseDouble.h"
#include "platform/core/World.h"
#include "platform/store/ProfileTables.h"
#include "profile/GlobalController.h"

namespace lr::history {

namespace {
constexpr int kGameScene = 1;
}

void RunLog::OnSceneLoaded(platform::World& world) {
    // Restarting from the dead screen reloads the game scene: a daily road is driven again.
    const bool restart = !currentDaily.empty();
    const bool game = world.scenes.activeSceneIndex() == kGameScene;
    auto* global = profile::GlobalController::instance;
    // The player's own car and upgrades come back before anything of the next scene is built.
    if (held && global) PutBack(*global, *held);
    held.reset();
    recorder.Stop(world);
    inRun = false;
    road.reset();
    if (!game) {
        currentDaily.clear();
        currentGhost.reset();
        currentRanked = false;
        return;
    }
    if (!nextDaily.empty()) {
        currentDaily = nextDaily;
        nextDaily.clear();
        currentGhost = nextGhost && nextGhost->daily == currentDaily ? nextGhost : nullptr;
        nextGhost.reset();
        currentRanked = nextRanked;
        nextRanked = false;
    } else if (!restart) {
        currentDaily.clear();
        currentGhost.reset();
        currentRanked = false;
    }
    // A ranked run needs the day's road and a global state to put the stock car on (a replay
    // world's profile already is the stock one).
    if (currentRanked && mode == Mode::Record) {
        if (!currentDaily.empty() && global) held = PutOnStock(*global);
        if (!held) currentRanked = false;
    }
    // The road of the day starts from the day's seed, whatever the world drew before.
    if (!currentDaily.empty()) {
        world.random.Seed(DailySeed(currentDaily));
        if (mode == Mode::Record || replayOwnRoad) road.emplace(DailyRoadSeed(currentDaily));
    }
    seed = world.random.State();
    startTime = world.time.time;
    startSapphires = global ? global->sapphires : (world.store ? world.store->GetInt(keys::kSapphires) : 0);
    inRun = true;
    if (mode == Mode::Record) {
        recorder.Begin(world);
        recorder.replay().SetTag("ads", adsMode);
        if (!currentDaily.empty()) recorder.replay().SetTag("daily", currentDaily);
        if (road) recorder.replay().SetTag("road", "daily stream");
        recorder.replay().SetTag("road rule", std::to_string(roadRule));
        // A run that is its world's first scene boots the global state inside its own load.
        if (!global) recorder.replay().SetTag("boot", "in-run");
        if (currentRanked) MakeStockProfile(recorder.replay(), *global);
    }
}

int RunLog::RoadRuleOf(const platform::Replay& replay) {
    const std::string text = replay.Tag("road rule");
    int rule = 1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rule);
    return error == std::errc() && end == text.data() + text.size() && rule >= 1 ? rule : 1;
}

void WriteSummary(const RunRow& row, platform::Replay& replay) {
    replay.SetTag("distance", std::to_string(row.distance));
    replay.SetTag("coins", std::to_string(row.coins));
    replay.SetTag("sapphires", std::to_string(row.sapphires));
    replay.SetTag("boosts", std::to_string(row.boosts));
    replay.SetTag("cones", std::to_string(row.cones));
    replay.SetTag("helicopter", row.helicopter);
    replay.SetTag("experience", std::to_string(row.experience));
    replay.SetTag("seconds", fmt::format("{:.6f}", row.seconds));
    replay.SetTag("ended by", row.endedBy);
    replay.SetTag("car", std::to_string(row.car));
    replay.SetTag("upgrades", row.upgrades);
    replay.SetTag("finished", row.finishedAt);
    replay.SetTag("seed", std::to_string(row.seed));
    replay.SetTag("game speed", std::to_string(row.speed));
    replay.SetTag("assisted steering", row.assisted ? "1" : "0");
    replay.SetTag("traffic", std::to_string(row.traffic));
}

RunRow SummaryOf(const platform::Replay& replay) {
    const auto number = [&](const char* name) {
        const std::string v = replay.Tag(name);
        long long n = 0;
        std::from_chars(v.data(), v.data() + v.size(), n);
        return static_cast<int>(n);
    };
    RunRow row;
    row.distance = number("distance");
    row.coins = number("coins");
    row.sapphires = number("sapphires");
    row.boosts = number("boosts");
    row.cones = number("cones");
    row.helicopter = replay.Tag("helicopter");
    row.experience = number("experience");
    const std::string seconds = replay.Tag("seconds");
    platform::ParseDouble(seconds, row.seconds);
    row.endedBy = replay.Tag("ended by");
    row.car = number("car");
    row.upgrades = replay.Tag("upgrades");
    row.finishedAt = replay.Tag("finished");
    row.daily = replay.Tag("daily");
    const std::string seed = replay.Tag("seed");
    std::from_chars(seed.data(), seed.data() + seed.size(), row.seed);
    // Replays from before the setting played at full speed (their profile has no "game speed"
    // either, so they still play back at it).
    const std::string speed = replay.Tag("game speed");
    if (!speed.empty()) row.speed = number("game speed");
    // And without the assist, which came later still.
    row.assisted = replay.Tag("assisted steering") == "1";
    if (!replay.Tag("traffic").empty()) row.traffic = number("traffic");
    return row;
}

void RunLog::OnAnimate(platform::World& world) {
    recorder.AfterInput(world);
}

void RunLog::RunSaved(platform::World& world, const RunResult& result) {
    if (!inRun) return;
    inRun = false;
    RunRow row;
    row.finishedAt = clock ? clock() : NowUtc();
    row.seed = seed;
    row.daily = currentDaily;
    const auto* global = profile::GlobalController::instance;
    if (global) {
        for (const auto& car : global->cars)
            if (car.selected) row.car = car.id;
        for (const auto& u : global->upgrades) {
            if (!row.upgrades.empty()) row.upgrades += ',';
            row.upgrades += std::to_string(u.id) + ":" + std::to_string(u.level);
        }
        row.sapphires = global->sapphires - startSapphires;
    }
    row.distance = result.distance;
    row.coins = result.coins;
    row.boosts = result.boosts;
    row.cones = result.cones;
    row.helicopter = Text(result.helicopter);
    row.experience = result.experience;
    row.seconds = result.crashedAt >= 0 ? result.crashedAt - startTime : world.time.time - startTime;
    row.endedBy = Text(result.endedBy);
    row.speed = result.speed;
    row.assisted = result.assisted;
    row.traffic = result.traffic;

    lastRowId = 0;
    if (mode == Mode::Record && recorder.recording()) {
        platform::Replay replay = recorder.Finish(world);
        WriteSummary(row, replay);
        row.replay = replay.Encode();
        platform::ProfileTables* tables = world.store ? world.store->Tables() : nullptr;
        if (tables && !tables->readOnly()) {
            RunHistory history(*tables);
            // The row gets its id here rather than from the file: a row the file does not take
            // at once waits with its change, and a tripling that follows must find it by that id.
            row.id = std::max(history.LastId(), assignedId) + 1;
            // Inside the end-of-run save's change, the row joins it; on its own it is one change.
            world.store->Transaction([&] { lastRowId = history.Insert(row); });
            if (lastRowId > 0) assignedId = lastRowId;
        }
    }
    row.id = lastRowId;
    lastRun = std::move(row);
}

void RunLog::VideoRewardSaved(platform::World& world, int coins, int experience) {
    if (!lastRun) return;
    // The copy in memory gets the reward even when the run has no row, as in Verify mode or with a
    // read-only profile.
    lastRun->videoCoins += coins;
    lastRun->videoExperience += experience;
    platform::ProfileTables* tables = world.store ? world.store->Tables() : nullptr;
    if (lastRowId == 0 || !tables || tables->readOnly()) return;
    RunHistory history(*tables);
    world.store->Transaction([&] { history.AddVideoReward(lastRowId, coins, experience); });
}

void RunSaved(platform::World& world, const RunResult& result) {
    if (auto* log = world.GetSystem<RunLog>()) log->RunSaved(world, result);
}

void VideoRewardSaved(platform::World& world, int coins, int experience) {
    if (auto* log = world.GetSystem<RunLog>()) log->VideoRewardSaved(world, coins, experience);
}

}  // namespace lr::history
