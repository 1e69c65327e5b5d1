#include "history/RecordsScreen.h"

#include <fmt/format.h>

#include "history/DailyRoad.h"
#include "history/RunHistory.h"
#include "history/RunLog.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/i18n/Language.h"
#include "platform/store/ProfileTables.h"
#include "platform/ui/GroupedNumber.h"
#include "platform/ui/TextLabel.h"
#include "profile/GlobalController.h"

namespace lr::history {

using lr::platform::i18n::TrNF;

using lr::platform::i18n::TrF;

using lr::platform::i18n::TrC;

using lr::platform::i18n::Tr;

namespace {

std::string CarName(int id) {
    if (const auto* global = profile::GlobalController::instance)
        for (const auto& car : global->cars)
            if (car.id == id) return Tr(car.name);
    // TRANSLATORS: a car the catalogue no longer has, by its number.
    return TrF("car {0}", id);
}

// "2026-12-23T..." as "Dec 23": the row has no room for more.
std::string ShortDate(const std::string& iso) {
    if (!ParseDate(iso.substr(0, 10))) return iso.substr(0, 10);
    const int month = std::stoi(iso.substr(5, 2));
    const int day = std::stoi(iso.substr(8, 2));
    // TRANSLATORS: a run's date in the records' rows, short: {0} the day of the month.
    const char* kMonths[] = {TrC("date", "Jan {0}"), TrC("date", "Feb {0}"), TrC("date", "Mar {0}"),
                             TrC("date", "Apr {0}"), TrC("date", "May {0}"), TrC("date", "Jun {0}"),
                             TrC("date", "Jul {0}"), TrC("date", "Aug {0}"), TrC("date", "Sep {0}"),
                             TrC("date", "Oct {0}"), TrC("date", "Nov {0}"), TrC("date", "Dec {0}")};
    return platform::i18n::SafeFormat(kMonths[month - 1], "{0}", fmt::make_format_args(day));
}

// A count as the plural forms take it (never negative).
unsigned long long Many(long long n) {
    return static_cast<unsigned long long>(std::max<long long>(n, 0));
}

// Text that has not changed is not set again, and an unassigned label is skipped.
void Say(platform::TextLabel* label, const std::string& text) {
    if (label && label->text() != text) label->SetText(text);
}

// A run at a lower game speed, with less traffic or with assisted steering says so, and that
// it is not ranked.
std::string SpeedMark(const RunRow& r) {
    if (RunCountsForRanking(r)) return {};
    // TRANSLATORS: marks a run played at a lower game speed in the records' rows.
    if (r.speed != 100) return TrF("  <color=#90A4AE>{0} % speed, unranked</color>", r.speed);
    // TRANSLATORS: marks a run played with less traffic (a percentage) in the records' rows.
    if (r.traffic != 100) return TrF("  <color=#90A4AE>{0} % traffic, unranked</color>", r.traffic);
    // TRANSLATORS: marks a run played with assisted steering (the car dodged by itself) in the
    // records' rows.
    return Tr("  <color=#90A4AE>assisted, unranked</color>");
}

}  // namespace

std::string DailyButtonCaption(int attempts, int best) {
    // TRANSLATORS: the menu's daily-road button, two lines; the second says no run of today yet.
    if (attempts == 0) return Tr("DAILY\n<color=#FFE082>new road</color>");
    // TRANSLATORS: the menu's daily-road button, two lines; {0} is today's best distance in metres.
    return TrF("DAILY\n<color=#FFE082>{0} m</color>", platform::GroupedNumber(best));
}

void RecordsScreen::OnStart() {
    Refresh();
}

void RecordsScreen::Refresh() {
    rowIds.fill(0);
    platform::ProfileTables* tables = world().store ? world().store->Tables() : nullptr;
    if (!tables) {
        Say(dailyButtonText, DailyButtonCaption(0, 0));
        Say(dailyText, Tr("Records are kept with a saved profile."));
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
                       ? std::string(Tr("Today's daily road: not driven yet"))
                       // TRANSLATORS: {0} today's best distance in metres, {1} how many runs of today's road.
                       : TrNF("Today's daily road: best <color=#FFC107>{0} m</color> in {1} attempt",
                              "Today's daily road: best <color=#FFC107>{0} m</color> in {1} attempts",
                              Many(daily.attempts), platform::GroupedNumber(daily.best),
                              platform::GroupedNumber(daily.attempts)));
    const auto t = history.LifetimeTotals();
    Say(totalsText,
        // English keeps one wording for every count in the totals ("1 runs" reads as a tally
        // there); the translations take their plural forms.
        fmt::format("{}  ·  {}  ·  {}\n{}  ·  {}",
                    TrNF("{0} runs", "{0} runs", Many(t.runs), platform::GroupedNumber(t.runs)),
                    // TRANSLATORS: the metres driven over all runs, in the records' totals.
                    TrF("{0} m driven", platform::GroupedNumber(t.distance)),
                    TrNF("{0} coins", "{0} coins", Many(t.coins), platform::GroupedNumber(t.coins)),
                    TrNF("{0} helicopters survived", "{0} helicopters survived", Many(t.helicoptersSurvived),
                         platform::GroupedNumber(t.helicoptersSurvived)),
                    TrNF("longest streak {0} day", "longest streak {0} days", Many(t.longestStreak),
                         platform::GroupedNumber(t.longestStreak))));
    const auto best = history.Best(kRows);
    Say(emptyText, best.empty() ? Tr("No runs yet: drive one!") : "");
    for (int i = 0; i < kRows; ++i) {
        const bool used = i < static_cast<int>(best.size());
        if (rows[static_cast<std::size_t>(i)]) rows[static_cast<std::size_t>(i)]->SetActive(used);
        if (!used) continue;
        const RunRow& r = best[static_cast<std::size_t>(i)];
        rowIds[static_cast<std::size_t>(i)] = r.id;
        Say(rowTexts[static_cast<std::size_t>(i)],
            fmt::format("{}.  {}  {}  {}{}{}", i + 1,
                        // TRANSLATORS: a run's distance in metres in the records' rows.
                        TrF("<color=#FFC107>{0} m</color>", platform::GroupedNumber(r.distance)),
                        ShortDate(r.finishedAt), CarName(r.car),
                        // TRANSLATORS: marks a run of the daily road in the records' rows.
                        r.daily.empty() ? "" : Tr("  <color=#FFB74D>daily</color>"), SpeedMark(r)));
    }
}

// Why RACE THE BEST cannot race takes the place of the day's line beside the button, until the
// screen is opened again or a race is armed.
void RecordsScreen::SayWhyNoRace(const std::string& why) {
    Say(raceText, why);
    if (dailyText) dailyText->object().SetActive(why.empty());
}

void RecordsScreen::Open() {
    SayWhyNoRace("");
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
                SayWhyNoRace("");
                log->nextDaily = today;
                log->nextGhost = std::move(ghost);
                return true;
            }
        world().log.Warning("RACE THE BEST: the board's best run cannot be raced: " + error);
    }
    if (!log || !log->makeGhost) {
        why = Tr("Ghosts are not in this build.");
    } else if (!best) {
        why = Tr("Drive today's road once to race your best.");
    } else {
        std::string error;
        auto replay = platform::Replay::Decode(best->replay, error);
        auto ghost = replay ? log->makeGhost(*replay, error) : nullptr;
        if (ghost) {
            SayWhyNoRace("");
            log->nextDaily = today;
            log->nextGhost = std::move(ghost);
            return true;
        }
        world().log.Warning("RACE THE BEST: the best run of today cannot be raced: " + error);
        why = Tr("Your best run of today cannot be raced.");
    }
    SayWhyNoRace(why);
    return false;
}

}  // namespace lr::history
