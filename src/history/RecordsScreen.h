#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/core/Behaviour.h"

namespace lr::platform {
class SceneObject;
class TextLabel;
}  // namespace lr::platform

namespace lr::history {

// The menu's records panel: the ten best runs (distance, date, car) each with a WATCH button,
// today's daily road, and the lifetime totals, read from the profile's history when it opens.
class RecordsScreen : public platform::Behaviour {
public:
    static constexpr int kRows = 10;

    // authored
    platform::SceneObject* panel = nullptr;
    platform::TextLabel* dailyText = nullptr;
    platform::TextLabel* totalsText = nullptr;
    platform::TextLabel* emptyText = nullptr;
    // One short line in today's line's place: why RACE THE BEST cannot start.
    platform::TextLabel* raceText = nullptr;
    std::array<platform::SceneObject*, kRows> rows{};
    std::array<platform::TextLabel*, kRows> rowTexts{};
    // The menu's DAILY button caption: today's best and attempts.
    platform::TextLabel* dailyButtonText = nullptr;

    // run-time: the run id shown on each row (0: empty row)
    std::array<std::int64_t, kRows> rowIds{};

    void OnStart() override;
    void Open();
    void Close();
    // Asks the program to play the row's run back (the window watches it, then returns here).
    void Watch(int row);
    // Starts today's daily road (the caller fades to the game).
    void ArmDaily();
    // Starts today's daily road as a ranked run: the stock car, no upgrades.
    void ArmRanked();
    // Starts today's daily road against the ghost of the player's best run of it: true when
    // there is one (the caller then fades to the game), else false and the panel says why.
    bool ArmRaceTheBest();
    void SayWhyNoRace(const std::string& why);
    // What the panel and the DAILY button say, refreshed from the history.
    void Refresh();
};

// "1,234 m" style captions of the DAILY button.
std::string DailyButtonCaption(int attempts, int best);

}  // namespace lr::history
