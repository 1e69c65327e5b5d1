/*
 * Simulates one video at a time: Show starts a countdown, Advance runs it down, and the outcome
 * joins the `decided` list. Refused and failed shows go straight to that list, so callers hear
 * back from Advance and not from inside Show. Initialize has to come first, or a show fails.
 */
#include "platform/ads/LocalAdService.h"

#include <utility>

#include "platform/core/Log.h"

namespace lr::platform {

void LocalAdService::Initialize(std::string_view gameId, bool testMode) {
    if (mode == Mode::Off) return;
    initialized = true;
    initializedGameId = std::string(gameId);
    initializedTestMode = testMode;
}

void LocalAdService::Show(std::string_view placement, Callback callback) {
    if (state.showing) {
        // One video at a time: the second caller hears that nothing was shown.
        if (log) log->Warning("An ad is already showing; placement " + std::string(placement) + " refused.");
        decided.emplace_back(std::move(callback), AdResult::Failed);
        return;
    }
    // Counts shows that fail below as well, but not those refused above.
    ++shown;
    if (!initialized || mode == Mode::Fail) {
        decided.emplace_back(std::move(callback), AdResult::Failed);
        return;
    }
    current = std::move(callback);
    state.showing = true;
    state.placement.assign(placement);
    state.secondsLeft = videoSeconds;
}

void LocalAdService::Skip() {
    if (!state.showing) return;
    state.showing = false;
    state.secondsLeft = 0;
    decided.emplace_back(std::move(current), AdResult::Skipped);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    current = {};
}

void LocalAdService::Advance(double realtimeSinceStartup) {
    // The first call has no earlier time to measure from and takes nothing off the countdown.
    const double dt = lastTime ? realtimeSinceStartup - *lastTime : 0.0;
    lastTime = realtimeSinceStartup;
    if (state.showing) {
        state.secondsLeft -= dt;
        if (state.secondsLeft <= 0) {
            state.showing = false;
            state.secondsLeft = 0;
            // Queued before the lists swap, so a video that runs out is reported in this same
            // call.
            decided.emplace_back(std::move(current),
                                 mode == Mode::Skip ? AdResult::Skipped : AdResult::Finished);
            current = {};
        }
    }
    // A callback may show the next video; it lands in a fresh list for a later frame.
    // (The two lists trade places and keep their room.)
    delivering.clear();
    delivering.swap(decided);
    for (auto& [callback, result] : delivering) {
        // Updated before the callback runs, so a callback that reads the panel sees its own
        // result.
        ++state.results;
        state.lastResult = result;
        if (callback) callback(result);
    }
    delivering.clear();
}

std::optional<LocalAdService::Mode> ParseAdMode(std::string_view text) {
    if (text == "finish") return LocalAdService::Mode::Finish;
    if (text == "skip") return LocalAdService::Mode::Skip;
    if (text == "fail") return LocalAdService::Mode::Fail;
    if (text == "off") return LocalAdService::Mode::Off;
    return std::nullopt;
}

}  // namespace lr::platform
