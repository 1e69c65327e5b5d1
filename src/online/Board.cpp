/*
 * Turns the leaderboard server's JSON answer into a Board, a Board into display lines, and a
 * refusal code into a sentence. ParseBoard checks the outer fields and sends both row lists
 * through ReadList and ReadEntry; one malformed row rejects the whole answer, while the player's
 * own standing is optional. BoardLines works from the parsed Board and passes names through
 * Printable only when it builds a row. No state is kept between calls.
 */
#include "online/Board.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "platform/i18n/Language.h"
#include "platform/replay/Replay.h"
#include "platform/ui/GroupedNumber.h"

namespace lr::online {

namespace {

using nlohmann::json;
using platform::i18n::Tr;
using platform::i18n::TrF;
using platform::i18n::TrNF;

// Rank, name and distance are required; player and replay stay empty when absent or not strings.
// Types are tested before get, which throws on a mismatch. Numbers are range-checked as long long
// before they are narrowed, so a rank of 5,000,000,000 is refused instead of turning into some
// other int.
bool ReadEntry(const json& j, BoardEntry& e) {
    if (!j.is_object()) return false;
    const auto rank = j.find("rank"), name = j.find("name"), distance = j.find("distance");
    if (rank == j.end() || !rank->is_number_integer() || name == j.end() || !name->is_string() ||
        distance == j.end() || !distance->is_number_integer())
        return false;
    const auto r = rank->get<long long>(), d = distance->get<long long>();
    if (r < 1 || r > 100'000'000 || d < 0 || d > 100'000'000) return false;
    e.rank = static_cast<int>(r);
    e.distance = static_cast<int>(d);
    // An overlong text is shortened, whereas a number out of range rejects the entry.
    e.name = name->get<std::string>().substr(0, 64);
    if (auto p = j.find("player"); p != j.end() && p->is_string())
        e.player = p->get<std::string>().substr(0, 64);
    if (auto p = j.find("replay"); p != j.end() && p->is_string())
        e.replay = p->get<std::string>().substr(0, 64);
    return true;
}

// A missing list passes as an empty one; a value that is not an array, more than 1000 entries or a
// single bad entry fails. Entries read before a failure stay in `out`, so the caller has to drop
// it, as ParseBoard does with its whole Board.
bool ReadList(const json& j, const char* key, std::vector<BoardEntry>& out) {
    const auto list = j.find(key);
    if (list == j.end()) return true;
    if (!list->is_array() || list->size() > 1000) return false;
    for (const auto& item : *list) {
        BoardEntry e;
        if (!ReadEntry(item, e)) return false;
        out.push_back(std::move(e));
    }
    return true;
}

// "0.5", "12", "100": the share of the day's players at or above the rank.
std::string TopShare(int rank, int players) {
    // Rank 1 of 200 gives 0.5 and rank 12 of 100 gives 12. The cap covers a rank above the player
    // count, such as 30 of 20, and zero players give 100 without a division.
    const double share = players > 0 ? std::min(100.0, 100.0 * rank / players) : 100.0;
    return share < 10 ? fmt::format("{:.1f}", share) : fmt::format("{:.0f}", share);
}

}  // namespace

std::optional<Board> ParseBoard(const std::string& body, std::string& error) {
    // With exceptions turned off, broken JSON comes back as a discarded value, which the next test
    // catches.
    const json j = json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = Tr("the server's answer is not a board");
        return std::nullopt;
    }
    Board b;
    const auto date = j.find("date"), players = j.find("players");
    // The order of these tests matters: each field is compared with end() and its type checked
    // before its value is read.
    if (date == j.end() || !date->is_string() || players == j.end() || !players->is_number_integer() ||
        players->get<long long>() < 0 || !ReadList(j, "top", b.top) || !ReadList(j, "around", b.around)) {
        error = Tr("the server's board is not one this game reads");
        return std::nullopt;
    }
    b.date = date->get<std::string>().substr(0, 10);
    b.players = static_cast<int>(std::min<long long>(players->get<long long>(), 100'000'000));
    // Nothing in "you" makes the parse fail: a rank below 1 or of the wrong type leaves b.rank
    // empty, and BoardLines then opens with the number of players instead of a standing.
    if (auto you = j.find("you"); you != j.end() && you->is_object()) {
        const auto rank = you->find("rank"), pct = you->find("percentile");
        if (rank != you->end() && rank->is_number_integer() && rank->get<long long>() >= 1)
            b.rank = static_cast<int>(std::min<long long>(rank->get<long long>(), 100'000'000));
        if (pct != you->end() && pct->is_number()) b.percentile = std::clamp(pct->get<double>(), 0.0, 100.0);
    }
    return b;
}

std::vector<std::string> BoardLines(const Board& b, const std::string& you, std::size_t topRows) {
    std::vector<std::string> lines;
    const auto line = [&](const BoardEntry& e) {
        const std::string name = platform::Printable(e.name);
        // An empty `you` must mark no row, since entries that came without a player id hold an
        // empty string too.
        return e.player == you && !you.empty()
                   // TRANSLATORS: the player's own row on the board: {0} place, {1} name, {2} metres.
                   ? TrF("<color=#FFC107>{0}. {1}  {2} m  (you)</color>", e.rank, name,
                         platform::GroupedNumber(e.distance))
                   // TRANSLATORS: a row on the board: {0} place, {1} name, {2} metres.
                   : TrF("{0}. {1}  {2} m", e.rank, name, platform::GroupedNumber(e.distance));
    };
    if (b.rank)
        // TRANSLATORS: {0} the player's place, {1} the day's players, {2} the share of players at or above.
        lines.push_back(TrF("You: #{0} of {1} (top {2} %)", *b.rank, platform::GroupedNumber(b.players),
                            TopShare(*b.rank, b.players)));
    else
        lines.push_back(TrNF("{0} player on the board today", "{0} players on the board today",
                             static_cast<unsigned long long>(b.players), platform::GroupedNumber(b.players)));
    for (std::size_t i = 0; i < b.top.size() && i < topRows; ++i) lines.push_back(line(b.top[i]));
    // The neighbours, unless the top already showed them.
    bool gap = false;
    for (const auto& e : b.around) {
        // The filter goes by rank: with topRows at 10 and neighbours ranked 9 to 13, 9 and 10 are
        // dropped and 11 to 13 follow the dots.
        if (static_cast<std::size_t>(e.rank) <= topRows) continue;
        if (!gap) {
            lines.push_back("...");
            gap = true;
        }
        lines.push_back(line(e));
    }
    return lines;
}

// The reasons as the catalogue knows them (the table below names them in English).
[[maybe_unused]] static void MarkReasons() {
    // ReasonText translates through a variable, so these literals must match the texts in its
    // table exactly; a reworded reason has to change in both places.
    Tr("the server never issued its ticket"), Tr("its ticket was already used"),
        Tr("it is not of the board's day"), Tr("its replay is too large"), Tr("its replay is too long"),
        Tr("its replay is damaged"), Tr("it was not driven in the stock car without upgrades"),
        Tr("it was driven below full game speed"), Tr("it was driven with assisted steering"),
        Tr("it was driven with less traffic"), Tr("it took too long to check"),
        Tr("it arrived sooner than it could have been driven"), Tr("its replay ends before the run did"),
        Tr("the server saw another result when it played it"), Tr("the server did not know this player"),
        Tr("too many runs were sent at once");
}

std::string ReasonText(const std::string& code) {
    struct Reason {
        const char* code;
        const char* text;
    };
    static constexpr Reason kReasons[] = {
        {"unknown-ticket", "the server never issued its ticket"},
        {"ticket-used", "its ticket was already used"},
        {"wrong-date", "it is not of the board's day"},
        {"too-large", "its replay is too large"},
        {"too-long", "its replay is too long"},
        {"bad-replay", "its replay is damaged"},
        {"not-stock", "it was not driven in the stock car without upgrades"},
        {"not-full-speed", "it was driven below full game speed"},
        {"assisted-steering", "it was driven with assisted steering"},
        {"less-traffic", "it was driven with less traffic"},
        {"too-much-cpu", "it took too long to check"},
        {"too-fast", "it arrived sooner than it could have been driven"},
        {"no-run", "its replay ends before the run did"},
        {"summary-mismatch", "the server saw another result when it played it"},
        {"bad-token", "the server did not know this player"},
        {"rate-limited", "too many runs were sent at once"},
    };
    // A code that is not in the table is still shown, cut to 32 bytes and passed through Printable
    // because it is the server's text.
    for (const auto& r : kReasons)
        if (code == r.code) return Tr(r.text);
    // TRANSLATORS: {0} the server's own code for why it refused a run.
    return TrF("the server refused it ({0})", platform::Printable(code.substr(0, 32)));
}

}  // namespace lr::online
