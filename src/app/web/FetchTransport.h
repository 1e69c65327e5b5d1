#pragma once

#include <string>
#include <utility>
#include <vector>

#include "online/HttpTransport.h"

namespace lr::app {

// The browser's way to the leaderboard server: emscripten's Fetch API, which the browser runs
// on its own while frames go on. Its callbacks come between frames; the answers wait in an
// inbox until the game's thread takes them (Poll), as on the desktop.
class FetchTransport : public online::HttpTransport {
public:
    // `server` is "http://host[:port]" or "https://host[:port]" (online::ValidServerAddress); a
    // page on another origin needs that server to allow it (lanerush-server --cors-origin).
    explicit FetchTransport(std::string server);
    ~FetchTransport() override;

    void Send(online::HttpRequest request, Done done) override;
    void Poll() override;
    int pending() const override;

    struct Call;

private:
    friend struct Call;
    void Arrived(Call* call, online::HttpResponse response);

    std::string server;
    std::vector<Call*> calls;  // under way
    std::vector<std::pair<online::HttpResponse, Done>> inbox;
};

}  // namespace lr::app
