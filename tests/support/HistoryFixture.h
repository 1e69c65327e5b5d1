#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "app/GameWorld.h"
#include "app/Options.h"
#include "history/RunHistory.h"
#include "history/RunLog.h"
#include "platform/core/Log.h"
#include "platform/store/ArrayPrefs.h"
#include "platform/store/SqliteStore.h"
#include "support/TempDir.h"

namespace lr::test {

// A folder of its own for each test process: the suite may run in parallel.
inline std::string HistoryScratch(const std::string& name) {
    static const TempDir folder;
    const std::string path = folder.File(name);
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    return path;
}

// A profile as a player who has played a while leaves it.
struct ProfileSetup {
    int car = 0;
    std::vector<int> upgradeLevels;  // by upgrade id 1, 2, 3, 4
    int level = 1;
    bool tutorialSeen = true;
    int gameSpeed = 0;  // percent; 0: not stored (the default)
    bool assistedSteering = false;
    int traffic = 0;  // percent; 0: not stored (the default)
};

inline void WriteProfile(const std::string& path, const ProfileSetup& p) {
    platform::Log log;
    log.echo = false;
    std::string whyNot;
    auto store = platform::SqliteStore::Open(path, log, whyNot, &history::RunHistory::Schema());
    ASSERT_TRUE(store) << whyNot;
    platform::ArrayPrefs prefs(*store, log);
    if (p.car != 0) prefs.SetIntArray("Unlocked Cars", {p.car});
    store->SetInt("Selected Car", p.car);
    std::vector<std::string> upgrades;
    for (std::size_t i = 0; i < p.upgradeLevels.size(); ++i)
        upgrades.push_back(std::to_string(i + 1) + "," + std::to_string(p.upgradeLevels[i]));
    if (!upgrades.empty()) prefs.SetStringArray("upgrades", upgrades);
    store->SetInt("level", p.level);
    if (p.gameSpeed != 0) store->SetInt("game speed", p.gameSpeed);
    if (p.assistedSteering) store->SetInt("assisted steering", 1);
    if (p.traffic != 0) store->SetInt("traffic", p.traffic);
    if (p.tutorialSeen) {
        store->SetInt("tutorial", 1);
        store->SetInt("lifes", 3);
    }
}

// Plays runs with the autopilot in a world built as the program builds it, until `runs` runs
// have been saved (or the game time runs out). Returns the RunLog's rows in order.
// `letGo`, when given, is asked every frame; once it says so the autopilot stops touching the
// screen, as a player who looks away: the car drives on into whatever comes.
inline std::vector<history::RunRow> PlayRuns(app::Options options, int runs,
                                             const std::function<float()>& frameTime = {},
                                             const std::function<bool(platform::World&)>& letGo = {},
                                             const std::function<void(platform::World&)>& everyFrame = {}) {
    options.headless = true;
    options.autopilot = true;
    options.quiet = true;
    app::GameWorld game = app::BuildGameWorld(options);
    platform::World& world = *game.world;
    world.log.echo = false;
    world.log.echoInfo = false;
    auto autopilot = std::make_unique<app::Autopilot>(world, game.seed);
    autopilot->Attach();
    auto* log = world.GetSystem<history::RunLog>();
    std::vector<history::RunRow> rows;
    std::int64_t seen = 0;
    while (static_cast<int>(rows.size()) < runs && world.time.time < 900.0) {
        world.Tick(frameTime ? frameTime() : 1.0f / 60.0f);
        if (everyFrame) everyFrame(world);
        if (letGo && !world.input.feeders.empty() && letGo(world)) world.input.feeders.clear();
        if (log->lastRun && log->lastRun->finishedAt.size() && log->lastRowId != seen) {
            seen = log->lastRowId;
            rows.push_back(*log->lastRun);
        }
    }
    return rows;
}

}  // namespace lr::test
