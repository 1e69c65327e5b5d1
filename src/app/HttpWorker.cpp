// The browser reaches the server through fetch instead: no sockets, no threads there.
#ifndef __EMSCRIPTEN__
#include "app/HttpWorker.h"

#include <httplib.h>

#include "platform/replay/Replay.h"

namespace lr::app {

namespace {

// A player on a train: short enough that a dead link is noticed soon, long enough for a replay
// of a long run to go up a slow one.
constexpr int kConnectSeconds = 5;
// The timeouts stand per client, and Perform builds a new client for each request, so one slow
// transfer doesn't shorten the next.
constexpr int kTransferSeconds = 20;
constexpr std::size_t kMaxBody = platform::Replay::kMaxFileSize;

}  // namespace

// Trailing slashes go because request paths are appended to this address. The thread starts last:
// Perform reads server without the lock, so it must not change once Run is going.
HttpWorker::HttpWorker(std::string s) : server(std::move(s)) {
    while (!server.empty() && server.back() == '/') server.pop_back();
    thread = std::thread([this] { Run(); });
}

HttpWorker::~HttpWorker() {
    {
        // Setting stopping, dropping the queue and stopping the current client happen under one
        // lock, so Run cannot pick up another request in between. Callbacks of dropped requests
        // are never called.
        std::lock_guard lock(mutex);
        stopping = true;
        outbox.clear();
        if (current) current->stop();
    }
    wake.notify_all();
    thread.join();
}

void HttpWorker::Send(online::HttpRequest request, Done done) {
    {
        std::lock_guard lock(mutex);
        // Counted from here until Poll takes the answer out, so pending() covers requests waiting,
        // under way and answered but not yet delivered.
        ++inFlight;
        outbox.emplace_back(std::move(request), std::move(done));
    }
    wake.notify_one();
}

void HttpWorker::Poll() {
    std::vector<std::pair<online::HttpResponse, Done>> arrived;
    {
        std::lock_guard lock(mutex);
        // The swap keeps the lock short. The callbacks below run without it, because one that
        // calls Send would otherwise lock the same mutex twice.
        arrived.swap(inbox);
    }
    for (auto& [response, done] : arrived) {
        {
            std::lock_guard lock(mutex);
            --inFlight;
        }
        if (done) done(response);
    }
}

int HttpWorker::pending() const {
    std::lock_guard lock(mutex);
    return inFlight;
}

void HttpWorker::Run() {
    while (true) {
        std::pair<online::HttpRequest, Done> job;
        {
            std::unique_lock lock(mutex);
            // The condition is tested before sleeping too, so a Send that came before the wait is
            // not missed.
            wake.wait(lock, [this] { return stopping || !outbox.empty(); });
            if (stopping) return;
            job = std::move(outbox.front());
            outbox.pop_front();
        }
        // Runs without the lock, so Send and Poll never wait for the network.
        online::HttpResponse response = Perform(job.first);
        std::lock_guard lock(mutex);
        inbox.emplace_back(std::move(response), std::move(job.second));
    }
}

online::HttpResponse HttpWorker::Perform(const online::HttpRequest& request) {
    online::HttpResponse out;
    httplib::Client client(server);
    client.set_connection_timeout(kConnectSeconds);
    client.set_read_timeout(kTransferSeconds);
    client.set_write_timeout(kTransferSeconds);
    client.enable_server_certificate_verification(true);
    {
        std::lock_guard lock(mutex);
        if (stopping) return out;
        current = &client;
    }
    // Declared after client and so destroyed before it: current is cleared under the lock while
    // the client still exists, and the destructor can't stop a dead one.
    struct Unregister {
        HttpWorker& worker;
        ~Unregister() {
            std::lock_guard lock(worker.mutex);
            worker.current = nullptr;
        }
    } unregister{*this};
    httplib::Headers headers;
    if (!request.token.empty()) headers.emplace("Authorization", "Bearer " + request.token);
    httplib::Result result = request.method == "POST"
                                 ? client.Post(request.path, headers, request.body, "application/json")
                             : request.method == "PUT"
                                 ? client.Put(request.path, headers, request.body, "application/json")
                                 : client.Get(request.path, headers, [&](const char* data, std::size_t size) {
                                       // A replay is at most this large; a server sending
                                       // more is cut off, not read into memory whole.
                                       if (out.body.size() + size > kMaxBody) return false;
                                       out.body.append(data, size);
                                       return true;
                                   });
    if (!result) {
        out.error = httplib::to_string(result.error());
        return out;
    }
    out.status = result->status;
    // A GET has already filled out.body through its receiver above.
    if (request.method == "POST" || request.method == "PUT") out.body = result->body;
    if (result->has_header("Retry-After")) {
        const std::string after = result->get_header_value("Retry-After");
        int seconds = 0;
        // Reads leading digits only: "120" gives 120, while a date gives 0. The limit is tested
        // before each digit, so the result stays below 864010 and cannot overflow.
        for (char c : after) {
            if (c < '0' || c > '9' || seconds > 86400) break;
            seconds = seconds * 10 + (c - '0');
        }
        out.retryAfter = seconds;
    }
    return out;
}

}  // namespace lr::app

#endif  // __EMSCRIPTEN__
