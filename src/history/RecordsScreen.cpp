#include "history/RecordsScreen.h"

#include <fmt/format.h>

#include "history/DailyRoad.h"
#include "history/RunHistory.h"
#include "history/RunLog.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/store/ProfileTables.h"
#include "platform/ui/GroupedNumber.h"
#include "platform/ui/TextLabel.h"
#include "profile/GlobalController.h"

namespace lr::history {

namespace {

std::string CarName(int id) {
    if (const auto* global = profile::GlobalController::instance)
        for (const auto& car : global->cars)
            if (car.id == id) return car.name;
    return fmt::format("car {}", id);
}

// "2026-12-23T..." as "Dec 23": the row has no room for more.
std::string ShortDate(const std::string& iso) {
    static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (!ParseDate(iso.substr(0, 10))) return iso.substr(0, 10);
    const int month = std::stoi(iso.substr(5, 2));
    return fmt::format("{} {}", kMonths[month - 1], std::stoi(iso.substr(8, 2)));
}

void Say(platform::TextLabel* label, const std::string& text) {
    if (label && label->text() != text) label->SetText(text);
}

}  // namespace

std::string DailyButtonCaption(int attempts, int best) {
    if (attempts == 0) return "DAILY\n<color=#FFE082>new road</color>";
    return fmt::format("DAILY\n<color=#FFE082>{} m</color>", platform::GroupedNumber(best));
}

void RecordsScreen::OnStart() {
    Refresh();
}

void RecordsScreen::Refresh() {
    rowIds.fill(0);
    platform::ProfileTables* tables = world().store ? world().store->Tables() : nullptr;
    if (!tables) {
        Say(dailyButtonText, DailyButtonCaption(0, 0));
        Say(dailyText, "Records are kept with a saved profile.");
        Say(totalsText, "");
        Say(emptyText, "");
        for (auto* row : rows)
            if (row) row->SetActive(false);
        return;
    }
    RunHistory history(*tables);
    const std::string today = TodayUtc();
    const auto daily = history.DailyOf(today);
    Say(dailyButtonText, DailyButtonCaption(daily.attempts, daily.best));
    Say(dailyText, daily.attempts == 0
                       ? std::string("Today's daily road: not driven yet")
                       : fmt::format("Today's daily road: best <color=#FFC107>{} m</color> in {} {}",
                                     platform::GroupedNumber(daily.best), daily.attempts,
                                     daily.attempts == 1 ? "attempt" : "attempts"));
    const auto t = history.LifetimeTotals();
    Say(totalsText,
        fmt::format("{} runs  ·  {} m driven  ·  {} coins\n{} helicopters survived  ·  longest streak {} {}",
                    platform::GroupedNumber(t.runs), platform::GroupedNumber(t.distance),
                    platform::GroupedNumber(t.coins), t.helicoptersSurvived, t.longestStreak,
                    t.longestStreak == 1 ? "day" : "days"));
    const auto best = history.Best(kRows);
    Say(emptyText, best.empty() ? "No runs yet: drive one!" : "");
    for (int i = 0; i < kRows; ++i) {
        const bool used = i < static_cast<int>(best.size());
        if (rows[static_cast<std::size_t>(i)]) rows[static_cast<std::size_t>(i)]->SetActive(used);
        if (!used) continue;
        const RunRow& r = best[static_cast<std::size_t>(i)];
        rowIds[static_cast<std::size_t>(i)] = r.id;
        Say(rowTexts[static_cast<std::size_t>(i)],
            fmt::format("{}.  <color=#FFC107>{} m</color>  {}  {}{}", i + 1,
                        platform::GroupedNumber(r.distance), ShortDate(r.finishedAt), CarName(r.car),
                        r.daily.empty() ? "" : "  <color=#FFB74D>daily</color>"));
    }
}

void RecordsScreen::Open() {
    Say(raceText, "");
    Refresh();
    if (panel) panel->SetActive(true);
}

void RecordsScreen::Close() {
    if (panel) panel->SetActive(false);
}

void RecordsScreen::Watch(int row) {
    if (row < 0 || row >= kRows || rowIds[static_cast<std::size_t>(row)] == 0) return;
    if (auto* log = world().GetSystem<RunLog>()) log->watchRequest = rowIds[static_cast<std::size_t>(row)];
}

void RecordsScreen::ArmDaily() {
    if (auto* log = world().GetSystem<RunLog>()) {
        log->nextDaily = TodayUtc();
        log->nextGhost.reset();
        log->nextRanked = false;
    }
}

void RecordsScreen::ArmRanked() {
    ArmDaily();
    if (auto* log = world().GetSystem<RunLog>()) log->nextRanked = true;
}

bool RecordsScreen::ArmRaceTheBest() {
    auto* log = world().GetSystem<RunLog>();
    platform::ProfileTables* tables = world().store ? world().store->Tables() : nullptr;
    const std::string today = TodayUtc();
    const auto best = tables ? RunHistory(*tables).BestDaily(today, true) : std::nullopt;
    std::string why;
    // The day's leader, once the board was seen, when that run is longer than the player's own.
    if (log && log->makeGhost && log->boardBest.date == today && !log->boardBest.replay.empty() &&
        (!best || log->boardBest.distance > best->distance)) {
        std::string error;
        auto replay = platform::Replay::Decode(log->boardBest.replay, error);
        if (replay && replay->Tag("daily") == today)
            if (auto ghost = log->makeGhost(*replay, error)) {
                Say(raceText, "");
                log->nextDaily = today;
                log->nextGhost = std::move(ghost);
                return true;
            }
        world().log.Warning("RACE THE BEST: the board's best run cannot be raced: " + error);
    }
    if (!log || !log->makeGhost) {
        why = "Ghosts are not in this build.";
    } else if (!best) {
        why = "Drive today's road once to race your best.";
    } else {
        std::string error;
        auto replay = platform::Replay::Decode(best->replay, error);
        auto ghost = replay ? log->makeGhost(*replay, error) : nullptr;
        if (ghost) {
            Say(raceText, "");
            log->nextDaily = today;
            log->nextGhost = std::move(ghost);
            return true;
        }
        world().log.Warning("RACE THE BEST: the best run of today cannot be raced: " + error);
        why = "Your best run of today cannot be raced.";
    }
    Say(raceText, why);
    return false;
}

}  // namespace lr::history
