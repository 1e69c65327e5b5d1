#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/Store.h"
#include "server/Verify.h"

namespace httplib {
class Server;
}

namespace lr::server {

struct Config {
    std::string db = "sqlite:lanerush-server.db";
    std::string listen = "127.0.0.1";
    int port = 8087;  // 0: any free port (printed)
    int threads = 8;  // HTTP threads
    int workers = 1;  // verification threads
    Limits limits;
    std::int64_t leaseMs = 120'000;
    std::size_t maxBody = 2u << 20;  // a submission's JSON, its base64 replay inside
    // Token buckets: a steady rate a second and the burst above it. 0 turns one off.
    double playerRate = 5, playerBurst = 60;
    double addressRate = 50, addressBurst = 500;
    std::vector<std::string> corsOrigins;
    // Peers whose X-Forwarded-For names the client (canonical addresses, CanonicalAddress).
    std::vector<std::string> trustedProxies;
};

// Per key, a bucket that refills at `rate` a second up to `burst`; a request takes one token.
class RateLimiter {
public:
    RateLimiter(double rate, double burst) : rate(rate), burst(burst) {}
    // 0 when the request may go on, else the seconds until it may.
    double Take(const std::string& key, std::chrono::steady_clock::time_point now);

private:
    struct Bucket {
        double tokens;
        std::chrono::steady_clock::time_point at;
    };
    double rate, burst;
    std::mutex lock;
    std::map<std::string, Bucket> buckets;
};

// One line of JSON per event on stderr. Never a token, a body or a replay.
void LogEvent(const std::string& event, const std::vector<std::pair<std::string, std::string>>& fields);

std::int64_t NowMs();

// The HTTP API and the verification workers of one process.
class Service {
public:
    explicit Service(Config config);
    ~Service();
    // Binds (printing "listening on HOST:PORT" on stdout) and serves until Stop().
    bool Run();
    void Stop();

private:
    void Routes();
    void WorkerLoop(int index);
    Config config;
    Pool pool;
    Store store;
    std::unique_ptr<httplib::Server> http;
    RateLimiter perPlayer, perAddress;
    std::string processId;
    std::atomic<bool> stopping{false};
    std::vector<std::thread> workers;
};

}  // namespace lr::server
