#pragma once

#include <functional>
#include <string>

namespace lr::online {

// One request to the leaderboard server, its path under the server's address ("/v1/...").
struct HttpRequest {
    std::string method = "GET";
    std::string path;
    std::string body;   // JSON; empty: none
    std::string token;  // the player's secret, sent as "Authorization: Bearer ..." (never logged)
};

// Its answer. status 0: no answer at all (no network, refused, timed out), with `error` saying why.
struct HttpResponse {
    int status = 0;
    std::string body;
    std::string error;
    int retryAfter = 0;  // seconds, from a 429's Retry-After
};

// How the game reaches the server: the desktop's worker thread, the browser's fetch. A request
// never blocks the frame: Send queues it, and its answer comes back through `done` inside Poll,
// on the game's own thread, frames later.
class HttpTransport {
public:
    using Done = std::function<void(const HttpResponse&)>;
    virtual ~HttpTransport() = default;
    virtual void Send(HttpRequest request, Done done) = 0;
    // Delivers the answers that have arrived since the last call.
    virtual void Poll() = 0;
    // Requests sent and not yet answered through Poll.
    virtual int pending() const = 0;
};

}  // namespace lr::online
