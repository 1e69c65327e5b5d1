/*
 * Keeps the queue of ranked runs in the profile as an array of text entries, one per run. Loading
 * parses each entry and saving formats them all again, so the writer and the parser must agree on
 * field order. The retry delay and the submission id a queued run carries are also worked out
 * here.
 */
#include "online/RankedQueue.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <random>

#include "audio/ProfileKeys.h"
#include "platform/core/Log.h"
#include "platform/store/ArrayPrefs.h"

namespace lr::online {

namespace {

bool ReadInt(std::string_view text, std::int64_t& out) {
    // from_chars stops at the first character that is not a digit, so the end check turns down
    // "12x".
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// What a server may name a submission or a ticket by, and what the entry can hold between
// its commas.
bool PlainToken(std::string_view text) {
    // Empty text passes: a run queued without a ticket has an empty field.
    return text.size() <= 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_';
           });
}

}  // namespace

std::string EntryOf(const QueuedRun& r) {
    // Nothing is escaped, so a comma inside a field would make the entry unreadable.
    return fmt::format("{},{},{},{},{},{},{}", r.run, r.id, r.date, r.ticket, r.attempts, r.nextTry,
                       r.state == QueuedRun::State::Sent ? "sent" : "send");
}

std::optional<QueuedRun> QueuedRunOf(const std::string& entry) {
    std::vector<std::string_view> f;
    std::string_view rest = entry;
    while (true) {
        const auto comma = rest.find(',');
        // At the last field comma is npos, and substr takes all that is left.
        f.push_back(rest.substr(0, comma));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    if (f.size() != 7) return std::nullopt;
    QueuedRun r;
    std::int64_t attempts = 0;
    if (!ReadInt(f[0], r.run) || r.run <= 0 || !ReadInt(f[4], attempts) || attempts < 0 ||
        !ReadInt(f[5], r.nextTry) || f[1].size() < 8 || !PlainToken(f[1]) || !PlainToken(f[3]) ||
        f[2].size() != 10)
        return std::nullopt;
    if (f[6] != "send" && f[6] != "sent") return std::nullopt;
    r.id = std::string(f[1]);
    r.date = std::string(f[2]);
    r.ticket = std::string(f[3]);
    // Capped before narrowing, so a huge stored count cannot overflow the int.
    r.attempts = static_cast<int>(std::min<std::int64_t>(attempts, 1000));
    r.state = f[6] == "sent" ? QueuedRun::State::Sent : QueuedRun::State::Send;
    return r;
}

std::vector<QueuedRun> LoadQueue(platform::SettingsStore& store, platform::Log& log) {
    std::vector<QueuedRun> queue;
    for (const auto& entry : platform::ArrayPrefs(store, log).GetStringArray(keys::kRankedQueue)) {
        if (auto r = QueuedRunOf(entry))
            queue.push_back(std::move(*r));
        else
            log.Warning("ranked queue: entry \"" + entry + "\" cannot be read; dropped.");
    }
    return queue;
}

// Replaces the whole stored list, so entries that LoadQueue skipped are gone after the next save.
void SaveQueue(platform::SettingsStore& store, platform::Log& log, const std::vector<QueuedRun>& queue) {
    std::vector<std::string> entries;
    entries.reserve(queue.size());
    for (const auto& r : queue) entries.push_back(EntryOf(r));
    platform::ArrayPrefs(store, log).SetStringArray(keys::kRankedQueue, entries);
}

std::int64_t Backoff(int attempts, int retryAfter) {
    constexpr std::int64_t kFirst = 5, kLongest = 3600;
    std::int64_t wait = kFirst;
    // Doubles per failure: attempts 1, 2, 3 give 5, 10, 20; attempt 11 reaches 5120, cut to 3600.
    // Stopping there also prevents overflow.
    for (int i = 1; i < attempts && wait < kLongest; ++i) wait *= 2;
    // A longer retryAfter wins, even beyond kLongest.
    return std::max<std::int64_t>(std::min(wait, kLongest), retryAfter);
}

std::string NewSubmissionId() {
    std::random_device device;
    std::uniform_int_distribution<unsigned> nibble(0, 15);
    std::string id;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) id += '-';
        unsigned n = nibble(device);
        if (i == 12) n = 4;            // version 4: random
        // Keeps two random bits under a fixed top bit: 8, 9, a or b.
        if (i == 16) n = 8 | (n & 3);  // the variant of RFC 4122
        id += "0123456789abcdef"[n];
    }
    return id;
}

}  // namespace lr::online
