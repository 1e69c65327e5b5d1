/*
 * Carries out the command-line modes that work on recorded runs: listing them, playing one again
 * to compare its outcome, and exporting its replay. RunHistoryMode picks one, and its return value
 * is the exit code: 0 for success, 1 when the history, the replay or the written file fails, 2 for
 * bad game data or output paths. Whatever needs the profile goes through OpenHistory, and the
 * returned object has to stay alive while a RunHistory built on its tables is in use.
 */
#include "app/HistoryModes.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "app/ReplayWorld.h"
#include "app/Screenshots.h"
#include "app/StartUp.h"
#include "content/DataLoader.h"
#include "content/HeliContent.h"
#include "content/RunTuning.h"
#include "history/RunHistory.h"
#include "history/RunLog.h"
#include "platform/core/Log.h"
#include "platform/store/ProfileFile.h"
#include "platform/store/SqliteStore.h"
#include "platform/ui/GroupedNumber.h"

namespace lr::app {

namespace {

// Keeps the store together with the log it was opened with. Members are destroyed in reverse
// order, so the log outlives the store; keep it declared first. The pair lives on the heap, so the
// log's address does not change when the pair is handed to the caller.
struct OpenedHistory {
    platform::Log log;
    std::unique_ptr<platform::SqliteStore> store;
};

// The profile's history, or nothing with a message on stderr.
std::unique_ptr<OpenedHistory> OpenHistory(const Options& options) {
    auto h = std::make_unique<OpenedHistory>();
    const std::string path =
        options.profilePath.empty() ? platform::DefaultProfilePath("lanerush") : options.profilePath;
    std::string whyNot;
    h->store = platform::SqliteStore::Open(path, h->log, whyNot, &history::RunHistory::Schema());
    if (h->store && !h->store->historyProblem().empty()) {
        // The damage is told, not taken for an empty history.
        std::fprintf(stderr, "lanerush: the run history in the profile file %s is damaged: %s\n",
                     path.c_str(), h->store->historyProblem().c_str());
        return nullptr;
    }
    if (!h->store || !h->store->Tables()) {
        std::fprintf(stderr, "lanerush: cannot read the profile file %s: %s\n", path.c_str(), whyNot.c_str());
        return nullptr;
    }
    return h;
}

// True for one to eighteen decimal digits, which std::stoll can convert without overflow.
// LoadRunReplay applies the same rule, so --replay and --ghost read the same text the same way;
// change both together.
bool IsRowId(const std::string& s) {
    if (s.empty() || s.size() > 18) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

int PrintHistory(const Options& options) {
    auto h = OpenHistory(options);
    if (!h) return 1;
    history::RunHistory runs(*h->store->Tables());
    const auto rows = runs.Recent();
    if (rows.empty()) {
        std::printf("No runs in the history yet.\n");
        return 0;
    }
    // The widths here are repeated in the row format below. A column changed in one has to change
    // in the other, or the headings no longer line up.
    std::printf("%6s  %-20s  %-10s  %3s  %8s  %6s  %7s  %4s  %4s  %4s  %-11s  %-7s  %8s  %7s  %-12s  %s\n",
                "id", "finished (UTC)", "daily", "car", "distance", "coins", "video", "gems", "bst", "cone",
                "helicopter", "ended", "exp", "seconds", "speed", "upgrades");
    // Walks the rows backwards, so the first one Recent returned is printed last, just above the
    // totals.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const history::RunRow& r = *it;
        // The video column: the coins a rewarded video added after the run (its experience is in exp).
        // Appended, not "+" + ...: GCC 12 at -O3 sees a false overlap in that (-Werror=restrict).
        std::string video = r.videoCoins > 0 ? "+" : "-";
        if (r.videoCoins > 0) video += platform::GroupedNumber(r.videoCoins);
        // A run at a lower game speed, with less traffic or with assisted steering never ranks,
        // and says so.
        std::string speed = "100%";
        // Only the first reason found is shown, in the order speed, traffic, assisted steering. A
        // run at speed 80 with traffic 50 prints "80% unranked" and leaves the traffic out.
        if (!history::RunCountsForRanking(r)) {
            if (r.speed != 100)
                speed = std::to_string(r.speed) + "% unranked";
            else if (r.traffic != 100)
                speed = "traffic " + std::to_string(r.traffic) + "%";
            else
                speed = "assisted";
        }
        std::printf(
            "%6lld  %-20s  %-10s  %3d  %8s  %6s  %7s  %4d  %4d  %4d  %-11s  %-7s  %8s  %7.1f  %-12s  %s\n",
            static_cast<long long>(r.id), r.finishedAt.c_str(), r.daily.empty() ? "-" : r.daily.c_str(),
            r.car, platform::GroupedNumber(r.distance).c_str(), platform::GroupedNumber(r.coins).c_str(),
            video.c_str(), r.sapphires, r.boosts, r.cones, r.helicopter.c_str(), r.endedBy.c_str(),
            platform::GroupedNumber(r.experience + r.videoExperience).c_str(), r.seconds, speed.c_str(),
            r.upgrades.c_str());
    }
    // The totals are asked of the history separately, not added up from the rows printed above.
    const auto t = runs.LifetimeTotals();
    std::printf("%d runs, %s m driven, %s coins, %d helicopters survived, longest streak %d days\n", t.runs,
                platform::GroupedNumber(t.distance).c_str(), platform::GroupedNumber(t.coins).c_str(),
                t.helicoptersSurvived, t.longestStreak);
    return 0;
}

// Plays a run again and succeeds only if the outcome equals the recorded one. The expected outcome
// is the history row for an id, or the summary taken from the replay itself for a file.
int PlayReplay(const Options& options) {
    std::string error, source;
    std::optional<history::RunRow> recorded;
    std::optional<platform::Replay> replay;
    if (IsRowId(options.replay)) {
        auto h = OpenHistory(options);
        if (!h) return 1;
        history::RunHistory runs(*h->store->Tables());
        recorded = runs.ById(std::stoll(options.replay), true);
        if (!recorded) {
            std::fprintf(stderr, "lanerush: the history has no run %s (see --history)\n",
                         options.replay.c_str());
            return 1;
        }
        // A row can exist without replay bytes, so this gets a message different from that of an
        // unknown run.
        if (recorded->replay.empty()) {
            std::fprintf(stderr, "lanerush: run %s has no replay\n", options.replay.c_str());
            return 1;
        }
        source = "run " + options.replay;
        replay = platform::Replay::Decode(recorded->replay, error);
        if (!replay) {
            std::fprintf(stderr, "lanerush: %s: %s\n", source.c_str(), error.c_str());
            return 1;
        }
    } else {
        source = options.replay;
        replay = platform::Replay::Load(options.replay, error);
        if (!replay) {
            std::fprintf(stderr, "lanerush: %s\n", error.c_str());
            return 1;
        }
    }
    // Has to come before the replay is moved into the world below, since a file has no other
    // record of its outcome.
    if (!recorded) recorded = history::SummaryOf(*replay);

    if (!content::LoadedGameData(&error)) {
        std::fprintf(stderr, "lanerush: %s\n", error.c_str());
        return 2;
    }
    // Both ends start at the first frame's time, or at 0 for a replay without frames. Frames of
    // 0.016, 0.020 and 0.017 s are printed as 16.0 to 20.0 ms.
    float shortest = replay->frameTimes.empty() ? 0.0f : replay->frameTimes.front(), longest = shortest;
    for (float dt : replay->frameTimes) {
        shortest = std::min(shortest, dt);
        longest = std::max(longest, dt);
    }
    std::printf("Replaying %s: %zu frames of %.1f to %.1f ms, %.1f s%s\n", source.c_str(),
                replay->frameTimes.size(), shortest * 1000.0, longest * 1000.0, replay->seconds(),
                replay->Tag("daily").empty()
                    ? ""
                    : fmt::format(", daily road of {}", platform::Printable(replay->Tag("daily"))).c_str());
    // The world takes the replay over here, so everything read from it, such as the frame times
    // and the daily tag, is used before this line.
    auto world = ReplayWorld::Create(std::move(*replay), error);
    if (!world) {
        std::fprintf(stderr, "lanerush: %s: %s\n", source.c_str(), error.c_str());
        return 1;
    }
    // --screenshot works here too (the game time of the replayed run), for a picture of a replay.
    Screenshots shots(options);
    while (world->Step()) shots.AfterTick(world->world());
    shots.Finish(world->world());
    std::printf("  recorded: %s\n", RunSummaryLine(*recorded).c_str());
    // No result means the played run never reached its save, which counts as a difference and not
    // as a match with nothing to compare.
    if (!world->result()) {
        std::printf("  replayed: the run was not saved by the end of the recording\n");
        std::printf("Replay differs from the recorded run.\n");
        return 1;
    }
    std::printf("  replayed: %s\n", RunSummaryLine(*world->result()).c_str());
    if (!SameRun(*recorded, *world->result())) {
        std::printf("Replay differs from the recorded run.\n");
        return 1;
    }
    std::printf("Replay matches the recorded run.\n");
    return 0;
}

int ExportReplay(const Options& options) {
    // Refused before the profile is opened, as every other output that would land on it.
    if (std::string error; !CheckOutputPaths(options, error)) {
        std::fprintf(stderr, "lanerush: %s\n", error.c_str());
        return 2;
    }
    auto h = OpenHistory(options);
    if (!h) return 1;
    history::RunHistory runs(*h->store->Tables());
    const auto row = runs.ById(std::stoll(options.exportReplayId), true);
    if (!row || row->replay.empty()) {
        std::fprintf(stderr, "lanerush: the history has no replay of run %s (see --history)\n",
                     options.exportReplayId.c_str());
        return 1;
    }
    // The stored bytes are copied as they are, without decoding them. Binary mode keeps newline
    // translation from altering them, and an existing file is replaced.
    std::ofstream out(options.exportReplayFile, std::ios::binary | std::ios::trunc);
    out.write(row->replay.data(), static_cast<std::streamsize>(row->replay.size()));
    // Closing flushes what is still buffered, so the test below also catches a failure that shows
    // only then, such as a full disk.
    out.close();
    if (!out) {
        std::fprintf(stderr, "lanerush: %s: cannot be written\n", options.exportReplayFile.c_str());
        return 1;
    }
    std::printf("Replay of run %s (%s m) written to %s (%zu bytes)\n", options.exportReplayId.c_str(),
                platform::GroupedNumber(row->distance).c_str(), options.exportReplayFile.c_str(),
                row->replay.size());
    return 0;
}

}  // namespace

bool IsHistoryMode(const Options& o) {
    return o.history || !o.replay.empty() || !o.exportReplayId.empty();
}

// When several options are given, export wins over replay, and replay over the listing. The
// listing is also the fallback, so ask IsHistoryMode first: without any of these options this
// would still print the history.
int RunHistoryMode(const Options& o) {
    if (!o.exportReplayId.empty()) return ExportReplay(o);
    if (!o.replay.empty()) return PlayReplay(o);
    return PrintHistory(o);
}

}  // namespace lr::app
