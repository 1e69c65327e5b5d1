#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ads/RewardedVideoService.h"

namespace lr::platform {

class Log;

// The shipped service: a local full-screen "video" that counts down in real time and then
// reports its outcome. The outcome is a setting (--ads finish|skip|fail|off) so tests and
// demos are repeatable; Off never initialises, and showing then fails.
class LocalAdService : public RewardedVideoService {
public:
    enum class Mode { Finish, Skip, Fail, Off };

    // What the on-screen panel draws while a video shows.
    struct State {
        bool showing = false;
        std::string placement;
        double secondsLeft = 0;
        // How many shows have ended (finished, skipped or failed), and how the last one did:
        // the panel tells the player the result.
        int results = 0;
        AdResult lastResult = AdResult::Failed;
    };

    // Seconds of the countdown of a shown video (real time, so a paused game still counts).
    double videoSeconds = 3.0;
    // Where refusals are logged (nullptr: nowhere).
    Log* log = nullptr;

    explicit LocalAdService(Mode mode = Mode::Finish) : mode(mode) {
        // Results wait in one list while the other is delivered; both keep their room.
        decided.reserve(4);
        delivering.reserve(4);
    }

    void Initialize(std::string_view gameId, bool testMode) override;
    bool IsInitialized() const override { return initialized; }
    bool IsShowing() const override { return state.showing; }
    void Show(std::string_view placement, Callback callback) override;
    void Advance(double realtimeSinceStartup) override;

    // The player pressed the panel's skip button: the video ends now as Skipped.
    void Skip();

    const State& panel() const { return state; }
    Mode outcomeMode() const { return mode; }
    const std::string& gameId() const { return initializedGameId; }
    bool testMode() const { return initializedTestMode; }
    int shownCount() const { return shown; }

private:
    Mode mode;
    bool initialized = false;
    std::string initializedGameId;
    bool initializedTestMode = false;
    State state;
    Callback current;                                       // the caller of the video on screen
    std::vector<std::pair<Callback, AdResult>> decided;     // delivered at the next Advance
    std::vector<std::pair<Callback, AdResult>> delivering;  // scratch of Advance
    std::optional<double> lastTime;
    int shown = 0;
};

// "finish", "skip", "fail", "off"; nothing for anything else.
std::optional<LocalAdService::Mode> ParseAdMode(std::string_view text);

}  // namespace lr::platform
