/*
 * Reads the command line into an Options value, driven by one table that holds each option's name,
 * argument, help text and parser. ParseOptions finds the word in the table, collects as many
 * values as the entry asks for and passes them to its parser, which stores the result or returns
 * why it refuses. UsageText prints the same table, so an option added there is both accepted and
 * documented. Checks that involve several options come after the loop, since options may be given
 * in any order.
 */
#include "app/Options.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "online/LeaderboardClient.h"
#include "platform/core/ParseDouble.h"
#include "platform/i18n/Language.h"

namespace lr::app {

namespace {

// Values are read strictly: the whole text must be the number, in decimal, finite and in range.
// A stray space, a hex prefix, "nan" or "inf" or a number too big for a double is refused rather
// than read as something the player did not write.
bool ReadWhole(const std::string& s, long long min, long long max, long long& out) {
    // from_chars skips no leading space and takes neither a plus sign nor a hex prefix, so
    // comparing the stop position with the end is enough to refuse leftovers. The value may be
    // written to out even when it is out of range, so out counts only when this returns true.
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return !s.empty() && ec == std::errc() && p == end && out >= min && out <= max;
}

bool ReadUnsigned(const std::string& s, unsigned long long& out) {
    const char* end = s.data() + s.size();
    // For an unsigned type from_chars takes no minus sign, so "-1" is refused and doesn't wrap to
    // a huge number.
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return !s.empty() && ec == std::errc() && p == end;
}

bool ReadNumber(const std::string& s, double min, double& out) {
    // Only a lower bound is checked; a caller that needs an upper one tests it after this call.
    return platform::ParseDouble(s, out) && std::isfinite(out) && out >= min;
}

std::string Refuse(std::string_view what, const std::string& value) {
    // Worded to follow the option's name, which ParseOptions puts in front: "--size takes
    // WIDTHxHEIGHT between 64 and 8192, not '10x10'".
    return fmt::format("takes {}, not '{}'", what, value);
}

// A path option: any non-empty text (an empty one would quietly fall back to a default).
std::string ReadPath(const std::string& value, std::string& out) {
    if (value.empty()) return "needs a file path, not an empty text";
    out = value;
    return {};
}

std::string ReadChoice(const std::string& value, std::initializer_list<std::string_view> choices,
                       std::string_view list, std::string& out) {
    // The match is exact and case counts. out is written only on a match, so a refused value
    // leaves the default in place.
    for (std::string_view c : choices)
        if (value == c) {
            out = value;
            return {};
        }
    return Refuse(list, value);
}

std::string ReadScreenshot(const std::string& v, Options& o) {
    // Split at the first colon, so the file name may contain colons itself.
    const auto colon = v.find(':');
    std::string when = colon == std::string::npos ? std::string() : v.substr(0, colon);
    std::string event;
    // Turns the event form into a name and a plain number: "crash" gives event crash and time 0,
    // and "crash+1.5" gives event crash and time 1.5. A plain "12" matches no name and leaves the
    // event empty.
    for (std::string_view name : {"warning", "attack", "crash", "pause"}) {
        const std::string_view w = when;
        if (w == name) {
            event = name;
            when.assign(1,
                        '0');  // not = "0": GCC 12 -O3 sees a false overlap in that assign (-Werror=restrict)
        } else if (w.size() > name.size() && w.substr(0, name.size()) == name && w[name.size()] == '+') {
            event = name;
            when = std::string(w.substr(name.size() + 1));
        }
    }
    double d = 0;
    // Refuses a missing colon, a time that isn't a number of 0 or more, and an empty file name
    // after the colon.
    if (colon == std::string::npos || !ReadNumber(when, 0, d) || colon + 1 >= v.size())
        return Refuse("TIME:FILE.png or EVENT+TIME:FILE.png (EVENT warning, attack, crash or pause)", v);
    // Appended and not replaced, which is what makes the option repeatable.
    o.screenshots.push_back({d, v.substr(colon + 1), event});
    return {};
}

std::string ReadSize(const std::string& v, Options& o) {
    const auto x = v.find('x');
    long long w = 0, h = 0;
    // Split at the first x: "540x960" gives 540 and 960. A second x ends up in the height and is
    // refused there, as text that is not part of the number.
    if (x == std::string::npos || !ReadWhole(v.substr(0, x), 64, 8192, w) ||
        !ReadWhole(v.substr(x + 1), 64, 8192, h))
        return Refuse("WIDTHxHEIGHT between 64 and 8192", v);
    o.width = static_cast<int>(w);
    o.height = static_cast<int>(h);
    // Lets later code tell a size that was asked for from the default, even when both are the
    // same.
    o.sizeGiven = true;
    return {};
}

bool ValidDate(const std::string& v) {
    long long y = 0, m = 0, d = 0;
    // The length and the two dashes are checked first, so the fixed positions of the parts below
    // are valid. Each part must be all digits: a sign is refused, or makes the number fall below
    // 1.
    if (v.size() != 10 || v[4] != '-' || v[7] != '-' || !ReadWhole(v.substr(0, 4), 1, 9999, y) ||
        !ReadWhole(v.substr(5, 2), 1, 12, m) || !ReadWhole(v.substr(8, 2), 1, 31, d))
        return false;
    // February stands at its leap-year length and is cut to 28 below for other years: 2023-02-29
    // is refused, 2024-02-29 passes. By the century rule 1900 has no such day and 2000 has.
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= (m == 2 && !leap ? 28 : kDays[m - 1]);
}

// The order here is the order of the help text. Each parser returns an empty text on success, else
// the rest of an error message. An entry may end with an alias and a word count, where 2 means two
// values and -1 an optional one.
const std::vector<OptionSpec> kOptions = {
    {"--profile", "PATH",
     "profile database (default: $XDG_DATA_HOME/lanerush/profile.sqlite3,\n"
     "else ~/.local/share/lanerush/profile.sqlite3)",
     [](const std::string& v, Options& o) { return ReadPath(v, o.profilePath); }},
    {"--seed", "N", "seed of the world's random generator (replays a run)",
     [](const std::string& v, Options& o) -> std::string {
         // Parsed into a local first, so the seed is set only from a number that was read whole.
         unsigned long long n = 0;
         if (!ReadUnsigned(v, n)) return Refuse("a whole number of 0 or more", v);
         o.seed = n;
         return {};
     }},
    {"--ads", "MODE", "outcome of rewarded videos: finish, skip, fail or off (default finish)",
     [](const std::string& v, Options& o) {
         return ReadChoice(v, {"finish", "skip", "fail", "off"}, "finish, skip, fail or off", o.adsMode);
     }},
    {"--dev", "", "development build: debug overlay and keyboard control",
     [](const std::string&, Options& o) {
         o.dev = true;
         return std::string();
     }},
    {"--headless", "", "no window: a virtual 60 fps clock, as fast as the CPU allows",
     [](const std::string&, Options& o) {
         o.headless = true;
         return std::string();
     }},
    {"--autopilot", "", "a bot plays through the real input path",
     [](const std::string&, Options& o) {
         o.autopilot = true;
         return std::string();
     }},
    {"--autopilot-skill", "S",
     "how well the bot plays, 0 to 1 (default 1, its best): lower skill\n"
     "looks less far ahead (reacts later), misses swipes and picks the\n"
     "wrong lane more often (a novice about 0.2, a regular 0.6)",
     [](const std::string& v, Options& o) -> std::string {
         // ReadNumber has no upper bound, so 1 is checked here. The field may already hold the
         // refused number by then, which does no harm because ParseOptions returns no options
         // after an error.
         if (!ReadNumber(v, 0, o.autopilotSkill) || o.autopilotSkill > 1)
             return Refuse("a number from 0 to 1", v);
         return {};
     }},
    {"--autopilot-shop", "",
     "between runs the bot visits the garage and buys, cheapest first,\n"
     "every upgrade level and car it can afford (the new car is driven)",
     [](const std::string&, Options& o) {
         o.autopilotShop = true;
         return std::string();
     }},
    {"--frames", "N", "stop after N frames",
     [](const std::string& v, Options& o) -> std::string {
         if (!ReadWhole(v, 0, std::numeric_limits<long long>::max(), o.frames))
             return Refuse("a whole number of 0 or more", v);
         return {};
     }},
    {"--seconds", "S", "stop after S seconds of game time",
     [](const std::string& v, Options& o) -> std::string {
         if (!ReadNumber(v, 0, o.seconds)) return Refuse("a number of 0 or more", v);
         return {};
     }},
    {"--runs", "N", "stop after N runs (with --seconds, whichever comes first)",
     [](const std::string& v, Options& o) -> std::string {
         long long n = 0;
         // The upper bound also makes the cast to int below lossless.
         if (!ReadWhole(v, 1, 1000000, n)) return Refuse("a whole number from 1 to 1000000", v);
         o.runs = static_cast<int>(n);
         return {};
     }},
    {"--quiet", "", "print only the final summary",
     [](const std::string&, Options& o) {
         o.quiet = true;
         return std::string();
     }},
    {"--lang", "CODE",
     "show the game in this language (en, es, pt-BR, fr, de, it, ru, tr, id,\n"
     "ar, hi, ja, ko, zh-CN, or qps, the pseudo-language); default: the one\n"
     "picked on the LANGUAGE screen, else the system's",
     [](const std::string& v, Options& o) {
         const auto* language = platform::i18n::FindLanguage(v);
         if (!language) return Refuse("a language the game has (en, de, pt-BR, ...)", v);
         // Stores the code from the language table and not the typed text, so later code sees one
         // spelling.
         o.language = std::string(language->code);
         return std::string();
     }},
    {"--system-languages", "LIST",
     "the system's preferred languages, by comma (the web page passes the\n"
     "browser's); the first the game has is shown until the player picks one",
     [](const std::string& v, Options& o) {
         o.systemLanguages = v;
         return std::string();
     }},
    {"--scene", "NAME", "start in menu, game or garage (after boot)",
     [](const std::string& v, Options& o) {
         return ReadChoice(v, {"menu", "game", "garage"}, "menu, game or garage", o.scene);
     }},
    {"--screenshot", "T:FILE",
     "write a PNG of the frame at game time T (repeatable); T may also be\n"
     "warning+S, attack+S, crash+S or pause+S: S seconds after that\n"
     "moment of the first run that has it (headless runs)",
     ReadScreenshot},
    {"--size", "WxH", "window or screenshot size in pixels (default 540x960)", ReadSize},
    {"--input-script", "FILE",
     "scripted input, one event a line: \"TIME tap X Y\", \"TIME swipe left|right\",\n"
     "\"TIME drag X1 Y1 X2 Y2 SECONDS\", \"TIME key KEY down|up\",\n"
     "\"TIME pad BUTTON down|up\" (a, b, x, y, back, start, lb, rb, up, down,\n"
     "left, right), \"TIME stick X Y\" (the left stick, -1 to 1, y up); TIME in\n"
     "seconds since the start; X, Y in pixels of the screen from its bottom-left\n"
     "corner (x to the right, y upward)",
     [](const std::string& v, Options& o) { return ReadPath(v, o.inputScript); }},
    {"--report", "FILE",
     "write a JSON report of the runs and the profile (a window writes\n"
     "it when it closes)",
     [](const std::string& v, Options& o) { return ReadPath(v, o.reportPath); }},
    {"--audio-out", "FILE.wav", "render the mixed sound of the whole run to a wave file",
     [](const std::string& v, Options& o) { return ReadPath(v, o.audioOut); }},
    {"--history",
     "",
     "print the run history of the profile and exit",
     [](const std::string&, Options& o) {
         o.history = true;
         return std::string();
     },
     {},
     0},
    {"--replay", "ID|FILE",
     "play a recorded run back headless (a run id of --history, or an\n"
     "exported file); prints both summaries, fails when they differ",
     [](const std::string& v, Options& o) { return ReadPath(v, o.replay); }},
    {"--export-replay",
     "ID FILE",
     "write the replay of run ID to FILE",
     [](const std::string& v, Options& o) -> std::string {
         // ParseOptions joins the two words with a NUL, which no command-line word can contain, so
         // the first one found is always the border between the id and the file.
         const auto nul = v.find('\0');
         long long id = 0;
         if (nul == std::string::npos ||
             !ReadWhole(v.substr(0, nul), 1, std::numeric_limits<long long>::max(), id))
             return Refuse("a run id of 1 or more and a file", v.substr(0, nul));
         // Kept as text, but only after it has been read as a whole number of 1 or more.
         o.exportReplayId = v.substr(0, nul);
         return ReadPath(v.substr(nul + 1), o.exportReplayFile);
     },
     {},
     2},
    {"--daily",
     "[YYYY-MM-DD]",
     "drive the road of the day (UTC; default today)",
     [](const std::string& v, Options& o) -> std::string {
         if (!v.empty() && !ValidDate(v)) return Refuse("a date written YYYY-MM-DD", v);
         // Set even when empty: an empty date means today, while an unset one means that the
         // option wasn't given.
         o.daily = v;
         return {};
     },
     {},
     -1},
    {"--ranked",
     "",
     "drive the daily road (--daily's day, else today) as a ranked run: the\n"
     "stock car with no upgrades; your own car and upgrades stay as they are",
     [](const std::string&, Options& o) {
         o.ranked = true;
         return std::string();
     },
     {},
     0},
    {"--ghost", "ID|FILE",
     "with --daily: race a recorded daily run (a run id of --history, or\n"
     "an exported file) as a see-through car; --daily alone takes its day",
     [](const std::string& v, Options& o) { return ReadPath(v, o.ghost); }},
    {"--server", "URL",
     "the leaderboard server (http://HOST:PORT or https://HOST); without it,\n"
     "or the profile's \"server\", the game plays offline",
     [](const std::string& v, Options& o) -> std::string {
         std::string why;
         // The reason comes from the address check itself, and the typed value is added so that
         // the player sees what was refused.
         if (!online::ValidServerAddress(v, why)) return why + ", not '" + v + "'";
         o.server = v;
         return {};
     }},
    {"--submit", "ID", "send ranked run ID of --history to the server and wait for its verdict",
     [](const std::string& v, Options& o) -> std::string {
         long long id = 0;
         // Checked as a number but stored as text. RunOnlineMode converts it back without a check
         // of its own and relies on this range.
         if (!ReadWhole(v, 1, std::numeric_limits<long long>::max(), id))
             return Refuse("a run id of 1 or more", v);
         o.submit = v;
         return {};
     }},
    {"--leaderboard",
     "[YYYY-MM-DD]",
     "print the server's board of that day (UTC; default today)",
     [](const std::string& v, Options& o) -> std::string {
         if (!v.empty() && !ValidDate(v)) return Refuse("a date written YYYY-MM-DD", v);
         o.leaderboard = v;
         return {};
     },
     {},
     -1},
    {"--help", "", "this text",
     [](const std::string&, Options& o) {
         // Only sets a flag. Parsing goes on, so a bad option elsewhere on the line is still
         // reported as an error.
         o.help = true;
         return std::string();
     },
     "-h"},
};

const OptionSpec* Find(std::string_view word) {
    for (const OptionSpec& spec : kOptions)
        if (word == spec.name || (!spec.alias.empty() && word == spec.alias)) return &spec;
    return nullptr;
}

}  // namespace

const std::vector<OptionSpec>& OptionTable() {
    return kOptions;
}

std::string UsageText() {
    // The column where the help text starts. "--profile PATH" with its indent takes 16 characters
    // and is padded to 24; "--system-languages LIST" takes 25, so its help starts on the next
    // line. The comparison leaves at least one space between the two.
    constexpr std::size_t kColumn = 24;
    std::string text = "Usage: lanerush [options]\n\n";
    for (const OptionSpec& spec : kOptions) {
        std::string head =
            fmt::format("  {}{}{}", spec.name, spec.argument.empty() ? "" : " ", spec.argument);
        if (head.size() + 1 > kColumn)
            head += "\n" + std::string(kColumn, ' ');
        else
            head.resize(kColumn, ' ');
        text += head;
        // Each line break inside a help text is followed by the indent, so the table's texts need
        // no padding of their own.
        for (char c : spec.help) {
            text += c;
            if (c == '\n') text.append(kColumn, ' ');
        }
        text += '\n';
    }
    return text;
}

// Stops at the first problem, with a message that names the option. An option given twice takes
// its last value, except --screenshot, which collects them.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        const OptionSpec* spec = Find(word);
        if (!spec) {
            error = "unknown option '" + word + "' (see --help)";
            return std::nullopt;
        }
        std::string value;
        if (spec->words == -1) {
            // The value is optional, so a following option leaves it empty: "--daily --ranked"
            // means today. Any other word is taken as the value, and a mistyped option is then
            // refused as a date.
            if (i + 1 < argc && !Find(argv[i + 1])) value = argv[++i];
        } else if (spec->words == 2) {
            // Both words must be there and neither may be an option, for the same reason as with a
            // single value.
            if (i + 2 >= argc || Find(argv[i + 1]) || Find(argv[i + 2])) {
                error = fmt::format("{} needs two values ({})", word, spec->argument);
                return std::nullopt;
            }
            // The separator must be a char: as a string literal it would count as empty and the
            // two values would run together.
            value = std::string(argv[i + 1]) + '\0' + argv[i + 2];
            i += 2;
        } else if (!spec->argument.empty()) {
            // The next word is the value, unless it is itself an option: "--report --quiet" is a
            // forgotten file name, not a report called "--quiet".
            if (i + 1 >= argc || Find(argv[i + 1])) {
                error = fmt::format("{} needs a value ({})", word, spec->argument);
                return std::nullopt;
            }
            value = argv[++i];
        }
        // Also called for options without a value, which get an empty text and just set their
        // flag.
        const std::string problem = spec->parse(value, o);
        if (!problem.empty()) {
            error = fmt::format("{} {}", word, problem);
            return std::nullopt;
        }
    }
    // A ranked run needs a day, and empty means today. This comes after the loop, so --daily may
    // stand on either side of --ranked, and before the ghost check, so --ranked is enough for
    // --ghost.
    if (o.ranked && !o.daily) o.daily = "";
    // A ghost is a daily run: it only means something on its own road.
    if (!o.ghost.empty() && !o.daily) {
        error = "--ghost races a daily run, so it needs --daily";
        return std::nullopt;
    }
    return o;
}

}  // namespace lr::app
