#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "history/RunRow.h"
#include "platform/core/World.h"
#include "platform/replay/Replay.h"
#include "profile/GlobalController.h"

namespace lr::history {
class RunLog;
}
namespace lr::app {

// A world that plays one recorded run back: its own in-memory copy of the profile the run
// started from (the player's file is never touched), the run's starting state, and frame by
// frame the recorded times and input. The window shows it; the headless check runs it through.
class ReplayWorld {
public:
    // Makes the replayed run's sound system on the replay world's log (or nothing: silent).
    using MixerFactory = std::function<std::unique_ptr<platform::WorldSystem>(platform::Log&)>;

    // Nothing and the reason when the replay cannot be played (no game data). Without a mixer
    // the run plays on the silent clock, which is all a check needs: sound never changes it.
    static std::unique_ptr<ReplayWorld> Create(platform::Replay replay, std::string& error,
                                               const MixerFactory& makeMixer = {});
    ~ReplayWorld();

    // Plays the next frame; false once every recorded frame has been played.
    bool Step();
    bool done() const { return frame >= replay.frameTimes.size(); }
    std::size_t framesPlayed() const { return frame; }
    platform::World& world() { return *w; }
    // The run as its save left it in this world (nothing when the replay never got there).
    const std::optional<history::RunRow>& result() const;

    // Plays every frame at once.
    void RunToEnd();

private:
    ReplayWorld() = default;
    platform::Replay replay;
    // The game's own global state, if a game world is alive beside this one: put aside while the
    // replay boots and plays its own, and put back when the replay ends. Declared before the
    // world, so the world is gone before the scope ends.
    std::optional<profile::GlobalScope> globalScope;
    std::unique_ptr<platform::World> w;
    history::RunLog* log = nullptr;
    std::size_t frame = 0, nextEvent = 0;
};

// The fields a replay must reproduce, one line ("1,234 m, 56 coins, ...").
std::string RunSummaryLine(const history::RunRow& row);
bool SameRun(const history::RunRow& a, const history::RunRow& b);

}  // namespace lr::app
