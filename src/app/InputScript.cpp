/*
 * Turns a text of timed input lines into single press, move, release, key, pad and stick events,
 * then plays them into the game's input. Load reads a file within the size limit and hands it to
 * Parse, which expands each line into one or more events and sorts them all by time. Attach
 * registers Feed as an input feeder, and Feed walks the sorted list with a cursor that only moves
 * forward, so a script plays once. Swipes stay in fractions of the screen until Feed knows its
 * size.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace lr::app {

namespace {

// The spacing of made-up finger moves, in seconds. It matches a 60 fps clock, so at that rate each
// frame gets one step of a swipe or drag.
constexpr double kFrame = 1.0 / 60.0;
constexpr double kTapHold = 0.1;
// How far a swipe travels, as a share of the screen's width: on a screen 540 pixels wide that is
// 67.5 pixels.
constexpr float kSwipeFraction = 0.125f;

// Names are matched exactly as written in lower case, unlike those of keys, which KeyNamed lowers
// first.
std::optional<platform::PadButton> PadButtonNamed(const std::string& name) {
    using platform::PadButton;
    struct Named {
        const char* name;
        PadButton button;
    };
    static const Named buttons[] = {{"a", PadButton::A},
                                    {"b", PadButton::B},
                                    {"x", PadButton::X},
                                    {"y", PadButton::Y},
                                    {"back", PadButton::Back},
                                    {"start", PadButton::Start},
                                    {"lb", PadButton::LeftShoulder},
                                    {"rb", PadButton::RightShoulder},
                                    {"up", PadButton::DpadUp},
                                    {"down", PadButton::DpadDown},
                                    {"left", PadButton::DpadLeft},
                                    {"right", PadButton::DpadRight}};
    for (const Named& b : buttons)
        if (name == b.name) return b.button;
    return std::nullopt;
}

std::optional<platform::Key> KeyNamed(std::string name) {
    // The name is taken by value, so lowering it leaves the caller's word as written for the error
    // message. The unsigned char matters: tolower is undefined for negative values, which a plain
    // char may hold.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    using platform::Key;
    struct Named {
        const char* name;
        Key key;
    };
    static const Named keys[] = {{"left", Key::Left},   {"right", Key::Right},   {"up", Key::Up},
                                 {"down", Key::Down},   {"a", Key::A},           {"d", Key::D},
                                 {"w", Key::W},         {"s", Key::S},           {"escape", Key::Escape},
                                 {"space", Key::Space}, {"return", Key::Return}, {"p", Key::P},
                                 {"m", Key::M},         {"f1", Key::F1}};
    for (const Named& k : keys)
        if (name == k.name) return k.key;
    return std::nullopt;
}

std::optional<double> Number(const std::string& word) {
    if (word.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    // The number must fill the whole word: "1.5x" stops at the x and is refused. The comparison of
    // v with itself is false only for NaN, which would otherwise slip past the range checks of the
    // callers.
    if (end != word.c_str() + word.size() || !(v == v)) return std::nullopt;
    return v;
}

}  // namespace

std::optional<InputScript> InputScript::Parse(const std::string& text, const std::string& name,
                                              std::string& error) {
    InputScript script;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    // Builds the "NAME:LINE: ..." message from the current line number. It returns nullopt, so a
    // caller can report and leave Parse in one statement.
    auto fail = [&](const std::string& why) {
        error = name + ":" + std::to_string(lineNumber) + ": " + why;
        return std::nullopt;
    };
    // Checked here as well as in Load, since Parse can be given text that came from elsewhere.
    if (text.size() > kMaxBytes) {
        error = name + ": larger than an input script can be (" + std::to_string(kMaxBytes >> 10) +
                " KiB at most)";
        return std::nullopt;
    }
    while (std::getline(lines, line)) {
        ++lineNumber;
        std::istringstream in(line);
        std::vector<std::string> words;
        // Splitting on white space also swallows the carriage return of a Windows line ending,
        // which Load's binary read leaves in. Indented # lines are skipped like the others,
        // because the first word is tested and not the first column.
        for (std::string w; in >> w;) words.push_back(w);
        if (words.empty() || words[0][0] == '#') continue;

        const auto time = Number(words[0]);
        if (!time || *time < 0)
            return fail("the time '" + words[0] + "' is not a number of seconds of 0 or more");
        if (words.size() < 2)
            return fail("an event (tap, swipe, drag, key, pad or stick) must follow the time");
        const std::string& what = words[1];
        // One event is filled in and pushed several times below. Each push copies it, so a field
        // that isn't set again, such as the position of a release, carries over from the step
        // before.
        Event e;
        e.time = *time;
        if (what == "tap") {
            if (words.size() != 4) return fail("tap takes X and Y in pixels: TIME tap X Y");
            const auto x = Number(words[2]);
            const auto y = Number(words[3]);
            if (!x || !y || *x < 0 || *y < 0) return fail("tap takes X and Y in pixels of 0 or more");
            e.kind = Kind::Press;
            e.position = {static_cast<float>(*x), static_cast<float>(*y)};
            // "2 tap 100 200" becomes a press at 2.0 s and a release at 2.1 s.
            script.timeline.push_back(e);
            e.kind = Kind::Release;
            e.time = *time + kTapHold;
            script.timeline.push_back(e);
        } else if (what == "swipe") {
            if (words.size() != 3 || (words[2] != "left" && words[2] != "right"))
                return fail("swipe takes left or right: TIME swipe left|right");
            // "1 swipe left" presses at x = 0.5, moves to 0.4375 and then 0.375 one frame apart,
            // and lifts a frame later, at 1.05 s. The height stays at 0.4 of the screen.
            const float dx = words[2] == "left" ? -kSwipeFraction : kSwipeFraction;
            e.fractional = true;
            e.kind = Kind::Press;
            e.position = {0.5f, 0.4f};
            script.timeline.push_back(e);
            // Dragged over two frames: the car reads its input on physics steps, and a single
            // frame may hold none.
            e.kind = Kind::Move;
            e.time = *time + kFrame;
            e.position = {0.5f + dx * 0.5f, 0.4f};
            script.timeline.push_back(e);
            e.time = *time + 2 * kFrame;
            e.position = {0.5f + dx, 0.4f};
            script.timeline.push_back(e);
            e.kind = Kind::Release;
            e.time = *time + 3 * kFrame;
            script.timeline.push_back(e);
        } else if (what == "drag") {
            if (words.size() != 7)
                return fail("drag takes two points in pixels and a duration: TIME drag X1 Y1 X2 Y2 SECONDS");
            // Holds X1, Y1, X2, Y2 and SECONDS, in the order of the line.
            double v[5];
            for (int i = 0; i < 5; ++i) {
                const auto n = Number(words[2 + i]);
                if (!n || *n < 0)
                    return fail("drag takes pixels and seconds of 0 or more, not '" + words[2 + i] + "'");
                v[i] = *n;
            }
            // At 60 moves a second this allows 36000 moves plus a press and a release, so one line
            // adds at most 36002 events before the total is checked at the end of the loop. It
            // also keeps the step count within an int.
            if (v[4] > 600) return fail("a drag lasts at most 600 seconds");
            const glm::vec2 from{static_cast<float>(v[0]), static_cast<float>(v[1])};
            const glm::vec2 to{static_cast<float>(v[2]), static_cast<float>(v[3])};
            // One step of the finger per frame, as a device reports it; the last lands on the end.
            const int steps = std::max(1, static_cast<int>(std::lround(v[4] / kFrame)));
            e.kind = Kind::Press;
            e.position = from;
            script.timeline.push_back(e);
            e.kind = Kind::Move;
            for (int i = 1; i <= steps; ++i) {
                const float f = static_cast<float>(i) / static_cast<float>(steps);
                e.time = *time + v[4] * f;
                e.position = from + (to - from) * f;
                script.timeline.push_back(e);
            }
            e.kind = Kind::Release;
            // Lifted one frame after the last move, so the end position gets a frame of its own.
            e.time = *time + v[4] + kFrame;
            script.timeline.push_back(e);
        } else if (what == "key") {
            if (words.size() != 4) return fail("key takes a key and down or up: TIME key KEY down|up");
            const auto key = KeyNamed(words[2]);
            if (!key) return fail("unknown key '" + words[2] + "'");
            if (words[3] != "down" && words[3] != "up")
                return fail("key takes down or up, not '" + words[3] + "'");
            e.kind = words[3] == "down" ? Kind::KeyDown : Kind::KeyUp;
            e.key = *key;
            script.timeline.push_back(e);
        } else if (what == "pad") {
            if (words.size() != 4) return fail("pad takes a button and down or up: TIME pad BUTTON down|up");
            const auto button = PadButtonNamed(words[2]);
            if (!button) return fail("unknown pad button '" + words[2] + "'");
            if (words[3] != "down" && words[3] != "up")
                return fail("pad takes down or up, not '" + words[3] + "'");
            e.kind = words[3] == "down" ? Kind::PadDown : Kind::PadUp;
            e.button = *button;
            script.timeline.push_back(e);
        } else if (what == "stick") {
            // A wrong number of words also ends up as an empty value, so the one check below
            // covers both mistakes and no missing word is read.
            const auto x = words.size() == 4 ? Number(words[2]) : std::nullopt;
            const auto y = words.size() == 4 ? Number(words[3]) : std::nullopt;
            if (!x || !y || std::abs(*x) > 1 || std::abs(*y) > 1)
                return fail("stick takes X and Y from -1 to 1: TIME stick X Y");
            e.kind = Kind::Stick;
            e.position = {static_cast<float>(*x), static_cast<float>(*y)};
            script.timeline.push_back(e);
        } else {
            return fail("unknown event '" + what + "' (tap, swipe, drag, key, pad or stick)");
        }
        // A few lines of long drags make a finger step every frame: the events stay bounded.
        if (script.timeline.size() > kMaxEvents)
            return fail("the script makes more than " + std::to_string(kMaxEvents) +
                        " events (a drag makes one a frame); shorten its drags");
    }
    // Lines may stand in any order, and their events can interleave: the release of a tap at 1 s
    // comes after a key at 1.05 s. Feed stops at the first event that isn't due, so it needs time
    // order. The stable sort keeps events of equal time in the order of the file.
    std::stable_sort(script.timeline.begin(), script.timeline.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
    return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string& error) {
    // A folder opens as a stream on Linux and reads as an empty script: refuse it by name.
    std::error_code ec;
    // With an error code the test doesn't throw. A path that doesn't exist counts as no folder
    // here and is reported when opening fails.
    if (std::filesystem::is_directory(path, ec)) {
        error = path + ": is a folder, not an input script";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    // Read no further than a script can be: a device (/dev/zero) or a huge file is refused after
    // the limit, not taken in whole.
    std::string text(kMaxBytes + 1, '\0');
    // The buffer is one byte larger than the limit, which tells a file of exactly the limit from
    // one beyond it. A shorter file sets the stream's fail and end flags, so the count of bytes
    // read is used, and only bad() means a real read error.
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxBytes) {
        error = path + ": larger than an input script can be (" + std::to_string(kMaxBytes >> 10) +
                " KiB at most)";
        return std::nullopt;
    }
    if (in.bad()) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    return Parse(text, path, error);
}

void InputScript::Attach(platform::Input& input) {
    // The feeder keeps a pointer to this script, so the script must not be moved or destroyed
    // while the input can still call it. Attach it only once it is in its final place.
    input.feeders.push_back([this](platform::Input& in, double now) { Feed(in, now); });
}

void InputScript::Feed(platform::Input& input, double now) {
    // At most one touch event per frame, so that every phase of a finger is seen by the game.
    bool touched = false;
    // The small tolerance lets an event play on its own frame when the clock's sum of frame times
    // falls a hair short of the written time.
    while (next < timeline.size() && timeline[next].time <= now + 1e-9) {
        const Event& e = timeline[next];
        const bool isTouch = e.kind == Kind::Press || e.kind == Kind::Move || e.kind == Kind::Release;
        // Stops the whole queue and not just the finger: keys and pad events behind a held touch
        // wait too, so the order is kept. After a long frame, the four events of a swipe therefore
        // take four calls to play.
        if (isTouch && touched) break;
        // On a 540x960 screen the start of a swipe, (0.5, 0.4), becomes pixel (270, 384).
        const glm::vec2 p = e.fractional ? glm::vec2(e.position.x * static_cast<float>(input.screenWidth),
                                                     e.position.y * static_cast<float>(input.screenHeight))
                                         : e.position;
        switch (e.kind) {
            case Kind::Press:
                // Every touch uses finger 0, so gestures that overlap in time act on the same
                // finger.
                input.PressTouch(0, p);
                break;
            case Kind::Move:
                input.MoveTouch(0, p);
                break;
            case Kind::Release:
                input.ReleaseTouch(0);
                break;
            case Kind::KeyDown:
                input.PressKey(e.key);
                break;
            case Kind::KeyUp:
                input.ReleaseKey(e.key);
                break;
            case Kind::PadDown:
                input.PressPadButton(e.button);
                break;
            case Kind::PadUp:
                input.ReleasePadButton(e.button);
                break;
            case Kind::Stick:
                // One event sets both axes, so the game never sees a new X with an old Y.
                input.MovePadStick(platform::PadAxis::LeftX, e.position.x);
                input.MovePadStick(platform::PadAxis::LeftY, e.position.y);
                break;
        }
        touched = touched || isTouch;
        ++next;
    }
}

}  // namespace lr::app
