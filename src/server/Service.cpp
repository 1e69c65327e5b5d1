/*
 * Serves the HTTP API on top of the store and judges submitted runs in background threads. A
 * submission handler only files the run and answers with its state; a worker later claims the job
 * from the store, has it verified and records the verdict, which the client fetches with another
 * request. Handlers and workers thus meet in the store and not in memory. Run keeps a fixed order:
 * schema, routes, port, workers, then the listen call that blocks until the server stops.
 */
#include "server/Service.h"

#include <fmt/format.h>
#include <httplib.h>
#include <unistd.h>

#include <cstdio>

#include "history/DailyRoad.h"
#include "server/Requests.h"

namespace lr::server {

using nlohmann::json;

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A field may carry a client's bytes, such as the path, and text that is not valid UTF-8 would
// make dump throw without `replace`. The line is built first and written in one call under the
// lock, so lines from several threads do not mix. A field called "t" or "event" would overwrite
// the standard one.
void LogEvent(const std::string& event, const std::vector<std::pair<std::string, std::string>>& fields) {
    json line = {{"t", NowMs()}, {"event", event}};
    for (const auto& [k, v] : fields) line[k] = v;
    static std::mutex lock;
    const std::string text = line.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    std::lock_guard hold(lock);
    std::fputs(text.c_str(), stderr);
}

// A token bucket per key: 0 means the request may go on, anything else is the wait in seconds.
// With a rate of 0.5 and 0.25 tokens left the answer is 0.75 / 0.5 = 1.5, and no token is taken. A
// rate of 0 or less switches the limit off and keeps the last division from meeting zero.
double RateLimiter::Take(const std::string& key, std::chrono::steady_clock::time_point now) {
    if (rate <= 0) return 0;
    std::lock_guard hold(lock);
    // Full buckets are forgotten now and then, so a stream of new addresses cannot grow the map
    // without bound.
    if (buckets.size() > 100'000) {
        for (auto it = buckets.begin(); it != buckets.end();) {
            const double refilled =
                it->second.tokens + rate * std::chrono::duration<double>(now - it->second.at).count();
            // A bucket that would be full by now is no different from the new one try_emplace
            // makes, so erasing it gives its key no extra tokens.
            it = refilled >= burst ? buckets.erase(it) : std::next(it);
        }
    }
    auto [it, fresh] = buckets.try_emplace(key, Bucket{burst, now});
    Bucket& b = it->second;
    if (!fresh) {
        b.tokens = std::min(burst, b.tokens + rate * std::chrono::duration<double>(now - b.at).count());
        b.at = now;
    }
    if (b.tokens >= 1) {
        b.tokens -= 1;
        return 0;
    }
    return (1 - b.tokens) / rate;
}

namespace {

void SendJson(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void SendError(httplib::Response& res, int status, const std::string& code) {
    SendJson(res, status, {{"error", code}});
}

// Gives a code to errors that reach the error handler with a status but no body. A status without
// its own case is told apart only by whether it lies below 500.
std::string CodeOfStatus(int status) {
    switch (status) {
        case 400:
            return "bad-request";
        case 401:
            return "bad-token";
        case 404:
            return "not-found";
        case 405:
            return "not-found";
        case 413:
            return "too-large";
        case 429:
            return "rate-limited";
        case 503:
            return "unavailable";
        default:
            return status < 500 ? "bad-request" : "internal";
    }
}

// The dates a ticket may be for: today in UTC, and yesterday for a run begun before midnight.
bool OpenDate(const std::string& date) {
    using namespace std::chrono;
    // Days are cut in UTC and compared as zero-padded text: at 00:10 UTC on the 2nd, the 1st and
    // the 2nd pass and the 3rd does not.
    const auto today = floor<days>(system_clock::now());
    for (const auto day : {today, today - days(1)}) {
        const year_month_day ymd(day);
        if (fmt::format("{:04}-{:02}-{:02}", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                        static_cast<unsigned>(ymd.day())) == date)
            return true;
    }
    return false;
}

json StateJson(const SubmissionState& s) {
    json out = {{"id", s.id}, {"status", s.status}};
    if (!s.reason.empty()) out["reason"] = s.reason;
    if (s.rank) out["rank"] = *s.rank;
    return out;
}

json EntryJson(const BoardEntry& e) {
    return {{"rank", e.rank},
            {"player", e.player},
            {"name", e.name},
            {"distance", e.distance},
            {"replay", e.submission}};
}

}  // namespace

// What is built from the settings reads config and not c, which has been moved from. The store
// works on the pool, so config, pool and store must be initialised in that order. The random
// processId keeps the workers' owner names apart even when two server processes have the same
// process number.
Service::Service(Config c)
    : config(std::move(c)),
      pool(config.db),
      store(pool),
      http(std::make_unique<httplib::Server>()),
      perPlayer(config.playerRate, config.playerBurst),
      perAddress(config.addressRate, config.addressBurst),
      processId(RandomHex(6)) {}

// Run joins the workers as well, hence the joinable() test. A std::thread destroyed while still
// joinable would end the process.
Service::~Service() {
    Stop();
    for (auto& t : workers)
        if (t.joinable()) t.join();
}

// The flag ends the worker loops, and the library's stop() ends the listening in Run. A worker in
// the middle of a job finishes it before it looks at the flag.
void Service::Stop() {
    stopping = true;
    if (http) http->stop();
}

// The handlers outlive this call, so the local settings and helper lambdas they use are captured
// by value.
void Service::Routes() {
    auto& s = *http;
    const int threads = config.threads;
    s.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    s.set_payload_max_length(config.maxBody);
    s.set_keep_alive_timeout(10);

    // The client's address: behind a trusted proxy, the one it forwards for.
    const auto proxies = config.trustedProxies;
    const auto client = [proxies](const httplib::Request& req) {
        if (proxies.empty()) return req.remote_addr;
        std::vector<std::string> forwarded;
        // The header may come on several lines; they are fetched by index to keep their order,
        // which ClientAddress depends on.
        const std::size_t n = req.get_header_value_count("X-Forwarded-For");
        for (std::size_t i = 0; i < n; ++i) forwarded.push_back(req.get_header_value("X-Forwarded-For", i));
        return ClientAddress(req.remote_addr, forwarded, proxies);
    };
    s.set_logger([client](const httplib::Request& req, const httplib::Response& res) {
        // "addr" must stay the last pair here, because the test below reads it through
        // fields.back().
        std::vector<std::pair<std::string, std::string>> fields = {{"method", req.method},
                                                                   {"path", req.path},
                                                                   {"status", std::to_string(res.status)},
                                                                   {"addr", client(req)}};
        // The proxy it came through, when that is not the client.
        if (fields.back().second != req.remote_addr) fields.emplace_back("peer", req.remote_addr);
        LogEvent("request", fields);
    });
    // An answer made by SendError already has a body and must not be replaced. This fills in the
    // library's own bare errors, such as an unknown path or a body over maxBody.
    s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) SendError(res, res.status, CodeOfStatus(res.status));
    });
    s.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
        // The reason stays in the log; the client learns only that it may retry.
        std::string why = "unknown";
        bool unavailable = false;
        try {
            std::rethrow_exception(ep);
        } catch (const DbUnavailable& e) {
            why = e.what();
            unavailable = true;
        } catch (const std::exception& e) {
            why = e.what();
        }
        LogEvent("failure", {{"path", req.path}, {"what", why}});
        SendError(res, unavailable ? 503 : 500, unavailable ? "unavailable" : "internal");
        if (unavailable) res.set_header("Retry-After", "1");
    });
    const auto origins = config.corsOrigins;
    s.set_pre_routing_handler([this, origins, client](const httplib::Request& req, httplib::Response& res) {
        const std::string origin = req.get_header_value("Origin");
        // These headers are set before the limiter runs, so that a page on a listed origin can
        // also read a 429 and its wait. Another origin is not refused here: it gets no such
        // headers, and the browser keeps the answer from the page.
        if (!origin.empty() && std::find(origins.begin(), origins.end(), origin) != origins.end()) {
            res.set_header("Access-Control-Allow-Origin", origin);
            res.set_header("Vary", "Origin");
            // A page on another origin sees only the plainest headers unless told; the game
            // backs off by this one.
            res.set_header("Access-Control-Expose-Headers", "Retry-After");
        }
        // A preflight is answered here whatever its path, and costs no token because the limiter
        // comes after it.
        if (req.method == "OPTIONS") {
            res.status = 204;
            res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT, OPTIONS");
            res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type");
            res.set_header("Access-Control-Max-Age", "600");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (const double wait = perAddress.Take("a:" + client(req), std::chrono::steady_clock::now());
            wait > 0) {
            // Retry-After takes whole seconds. Rounding up turns a wait of 0.2 into 1, where
            // cutting it off would give 0 and send the client straight back.
            res.set_header("Retry-After", std::to_string(static_cast<int>(std::ceil(wait))));
            SendError(res, 429, "rate-limited");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    // The player of a request's bearer token, rate-limited per player; nothing when the answer
    // was already written.
    auto player = [this](const httplib::Request& req, httplib::Response& res) -> std::optional<std::string> {
        const std::string header = req.get_header_value("Authorization");
        std::optional<std::string> id;
        if (header.rfind("Bearer ", 0) == 0) id = store.Authenticate(header.substr(7));
        if (!id) {
            SendError(res, 401, "bad-token");
            return std::nullopt;
        }
        // Counted under the player's id and only once the token is accepted, so requests with a
        // wrong token do not use up a player's allowance.
        if (const double wait = perPlayer.Take("p:" + *id, std::chrono::steady_clock::now()); wait > 0) {
            res.set_header("Retry-After", std::to_string(static_cast<int>(std::ceil(wait))));
            SendError(res, 429, "rate-limited");
            return std::nullopt;
        }
        return id;
    };

    s.Get("/v1/health", [this](const httplib::Request&, httplib::Response& res) {
        SendJson(res, 200, {{"ok", true}, {"schema", store.SchemaVersion()}});
    });

    s.Post("/v1/players", [this](const httplib::Request& req, httplib::Response& res) {
        const auto body =
            ParseObject(req.body.empty() ? "{}" : req.body, {{"name", FieldType::String, false}});
        if (!body) return SendError(res, 400, "bad-request");
        const std::string name = body->value("name", "");
        // Leaving the name out is allowed, but sending "" is not. Both make name empty, and
        // contains() tells them apart.
        if (body->contains("name") && !ValidName(name)) return SendError(res, 400, "bad-name");
        const NewPlayer p = store.CreatePlayer(name, NowMs());
        LogEvent("player", {{"player", p.id}});
        SendJson(res, 201, {{"player", p.id}, {"token", p.token}, {"name", p.name}});
    });

    s.Put(R"(/v1/players/([0-9a-f]{32})/name)",
          [this, player](const httplib::Request& req, httplib::Response& res) {
              const auto me = player(req, res);
              if (!me) return;
              // The id in the path gives no rights of its own: it must be the token's own player.
              if (*me != req.matches[1].str()) return SendError(res, 401, "bad-token");
              const auto body = ParseObject(req.body, {{"name", FieldType::String}});
              if (!body) return SendError(res, 400, "bad-request");
              const std::string name = body->at("name").get<std::string>();
              if (!ValidName(name)) return SendError(res, 400, "bad-name");
              store.Rename(*me, name);
              SendJson(res, 200, {{"name", name}});
          });

    s.Post("/v1/tickets", [this, player](const httplib::Request& req, httplib::Response& res) {
        const auto me = player(req, res);
        if (!me) return;
        const auto body = ParseObject(req.body, {{"date", FieldType::String}});
        if (!body) return SendError(res, 400, "bad-request");
        const std::string date = body->at("date").get<std::string>();
        if (!history::ParseDate(date) || !OpenDate(date)) return SendError(res, 400, "wrong-date");
        const std::string ticket = store.IssueTicket(*me, date, NowMs());
        SendJson(res, 201, {{"ticket", ticket}, {"date", date}});
    });

    s.Post("/v1/submissions", [this, player](const httplib::Request& req, httplib::Response& res) {
        const auto me = player(req, res);
        if (!me) return;
        const auto body = ParseObject(req.body,
                                      {{"id", FieldType::String},
                                       {"ticket", FieldType::String},
                                       {"date", FieldType::String},
                                       {"replay", FieldType::String}},
                                      {"summary"});
        if (!body) return SendError(res, 400, "bad-request");
        const std::string id = body->at("id").get<std::string>();
        const std::string date = body->at("date").get<std::string>();
        // ParseObject has only made sure that summary is an object and replay a string. Their
        // contents are judged here, before the store sees them.
        const auto summary = ParseSummary(body->at("summary"));
        const auto replay = DecodeBase64(body->at("replay").get<std::string>());
        if (!ValidSubmissionId(id) || !history::ParseDate(date) || !summary || !replay)
            return SendError(res, 400, "bad-request");
        SubmissionState state;
        // The summary is written anew from the checked row, so the text handed on holds only the
        // fields ParseSummary knows. Submit also fills state, which becomes the answer.
        const auto outcome = store.Submit(*me, id, body->at("ticket").get<std::string>(), date, *replay,
                                          SummaryJson(*summary).dump(), NowMs(), state);
        if (outcome == Store::Submitted::Taken) return SendError(res, 409, "id-taken");
        LogEvent("submission",
                 {{"submission", id}, {"player", *me}, {"status", state.status}, {"reason", state.reason}});
        // 202 tells the client that the run is filed and the verdict is still to come from a
        // worker. Outcomes other than New and Taken answer 200 with the state the store gave.
        SendJson(res, outcome == Store::Submitted::New ? 202 : 200, StateJson(state));
    });

    s.Get(R"(/v1/submissions/([A-Za-z0-9-]{8,64}))",
          [this, player](const httplib::Request& req, httplib::Response& res) {
              const auto me = player(req, res);
              if (!me) return;
              const auto state = store.Submission(*me, req.matches[1].str());
              if (!state) return SendError(res, 404, "not-found");
              SendJson(res, 200, StateJson(*state));
          });

    s.Get(R"(/v1/boards/(\d{4}-\d{2}-\d{2}))", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string date = req.matches[1].str();
        // The route's pattern asks only for digits, so a month of 99 gets this far and ParseDate
        // has to decide.
        if (!history::ParseDate(date)) return SendError(res, 404, "not-found");
        std::string around;
        if (req.has_param("around")) {
            around = req.get_param_value("around");
            const bool hex = around.size() == 32 && std::all_of(around.begin(), around.end(), [](char c) {
                                 return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                             });
            if (!hex) return SendError(res, 400, "bad-request");
        }
        const Board b = store.BoardOf(date, around);
        json out = {{"date", b.date}, {"players", b.players}, {"top", json::array()}};
        for (const auto& e : b.top) out["top"].push_back(EntryJson(e));
        // "you" and "around" are sent only when there is a rank, while "top" is there even when
        // empty.
        if (b.rank) {
            out["you"] = {{"rank", *b.rank}, {"percentile", b.percentile}};
            out["around"] = json::array();
            for (const auto& e : b.around) out["around"].push_back(EntryJson(e));
        }
        SendJson(res, 200, out);
    });

    s.Get("/v1/winners", [this](const httplib::Request&, httplib::Response& res) {
        // Started as an array so that having no winners is sent as [] and not as null.
        json out = json::array();
        for (const auto& w : store.Winners())
            out.push_back({{"date", w.date},
                           {"player", w.player},
                           {"name", w.name},
                           {"distance", w.distance},
                           {"replay", w.submission}});
        SendJson(res, 200, out);
    });

    s.Get(R"(/v1/replays/([A-Za-z0-9-]{8,64}))", [this](const httplib::Request& req, httplib::Response& res) {
        const auto bytes = store.AcceptedReplay(req.matches[1].str());
        if (!bytes) return SendError(res, 404, "not-found");
        res.status = 200;
        res.set_content(*bytes, "application/octet-stream");
    });
}

// Each pass claims one job for leaseMs, judges it and records the verdict under the same owner
// name; the index makes that name differ between the threads of one process.
void Service::WorkerLoop(int index) {
    const std::string owner = fmt::format("{}/{}/{}", processId, getpid(), index);
    // Sleeps in slices of 20 ms, so a stop is noticed within about one slice instead of after the
    // whole pause.
    auto nap = [this](int ms) {
        for (int waited = 0; waited < ms && !stopping; waited += 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    while (!stopping) {
        try {
            auto job = store.Claim(owner, NowMs(), config.leaseMs);
            if (!job) {
                nap(100);
                continue;
            }
            Verdict v;
            const double cpu = ThreadCpuSeconds();
            // With maxAttempts at 3, a job whose attempts stands at 4 is rejected without being
            // played.
            if (job->attempts > config.limits.maxAttempts) {
                // Taken again and again without a verdict: it kills or hangs whoever plays it.
                v = {false, "bad-replay", 0};
            } else {
                Claim claim;
                claim.date = job->date;
                // The replay is moved out, so job->replay must not be relied on afterwards, not
                // even in Finish, which is given the same job.
                claim.replay = std::move(job->replay);
                claim.issuedMs = job->issuedMs;
                claim.receivedMs = job->receivedMs;
                const auto summary = ParseSummary(json::parse(job->summary));
                // The throw skips Finish, so an unreadable stored summary leaves the job without a
                // verdict instead of rejecting the run.
                if (!summary) throw DbError("a stored summary does not parse");
                claim.summary = *summary;
                v = Verify(claim, config.limits);
            }
            const bool decided = store.Finish(*job, owner, v, NowMs());
            LogEvent("verified", {{"submission", job->submission},
                                  {"status", v.accepted ? "accepted" : "rejected"},
                                  {"reason", v.reason},
                                  {"cpu_ms", fmt::format("{:.1f}", (ThreadCpuSeconds() - cpu) * 1000)},
                                  {"recorded", decided ? "yes" : "lease lost"}});
        } catch (const std::exception& e) {
            // An exception that left the thread function would end the whole process. The pause
            // keeps a lasting failure, such as a database that is down, from flooding the log.
            LogEvent("worker-failure", {{"worker", owner}, {"what", e.what()}});
            nap(500);
        }
    }
}

bool Service::Run() {
    store.Migrate();
    Routes();
    int port = config.port;
    if (port == 0)
        port = http->bind_to_any_port(config.listen);
    else if (!http->bind_to_port(config.listen, port))
        port = -1;
    if (port <= 0) {
        std::fprintf(stderr, "lanerush-server: cannot listen on %s:%d\n", config.listen.c_str(), config.port);
        return false;
    }
    std::printf("listening on %s:%d\n", config.listen.c_str(), port);
    // Flushed at once because stdout is usually fully buffered when it goes to a pipe or a file,
    // and a program waiting there for the port would not see the line.
    std::fflush(stdout);
    // Workers start only once the port is bound, so a failed bind returns with no thread to join.
    for (int i = 0; i < config.workers; ++i) workers.emplace_back([this, i] { WorkerLoop(i); });
    LogEvent("start", {{"listen", fmt::format("{}:{}", config.listen, port)},
                       {"workers", std::to_string(config.workers)},
                       {"db", pool.dialect() == Dialect::Postgres ? "postgresql" : "sqlite"}});
    const bool ok = http->listen_after_bind();
    // Listening can also end on an error, without Stop being called. The workers would then run on
    // and the joins below would never return, so the flag is set here too.
    stopping = true;
    for (auto& t : workers)
        if (t.joinable()) t.join();
    return ok;
}

}  // namespace lr::server
