#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lr::platform {
class SettingsStore;
class Log;
}  // namespace lr::platform

namespace lr::online {

// A ranked run waiting to reach the board, kept in the profile ("ranked queue") so that a run
// finished offline, or in a game closed before its answer came, is sent later. Its replay
// stays where it already is, in the run's history row.
struct QueuedRun {
    enum class State { Send, Sent };
    std::int64_t run = 0;  // the history row
    // Chosen once, when the run is queued: every resend carries it, so a retry after a lost
    // answer is the same submission to the server, never a second one.
    std::string id;
    std::string date;
    std::string ticket;         // empty: none was issued (the run began offline)
    int attempts = 0;           // failed tries in a row
    std::int64_t nextTry = 0;   // Unix seconds; 0: at once
    State state = State::Send;  // Sent: the server has it; its verdict is being asked for
};

// The stored form, one entry a run: "run,id,date,ticket,attempts,nextTry,state".
std::string EntryOf(const QueuedRun& run);
std::optional<QueuedRun> QueuedRunOf(const std::string& entry);

std::vector<QueuedRun> LoadQueue(platform::SettingsStore& store, platform::Log& log);
void SaveQueue(platform::SettingsStore& store, platform::Log& log, const std::vector<QueuedRun>& queue);

// The wait after the n-th failure in a row: 5 s doubling to at most an hour, never less than
// what the server asked for (Retry-After).
std::int64_t Backoff(int attempts, int retryAfter = 0);

// A fresh submission id (a random UUID, from the system's generator: never the world's, whose
// draws are the run's).
std::string NewSubmissionId();

}  // namespace lr::online
