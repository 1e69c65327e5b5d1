// lanerush-server: the leaderboard of the daily road (docs/server.md).
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "server/Requests.h"
#include "server/Service.h"

namespace {

// The defaults quoted here are plain text, not taken from Config or Limits: a default changed
// there has to be changed here as well.
constexpr const char* kHelp = R"(lanerush-server: ranks ranked daily runs after playing them again

  --db sqlite:PATH | postgresql://...   the database (default sqlite:lanerush-server.db)
  --listen ADDRESS        the address to bind (default 127.0.0.1; TLS belongs to a proxy in front)
  --port N                the port (default 8087; 0 takes a free one and prints it)
  --threads N             HTTP threads (default 8)
  --workers N             verification threads (default 1; 0: this process only answers requests)
  --cpu-seconds S         CPU time one replay may take to play again (default 30)
  --clock-slack S         seconds a run may exceed the time from its ticket to its arrival (default 2)
  --lease-seconds S       how long a claimed job stays with its worker (default 120)
  --player-rate R,B       requests a second per player, and the burst (default 5,60; 0 turns it off)
  --address-rate R,B      the same per client address (default 50,500)
  --cors-origin ORIGIN    a web page's origin allowed to call the API (repeatable)
  --trusted-proxy ADDR    a reverse proxy's address (repeatable): for requests from it, the client
                          is the rightmost X-Forwarded-For address that is not a trusted proxy
                          (rate limit and logs); from any other peer the header is ignored
  --help                  this text
)";

// Takes the whole text or nothing: an empty value, "8x", a negative number and NaN all fail. `out`
// is written even then, so callers use it only after a true result.
bool Number(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0' && out >= 0;
}

// "5,60" gives 5 and 60; "5" alone gives a burst of ten times the rate, 50. The comma operator
// makes that branch true even for "0", where the burst is 0 as well.
bool Pair(const std::string& text, double& a, double& b) {
    const auto comma = text.find(',');
    if (comma == std::string::npos) return Number(text.c_str(), a) && (b = a * 10, true);
    return Number(text.substr(0, comma).c_str(), a) && Number(text.substr(comma + 1).c_str(), b);
}

}  // namespace

// Exits with 2 for a bad command line, 1 when the service throws or its Run reports failure, and 0
// after a good run or --help.
int main(int argc, char** argv) {
    lr::server::Config config;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        double n = 0;
        auto bad = [&] {
            std::fprintf(stderr, "lanerush-server: %s needs a valid value (see --help)\n", arg.c_str());
            return 2;
        };
        // Options without a value are handled before the check for one, so they also work as the
        // last argument.
        if (arg == "--help") {
            std::fputs(kHelp, stdout);
            return 0;
        } else if (arg == "--no-workers") {
            config.workers = 0;
            continue;
        }
        if (!value) return bad();
        // The next argument is consumed whatever it looks like: "--db --port" names a database
        // called "--port".
        ++i;
        // Each condition tests the name and the value together, so a known option with a value out
        // of range falls through to the last branch, whose message covers both cases. The rate
        // options have empty bodies because Pair has already written into config; a half-written
        // pair does no harm, since a failure ends the program. Given twice, a single-valued option
        // keeps its last value.
        if (arg == "--db")
            config.db = value;
        else if (arg == "--listen")
            config.listen = value;
        else if (arg == "--port" && Number(value, n) && n <= 65535)
            config.port = static_cast<int>(n);
        else if (arg == "--threads" && Number(value, n) && n >= 1 && n <= 256)
            config.threads = static_cast<int>(n);
        else if (arg == "--workers" && Number(value, n) && n <= 64)
            config.workers = static_cast<int>(n);
        else if (arg == "--cpu-seconds" && Number(value, n) && n > 0)
            config.limits.cpuSeconds = n;
        else if (arg == "--clock-slack" && Number(value, n))
            config.limits.clockSlack = n;
        else if (arg == "--lease-seconds" && Number(value, n) && n >= 1)
            config.leaseMs = static_cast<std::int64_t>(n * 1000);
        else if (arg == "--player-rate" && Pair(value, config.playerRate, config.playerBurst)) {
        } else if (arg == "--address-rate" && Pair(value, config.addressRate, config.addressBurst)) {
        } else if (arg == "--cors-origin") {
            config.corsOrigins.emplace_back(value);
        } else if (arg == "--trusted-proxy" && lr::server::CanonicalAddress(value)) {
            // Stored in canonical form rather than as typed; an address that has none is refused
            // by the branch below.
            config.trustedProxies.push_back(*lr::server::CanonicalAddress(value));
        } else {
            std::fprintf(stderr, "lanerush-server: unknown option or bad value: %s %s (see --help)\n",
                         arg.c_str(), value);
            return 2;
        }
    }

    // SIGTERM and SIGINT stop the server cleanly: a thread of its own waits for them, every other
    // thread has them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // Must come before the service and the waiter are created: a new thread inherits the mask of
    // the thread that starts it, and one with these signals unblocked could take them and end the
    // process at once.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the peer has closed then fails with an error instead of killing the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        lr::server::Service service(config);
        // sigwait returns on an ordinary thread, so Stop is free to take locks or allocate, which
        // a signal handler may not.
        std::thread waiter([&] {
            int got = 0;
            sigwait(&stopSignals, &got);
            service.Stop();
        });
        // No signal may ever come, so joining could block for good, and destroying a std::thread
        // that is still joinable would terminate the program.
        waiter.detach();
        return service.Run() ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lanerush-server: %s\n", e.what());
        return 1;
    }
}
