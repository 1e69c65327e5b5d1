#ifdef __EMSCRIPTEN__
#include "app/web/FetchTransport.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "platform/replay/Replay.h"

namespace lr::app {

namespace {

// A player on a train: long enough for a replay of a long run to go up a slow link. The
// browser has no separate connect timeout.
constexpr unsigned long kTimeoutMilliseconds = 20000;
constexpr std::size_t kMaxBody = platform::Replay::kMaxFileSize;

// Retry-After in whole seconds from the answer's headers ("name: value\r\n" lines), 0 when
// there is none. A page on another origin only sees it when the server exposes it.
int RetryAfterOf(emscripten_fetch_t* fetch) {
    const std::size_t length = emscripten_fetch_get_response_headers_length(fetch);
    if (length == 0) return 0;
    std::string headers(length + 1, '\0');
    emscripten_fetch_get_response_headers(fetch, headers.data(), headers.size());
    headers.resize(std::strlen(headers.c_str()));
    std::transform(headers.begin(), headers.end(), headers.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string name = "retry-after:";
    std::size_t at = 0;
    while (at < headers.size()) {
        if (headers.compare(at, name.size(), name) == 0) {
            std::size_t i = at + name.size();
            while (i < headers.size() && headers[i] == ' ') ++i;
            int seconds = 0;
            for (; i < headers.size() && headers[i] >= '0' && headers[i] <= '9' && seconds <= 86400; ++i)
                seconds = seconds * 10 + (headers[i] - '0');
            return seconds;
        }
        const std::size_t end = headers.find('\n', at);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return 0;
}

}  // namespace

// One request under way. It belongs to the browser until its callback: a transport that goes
// away first only lets go of it (emscripten cannot call an XHR back, so closing the fetch
// early would leave the browser writing into freed memory when the answer comes).
struct FetchTransport::Call {
    FetchTransport* owner = nullptr;
    online::HttpRequest request;
    Done done;
    std::string authorization;
    std::vector<const char*> headers;

    static void Finished(emscripten_fetch_t* fetch) {
        std::unique_ptr<Call> call(static_cast<Call*>(fetch->userData));
        online::HttpResponse response;
        // Status 0 is no answer (refused, offline, timed out, or a CORS refusal, which the
        // browser does not tell apart); 65535 a fetch closed in flight.
        if (fetch->status == 0 || fetch->status == 0xffff) {
            response.error = fetch->statusText[0] != '\0' && fetch->status != 0 ? fetch->statusText
                                                                                : "no answer from the server";
        } else if (fetch->numBytes > kMaxBody) {
            response.error = "the server's answer is too large";
        } else {
            response.status = fetch->status;
            response.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
            response.retryAfter = RetryAfterOf(fetch);
        }
        emscripten_fetch_close(fetch);
        if (call->owner) call->owner->Arrived(call.get(), std::move(response));
    }
};

FetchTransport::FetchTransport(std::string s) : server(std::move(s)) {
    while (!server.empty() && server.back() == '/') server.pop_back();
}

FetchTransport::~FetchTransport() {
    for (Call* call : calls) call->owner = nullptr;
}

void FetchTransport::Send(online::HttpRequest request, Done done) {
    auto call = std::make_unique<Call>();
    call->owner = this;
    call->request = std::move(request);
    call->done = std::move(done);
    const online::HttpRequest& r = call->request;
    if (!r.token.empty()) {
        call->authorization = "Bearer " + r.token;
        call->headers.push_back("Authorization");
        call->headers.push_back(call->authorization.c_str());
    }
    if (!r.body.empty()) {
        call->headers.push_back("Content-Type");
        call->headers.push_back("application/json");
    }
    call->headers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, r.method.c_str(), sizeof(attr.requestMethod) - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = kTimeoutMilliseconds;
    attr.requestHeaders = call->headers.data();
    if (!r.body.empty()) {
        attr.requestData = r.body.data();
        attr.requestDataSize = r.body.size();
    }
    attr.onsuccess = &Call::Finished;
    attr.onerror = &Call::Finished;
    attr.userData = call.get();
    const std::string url = server + r.path;
    // From here the callback owns the call: it comes from the browser's loop, or at once when
    // the browser turns the request down.
    Call* raw = call.release();
    calls.push_back(raw);
    if (emscripten_fetch(&attr, url.c_str()) == nullptr) {
        // Refused before it started: no callback will come.
        std::unique_ptr<Call> refused(raw);
        calls.erase(std::remove(calls.begin(), calls.end(), raw), calls.end());
        online::HttpResponse failed;
        failed.error = "the browser refused the request";
        inbox.emplace_back(std::move(failed), std::move(refused->done));
    }
}

void FetchTransport::Arrived(Call* call, online::HttpResponse response) {
    calls.erase(std::remove(calls.begin(), calls.end(), call), calls.end());
    inbox.emplace_back(std::move(response), std::move(call->done));
}

void FetchTransport::Poll() {
    std::vector<std::pair<online::HttpResponse, Done>> arrived;
    arrived.swap(inbox);
    for (auto& [response, done] : arrived)
        if (done) done(response);
}

int FetchTransport::pending() const {
    return static_cast<int>(calls.size() + inbox.size());
}

}  // namespace lr::app

#endif  // __EMSCRIPTEN__
