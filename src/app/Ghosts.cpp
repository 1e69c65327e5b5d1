/*
 * Finds a recorded run by id or by file, and turns it into a ghost by playing it again and
 * sampling its car. LoadGhostOption chains the steps: load the replay, compare its day with the
 * wanted one, then play it through. The run log gets only the last step, as a callback. A failure
 * travels as an empty result with its reason in error, to which the outer steps add their own
 * context.
 */
#include "app/Ghosts.h"

#include "app/ReplayWorld.h"
#include "history/RunHistory.h"
#include "history/RunLog.h"
#include "platform/core/SceneObject.h"
#include "platform/store/ProfileFile.h"
#include "platform/store/SqliteStore.h"

namespace lr::app {

std::shared_ptr<const history::GhostPath> GhostFromReplay(const platform::Replay& replay,
                                                          std::string& error) {
    const std::string daily = replay.Tag("daily");
    if (daily.empty()) {
        error = "the run was not driven on a daily road";
        return nullptr;
    }
    auto played = ReplayWorld::Create(replay, error);
    if (!played) return nullptr;
    auto path = std::make_shared<history::GhostPath>();
    const history::RunRow summary = history::SummaryOf(replay);
    path->daily = daily;
    path->distance = summary.distance;
    path->car = summary.car;
    path->samples.reserve(replay.frameTimes.size());
    platform::World& w = played->world();
    // The ghost's clock starts where the run's did: at its scene's load, which Create made.
    const double start = w.time.time;
    // The car may not exist yet right after the load, so the loop looks again after each step
    // until it does. Frames before that leave no sample, so the first sample's time can be well
    // above zero.
    const platform::SceneObject* car = w.Find("Player");
    while (played->Step()) {
        if (!car) car = w.Find("Player");
        if (!car) continue;
        path->samples.push_back({w.time.time - start, car->transform.position(), car->transform.rotation()});
    }
    if (path->samples.empty()) {
        error = "the replay never put a car on the road";
        return nullptr;
    }
    return path;
}

std::optional<platform::Replay> LoadRunReplay(const std::string& idOrFile, const std::string& profilePath,
                                              std::string& error) {
    // Eighteen digits always fit in a long long, so std::stoll below cannot overflow. "42" is an
    // id, while "42.bin", "./42" or a longer string of digits is taken as a file name.
    const bool isId = !idOrFile.empty() && idOrFile.size() <= 18 &&
                      idOrFile.find_first_not_of("0123456789") == std::string::npos;
    if (!isId) return platform::Replay::Load(idOrFile, error);
    platform::Log log;
    std::string whyNot;
    const std::string path = profilePath.empty() ? platform::DefaultProfilePath("lanerush") : profilePath;
    auto store = platform::SqliteStore::Open(path, log, whyNot, &history::RunHistory::Schema());
    if (!store || !store->Tables()) {
        error = "cannot read the profile file " + path + ": " + whyNot;
        return std::nullopt;
    }
    const auto row = history::RunHistory(*store->Tables()).ById(std::stoll(idOrFile), true);
    if (!row || row->replay.empty()) {
        error = "the history has no replay of run " + idOrFile + " (see --history)";
        return std::nullopt;
    }
    auto replay = platform::Replay::Decode(row->replay, error);
    if (!replay) error = "run " + idOrFile + ": " + error;
    return replay;
}

std::shared_ptr<const history::GhostPath> LoadGhostOption(const Options& options, std::string& error) {
    // Cleared first because callers tell "no ghost asked for" from a failure by error alone: both
    // return null.
    error.clear();
    if (options.ghost.empty()) return nullptr;
    auto replay = LoadRunReplay(options.ghost, options.profilePath, error);
    if (!replay) {
        error = "--ghost " + error;
        return nullptr;
    }
    const std::string wanted = options.daily ? *options.daily : std::string();
    if (!wanted.empty() && replay->Tag("daily") != wanted) {
        error = replay->Tag("daily").empty()
                    ? "--ghost " + options.ghost + " was not driven on a daily road"
                    : "--ghost " + options.ghost + " drove the daily road of " +
                          platform::Printable(replay->Tag("daily")) + ", not of " + wanted;
        return nullptr;
    }
    // This also refuses a run without a daily tag when no day was asked for, a case the check
    // above lets through.
    auto ghost = GhostFromReplay(*replay, error);
    if (!ghost) error = "--ghost " + options.ghost + ": " + error;
    return ghost;
}

void InstallGhostMaker(history::RunLog& log) {
    log.makeGhost = [](const platform::Replay& replay, std::string& error) {
        return GhostFromReplay(replay, error);
    };
}

}  // namespace lr::app
