#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "online/HttpTransport.h"

namespace httplib {
class Client;
}

namespace lr::app {

// The desktop's way to the leaderboard server: cpp-httplib on a worker thread of its own, so
// that no frame ever waits for the network. Requests go out one after another; answers wait
// in an inbox until the game's thread takes them (Poll).
class HttpWorker : public online::HttpTransport {
public:
    // `server` is "http://host[:port]" or "https://host[:port]" (online::ValidServerAddress).
    explicit HttpWorker(std::string server);
    ~HttpWorker() override;

    void Send(online::HttpRequest request, Done done) override;
    void Poll() override;
    int pending() const override;

private:
    void Run();
    online::HttpResponse Perform(const online::HttpRequest& request);

    std::string server;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::pair<online::HttpRequest, Done>> outbox;
    std::vector<std::pair<online::HttpResponse, Done>> inbox;
    int inFlight = 0;
    bool stopping = false;
    // The request under way, so that closing the game cuts it short instead of waiting for it.
    httplib::Client* current = nullptr;
    std::thread thread;
};

}  // namespace lr::app
