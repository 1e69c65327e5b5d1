#include "app/Options.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace lr::app {

namespace {

bool ParseLong(const std::string& s, long long& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

bool ParseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size();
}

}  // namespace

std::string UsageText() {
    return R"(Usage: lanerush [options]

  --profile PATH        profile database (default: $XDG_DATA_HOME/lanerush/profile.sqlite3,
                        else ~/.local/share/lanerush/profile.sqlite3)
  --seed N              seed of the world's random generator (replays a run)
  --ads MODE            outcome of rewarded videos: finish, skip, fail or off (default finish)
  --dev                 development build: debug overlay and keyboard control
  --headless            no window: a virtual 60 fps clock, as fast as the CPU allows
  --autopilot           a bot plays through the real input path
  --frames N            stop after N frames
  --seconds S           stop after S seconds of game time
  --runs N              stop after N runs (with --seconds, whichever comes first)
  --quiet               print only the final summary
  --scene NAME          start in menu, game or garage (after boot)
  --screenshot T:FILE   write a PNG of the frame at game time T (repeatable); T may also be
                        warning+S, attack+S, crash+S or pause+S: S seconds after that
                        moment of the first run that has it (headless runs)
  --size WxH            window or screenshot size in pixels (default 540x960)
  --input-script FILE   scripted input: lines "TIME tap X Y", "TIME swipe left|right",
                        "TIME key KEY down|up"
  --report FILE         write a JSON report of the runs and the profile
  --audio-out FILE.wav  render the mixed sound of the whole run to a wave file
  --help                this text
)";
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    auto value = [&](int& i, const std::string& flag) -> std::optional<std::string> {
        if (i + 1 >= argc) {
            error = flag + " needs a value";
            return std::nullopt;
        }
        return std::string(argv[++i]);
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        long long n = 0;
        double d = 0;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--dev") {
            o.dev = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autopilot") {
            o.autopilot = true;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--profile") {
            auto v = value(i, a);
            if (!v) return std::nullopt;
            o.profilePath = *v;
        } else if (a == "--seed") {
            auto v = value(i, a);
            if (!v) return std::nullopt;
            if (!ParseLong(*v, n) || n < 0) {
                error = "--seed takes a whole number of 0 or more, not '" + *v + "'";
                return std::nullopt;
            }
            o.seed = static_cast<unsigned long long>(n);
        } else if (a == "--ads") {
            auto v = value(i, a);
            if (!v) return std::nullopt;
            if (*v != "finish" && *v != "skip" && *v != "fail" && *v != "off") {
                error = "--ads takes finish, skip, fail or off, not '" + *v + "'";
                return std::nullopt;
            }
            o.adsMode = *v;
        } else if (a == "--frames") {
            auto v = value(i, a);
            if (!v) return std::nullopt;
            if (!ParseLong(*v, n) || n < 0) {
                error = "--frames takes a whole number of 0 or more, not '" + *v + "'";
                return std::nullopt;
            }
            o.frames = n;
        } else if (a == "--seconds") {
            auto v = value(i, a);
            if (!v) return std::nullopt;
            if (!ParseDouble(*v, d) || d < 0) {
                error = "--seconds takes a number of 0 or more, not '" + *v + "'";
                return std::nullopt;
            }
            o.seconds = d;
        } else if (a == "--runs") {
            auto v = value(i, a);
            if (!v) return std::nullopt;
            if (!ParseLong(*v, n) || n < 1 || n > 1000000) {
                error = "--runs takes a whole number of 1 or more, not '" + *v + "'";
                return std::nullopt;
            }
            o.runs = static_cast<int>(n);
        } else if (a == "--scene") {
            auto v = value(i, a);
            if (!v) return std::nullopt;
            if (*v != "menu" && *v != "game" && *v != "garage") {
                error = "--scene takes menu, game or garage, not '" + *v + "'";
                return std::nullopt;
            }
            o.scene = *v;
        } else if (a == "--screenshot") {
            auto v = value(i, a);
            if (!v) return std::nullopt;
            const auto colon = v->find(':');
            std::string when = colon == std::string::npos ? std::string() : v->substr(0, colon);
            std::string event;
            for (std::string_view name : {"warning", "attack", "crash", "pause"}) {
                const std::string_view w = when;
                if (w == name) {
                    event = name;
                    when = "0";
                } else if (w.size() > name.size() && w.substr(0, name.size()) == name &&
                           w[name.size()] == '+') {
                    event = name;
                    when = std::string(w.substr(name.size() + 1));
                }
            }
            if (colon == std::string::npos || !ParseDouble(when, d) || d < 0 || colon + 1 >= v->size()) {
                error =
                    "--screenshot takes TIME:FILE.png or EVENT+TIME:FILE.png (EVENT warning, attack, crash "
                    "or pause), not '" +
                    *v + "'";
                return std::nullopt;
            }
            o.screenshots.push_back({d, v->substr(colon + 1), event});
        } else if (a == "--size") {
            auto v = value(i, a);
            if (!v) return std::nullopt;
            const auto x = v->find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !ParseLong(v->substr(0, x), w) || !ParseLong(v->substr(x + 1), h) ||
                w < 64 || h < 64 || w > 8192 || h > 8192) {
                error = "--size takes WIDTHxHEIGHT between 64 and 8192, not '" + *v + "'";
                return std::nullopt;
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
            o.sizeGiven = true;
        } else if (a == "--input-script") {
            auto v = value(i, a);
            if (!v) return std::nullopt;
            o.inputScript = *v;
        } else if (a == "--report") {
            auto v = value(i, a);
            if (!v) return std::nullopt;
            o.reportPath = *v;
        } else if (a == "--audio-out") {
            auto v = value(i, a);
            if (!v) return std::nullopt;
            o.audioOut = *v;
        } else {
            error = "unknown option '" + a + "' (see --help)";
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace lr::app
