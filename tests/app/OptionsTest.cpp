#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/InputScript.h"
#include "app/Options.h"

namespace {

// Takes args by value because it changes them and because argv points into their characters, which
// have to live until ParseOptions returns. The program name goes in front, as in main, where the
// first entry is not an option. No closing null pointer is added, so only the count bounds the
// array.
std::optional<lr::app::Options> Parse(std::vector<std::string> args, std::string& error) {
    args.insert(args.begin(), "lanerush");
    std::vector<char*> argv;
    // The pointers are taken after the insert: inserting moves the strings, and a short string may
    // keep its characters inside the object, so an earlier pointer could dangle.
    for (auto& a : args) argv.push_back(a.data());
    return lr::app::ParseOptions(static_cast<int>(argv.size()), argv.data(), error);
}

}  // namespace

TEST(Options, ReadsEveryValueItIsGiven) {
    std::string error;
    auto o = Parse(
        {"--headless", "--autopilot", "--seed", "7", "--seconds", "12.5", "--runs", "3", "--ads", "skip",
         "--scene", "garage", "--size", "1080x1920", "--profile", "/tmp/p.sqlite3", "--quiet", "--dev"},
        error);
    // ASSERT ends the test here on a refusal, since the lines below dereference the optional.
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless && o->autopilot && o->quiet && o->dev);
    EXPECT_EQ(*o->seed, 7u);
    EXPECT_DOUBLE_EQ(o->seconds, 12.5);
    EXPECT_EQ(o->runs, 3);
    EXPECT_EQ(o->adsMode, "skip");
    EXPECT_EQ(o->scene, "garage");
    // The size is split at the x, width first: 1080x1920 is 1080 wide and 1920 high.
    EXPECT_EQ(o->width, 1080);
    EXPECT_EQ(o->height, 1920);
    EXPECT_EQ(o->profilePath, "/tmp/p.sqlite3");
}

TEST(Options, GoodValuesAtTheirEdges) {
    struct Case {
        std::vector<std::string> args;
        // Called only with options that parsed, so a predicate need not check for an empty result.
        std::function<bool(const lr::app::Options&)> holds;
    };
    // The rows sit on the limits that are still accepted. "010" must be read as decimal 10, not as
    // octal 8, and "1e3" shows that seconds may have an exponent. The --quiet row is there for the
    // defaults: with no autopilot option given, the skill is 1 and the shop is off. The == on 0.6
    // holds only if the text gives exactly the same double as the literal.
    const std::vector<Case> cases = {
        {{"--seed", "0"}, [](auto& o) { return *o.seed == 0; }},
        // Any seed the program prints can be given back, up to the top of 64 bits.
        {{"--seed", "18446744073709551615"}, [](auto& o) { return *o.seed == 18446744073709551615ull; }},
        {{"--seconds", "0"}, [](auto& o) { return o.seconds == 0; }},
        {{"--seconds", "1e3"}, [](auto& o) { return o.seconds == 1000; }},
        {{"--seconds", "0.25"}, [](auto& o) { return o.seconds == 0.25; }},
        {{"--frames", "0"}, [](auto& o) { return o.frames == 0; }},
        {{"--frames", "010"}, [](auto& o) { return o.frames == 10; }},
        {{"--runs", "1"}, [](auto& o) { return o.runs == 1; }},
        {{"--runs", "1000000"}, [](auto& o) { return o.runs == 1000000; }},
        {{"--autopilot-skill", "0"}, [](auto& o) { return o.autopilotSkill == 0; }},
        {{"--autopilot-skill", "0.6"}, [](auto& o) { return o.autopilotSkill == 0.6; }},
        {{"--autopilot-skill", "1"}, [](auto& o) { return o.autopilotSkill == 1; }},
        {{"--autopilot-shop"}, [](auto& o) { return o.autopilotShop; }},
        {{"--quiet"}, [](auto& o) { return o.autopilotSkill == 1 && !o.autopilotShop; }},
        {{"--size", "64x8192"}, [](auto& o) { return o.width == 64 && o.height == 8192 && o.sizeGiven; }},
        {{"--input-script", "s.txt"}, [](auto& o) { return o.inputScript == "s.txt"; }},
        {{"--report", "r.json"}, [](auto& o) { return o.reportPath == "r.json"; }},
        {{"--audio-out", "a.wav"}, [](auto& o) { return o.audioOut == "a.wav"; }},
        {{"-h"}, [](auto& o) { return o.help; }},
        {{"--help"}, [](auto& o) { return o.help; }},
        {{"--screenshot", "pause+0.5:p.png"},
         [](auto& o) { return o.screenshots.size() == 1 && o.screenshots[0].event == "pause"; }},
    };
    for (const Case& c : cases) {
        std::string error;
        auto o = Parse(c.args, error);
        // A refused row ends the whole table, because holds needs a value; a failed predicate
        // below lets the remaining rows run. Flags have no second argument, hence the size check
        // before args[1].
        ASSERT_TRUE(o) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "") << ": " << error;
        EXPECT_TRUE(c.holds(*o)) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
    }
}

TEST(Options, LanguagesInAnySpellingBecomeTheCataloguesName) {
    const struct {
        const char* given;
        const char* code;
    } cases[] = {{"de", "de"}, {"pt-BR", "pt_BR"}, {"pt_br", "pt_BR"}, {"zh-CN", "zh_CN"}, {"qps", "qps"}};
    for (const auto& c : cases) {
        std::string error;
        auto o = Parse({"--lang", c.given, "--system-languages", "fr-CA,fr"}, error);
        ASSERT_TRUE(o) << c.given << ": " << error;
        EXPECT_EQ(o->language, c.code);
        EXPECT_EQ(o->systemLanguages, "fr-CA,fr");
    }
}

// The part before the colon is either a game time or an event name with an optional delay.
// "3:a.png" gives time 3 and an empty event, "crash+1.5:b.png" gives the event crash and time 1.5,
// and "attack:c.png" gives time 0. Repeating the option appends, in the order given.
TEST(Options, ScreenshotsAtAGameTimeOrAfterAMoment) {
    std::string error;
    auto o =
        Parse({"--screenshot", "3:a.png", "--screenshot", "crash+1.5:b.png", "--screenshot", "attack:c.png"},
              error);
    ASSERT_TRUE(o) << error;
    ASSERT_EQ(o->screenshots.size(), 3u);
    EXPECT_DOUBLE_EQ(o->screenshots[0].time, 3);
    EXPECT_EQ(o->screenshots[0].event, "");
    EXPECT_EQ(o->screenshots[1].event, "crash");
    EXPECT_DOUBLE_EQ(o->screenshots[1].time, 1.5);
    EXPECT_EQ(o->screenshots[1].file, "b.png");
    EXPECT_EQ(o->screenshots[2].event, "attack");
    EXPECT_DOUBLE_EQ(o->screenshots[2].time, 0);
}

TEST(Options, BadValuesAreRefusedWithAMessageNamingThem) {
    struct Case {
        std::vector<std::string> args;
        std::string message;  // part of the error
    };
    const std::vector<Case> cases = {
        {{"--seed", "-1"}, "--seed takes a whole number of 0 or more, not '-1'"},
        {{"--lang", "klingon"}, "--lang takes a language the game has (en, de, pt-BR, ...), not 'klingon'"},
        {{"--lang", "../etc"}, "not '../etc'"},
        {{"--seed", "x"}, "not 'x'"},
        {{"--seed", "0x10"}, "not '0x10'"},
        {{"--seed", " 3"}, "not ' 3'"},
        {{"--seed", "3 "}, "not '3 '"},
        {{"--seed", "18446744073709551616"}, "not '18446744073709551616'"},
        {{"--seed", ""}, "not ''"},
        {{"--seconds", "soon"}, "--seconds takes a number of 0 or more"},
        {{"--seconds", "nan"}, "not 'nan'"},
        {{"--seconds", "inf"}, "not 'inf'"},
        {{"--seconds", "-inf"}, "not '-inf'"},
        {{"--seconds", "1e309"}, "not '1e309'"},
        {{"--seconds", "0x10"}, "not '0x10'"},
        {{"--seconds", " 3"}, "not ' 3'"},
        {{"--seconds", ""}, "not ''"},
        {{"--seconds", "-0.5"}, "not '-0.5'"},
        {{"--frames", "1.5"}, "--frames takes a whole number"},
        {{"--frames", "99999999999999999999"}, "not '99999999999999999999'"},
        {{"--runs", "0"}, "--runs takes a whole number from 1 to 1000000"},
        {{"--runs", "1000001"}, "not '1000001'"},
        {{"--runs", "+3"}, "not '+3'"},
        {{"--autopilot-skill", "1.01"}, "--autopilot-skill takes a number from 0 to 1, not '1.01'"},
        {{"--autopilot-skill", "-0.1"}, "not '-0.1'"},
        {{"--autopilot-skill", "nan"}, "not 'nan'"},
        {{"--ads", "maybe"}, "--ads takes finish, skip, fail or off, not 'maybe'"},
        {{"--ads", ""}, "not ''"},
        {{"--scene", "shop"}, "--scene takes menu, game or garage, not 'shop'"},
        {{"--size", "10x10"}, "--size takes WIDTHxHEIGHT"},
        {{"--size", "540"}, "not '540'"},
        {{"--size", "540x 960"}, "not '540x 960'"},
        {{"--size", "0x10x960"}, "not '0x10x960'"},
        {{"--screenshot", "3"}, "--screenshot takes TIME:FILE.png"},
        {{"--screenshot", "boom+1:a.png"}, "not 'boom+1:a.png'"},
        {{"--screenshot", "crash+:a.png"}, "not 'crash+:a.png'"},
        {{"--screenshot", "nan:a.png"}, "not 'nan:a.png'"},
        {{"--screenshot", "3:"}, "not '3:'"},
        // An empty path would quietly mean "the default" (for --profile: the player's real one).
        {{"--profile", ""}, "--profile needs a file path"},
        {{"--report", ""}, "--report needs a file path"},
        {{"--audio-out", ""}, "--audio-out needs a file path"},
        {{"--input-script", ""}, "--input-script needs a file path"},
        {{"--profile"}, "--profile needs a value (PATH)"},
        // A forgotten value must not swallow the next option as a file name.
        {{"--report", "--quiet"}, "--report needs a value (FILE)"},
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--headless=1"}, "unknown option '--headless=1'"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Parse(c.args, error)) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
        EXPECT_NE(error.find(c.message), std::string::npos)
            << "'" << error << "' lacks '" << c.message << "'";
    }
}

// The comparison goes from the table to the text: an option described in the text but absent from
// the table would not be noticed here.
TEST(Options, HelpListsEveryOptionOfTheTableOnce) {
    const std::string usage = lr::app::UsageText();
    std::set<std::string_view> names;
    for (const lr::app::OptionSpec& spec : lr::app::OptionTable()) {
        // insert reports false in second when the name is already in the set, which is how a
        // duplicate shows.
        EXPECT_TRUE(names.insert(spec.name).second) << spec.name << " twice in the table";
        // A name --x with the argument N gives "  --x N"; without an argument there is no trailing
        // blank. The blank or newline added in the search matters: without it "  --autopilot"
        // would also be found at the start of "  --autopilot-skill".
        const std::string head =
            "  " + std::string(spec.name) + (spec.argument.empty() ? "" : " ") + std::string(spec.argument);
        // A head too long for the column has its help on the next line.
        EXPECT_TRUE(usage.find(head + " ") != std::string::npos ||
                    usage.find(head + "\n") != std::string::npos)
            << head;
        // Only the first line of the help is looked for, so the text is free to indent the later
        // ones. With no newline, find gives npos and substr takes the whole help.
        EXPECT_NE(usage.find(std::string(spec.help.substr(0, spec.help.find('\n')))), std::string::npos);
    }
}

// The help of --input-script names every kind of line the script reader takes, with the pad's
// button names, so nobody needs the README to write one.
TEST(Options, HelpShowsEveryInputScriptLine) {
    const std::string usage = lr::app::UsageText();
    const auto from = usage.find("  --input-script");
    ASSERT_NE(from, std::string::npos);
    const std::string help = usage.substr(from, usage.find("\n  --", from + 1) - from);
    struct Line {
        const char* shown;  // as the help writes it
        const char* sample;
    };
    const Line lines[] = {
        {"\"TIME tap X Y\"", "1 tap 10 20"},
        {"\"TIME swipe left|right\"", "1 swipe left"},
        {"\"TIME drag X1 Y1 X2 Y2 SECONDS\"", "1 drag 1 2 3 4 0.5"},
        {"\"TIME key KEY down|up\"", "1 key escape down"},
        {"\"TIME pad BUTTON down|up\"", "1 pad start down"},
        {"\"TIME stick X Y\"", "1 stick 0.5 -1"},
    };
    for (const Line& line : lines) {
        EXPECT_NE(help.find(line.shown), std::string::npos) << line.shown << " missing from\n" << help;
        std::string error;
        EXPECT_TRUE(lr::app::InputScript::Parse(line.sample, "s", error)) << line.sample << ": " << error;
    }
    const auto pad = help.find("\"TIME pad BUTTON down|up\" (");
    ASSERT_NE(pad, std::string::npos);
    const auto open = help.find('(', pad) + 1;
    // Built by insert, not " " + substr: GCC 12 at -O3 warns a false -Wrestrict on the latter.
    std::string buttons = help.substr(open, help.find(')', open) - open);
    buttons.insert(0, 1, ' ');
    for (const char* button :
         {"a", "b", "x", "y", "back", "start", "lb", "rb", "up", "down", "left", "right"}) {
        std::string error;
        EXPECT_TRUE(lr::app::InputScript::Parse(std::string("1 pad ") + button + " down", "s", error))
            << error;
        EXPECT_NE(buttons.find(std::string(" ") + button), std::string::npos)
            << button << " not in " << buttons;
    }
}
