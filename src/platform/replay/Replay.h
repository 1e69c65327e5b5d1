#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/input/Input.h"

namespace lr::platform {

class World;

// Everything a world needs to play one stretch of frames again exactly: the state it started
// from (random generator, clocks, screen, the profile's values) and, frame by frame, the time
// the frame was ticked with and the raw input events that reached it. The engine knows no
// game: what the stretch means (a run) and what it must come to (its summary) belong to the
// caller, which may keep its own named values in `tags`.
struct Replay {
    using Value = std::variant<int, std::string>;

    // Starting state.
    std::uint64_t randomState = 0;
    double time = 0, unscaledTime = 0, realtimeSinceStartup = 0, fixedTime = 0, fixedCarry = 0;
    std::int64_t frameCount = 0;
    float timeScale = 1;
    int screenWidth = 0, screenHeight = 0;
    bool debugBuild = false;
    std::vector<std::pair<std::string, Value>> profile;
    std::vector<std::pair<std::string, std::string>> tags;

    // Frames: dt of frame i, and the events of frame i (frameOfEvent[k] is the frame of events[k]).
    std::vector<float> frameTimes;
    std::vector<InputEvent> events;
    std::vector<std::uint32_t> frameOfEvent;

    std::string Tag(const std::string& name) const;
    void SetTag(const std::string& name, std::string value);
    int ProfileInt(const std::string& key, int defaultValue = 0) const;
    double seconds() const;

    // The stored form: a short header ("LRRP", format version, sizes, a CRC-32) and the body
    // compressed with zlib. Decoding checks everything and never trusts a length it reads: a
    // damaged or foreign file gives nothing and the reason in `error`.
    std::string Encode() const;
    static std::optional<Replay> Decode(const std::string& bytes, std::string& error);
    // The body alone (no header, uncompressed), read but not checked against what the game can
    // produce (Problem): what Decode does after the header, and the fuzzers' way in.
    static std::optional<Replay> Parse(const std::string& body, std::string& error);
    // The uncompressed body of an encoded replay (nothing when it is not one).
    static std::optional<std::string> Body(const std::string& bytes);

    static constexpr std::uint16_t kFormatVersion = 1;
    // The stored form's fixed start, and the largest whole file (the body's limit, compressed).
    static constexpr std::size_t kHeaderSize = 14;
    static constexpr std::size_t kMaxFileSize = (64u << 20) + (1u << 20);
    // The header alone: empty when it is a replay this build reads, else why not (a reader
    // checks it before taking in the rest of a file).
    static std::string HeaderProblem(const std::string& header);
    // Reads a replay file: the header first, then at most kMaxFileSize bytes.
    static std::optional<Replay> Load(const std::string& path, std::string& error);

    // What one real run can hold. A run is at most a few hours of frames, paused ones included
    // (the game caps its frame rate at 60); nobody has more fingers than this on a screen. A file
    // beyond them is refused, however small it is: a replay must end in the time a run takes.
    static constexpr double kMaxSeconds = 6 * 60 * 60;
    static constexpr std::size_t kMaxFrames = 6 * 60 * 60 * 240;
    static constexpr std::size_t kMaxEvents = 4'000'000;
    static constexpr std::size_t kMaxFingers = 32;
    // The start state's bounds: clocks of a process up for decades at most, a screen a window
    // can have, a fixed step carry below one step (a step is well under a second).
    static constexpr double kMaxClock = 1e9;
    static constexpr std::int64_t kMaxFrameCount = 1'000'000'000'000;
    static constexpr int kMaxScreenSide = 16384;
    static constexpr double kMaxFixedCarry = 1.0;
    // Empty when every field is one the game can produce, else the first that is not.
    std::string Problem() const;
    // Tags naming the run it holds no longer: the recording outgrew what a replay holds.
    static constexpr const char* kTooLongTag = "too long";
};

// A window's frame time rounded to whole microseconds: the replay stores such times in a few
// bytes, and the world is ticked with exactly the value stored.
float MicrosecondFrameTime(double seconds);

// Text from a replay as it may be shown on a terminal: control characters (and the C1 ones
// of UTF-8) written as \xNN / \uNNNN, so a stranger's tag cannot set a title, clear the
// screen or write the clipboard.
std::string Printable(std::string_view text);

// Records a stretch of frames of one world. Begin takes the starting state (call it when the
// stretch starts, before anything of it has drawn a random number); AfterInput, once per frame
// after the frame's input was sampled, closes the frame; Finish, at any moment of the last
// frame, closes it and hands the recording over.
class ReplayRecorder {
public:
    void Begin(World& world);
    void AfterInput(World& world);
    Replay Finish(World& world);
    void Stop(World& world);
    bool recording() const { return active; }
    Replay& replay() { return current; }

private:
    void CloseFrame(World& world);
    Replay current;
    double recordedSeconds = 0;
    bool tooLong = false;
    std::vector<InputEvent> pending;
    int lastWidth = 0, lastHeight = 0;
    bool active = false;
};

// Puts a world into the starting state of a replay (random, clocks, screen, debug flag). The
// profile values go into the world's store separately, before the game boots.
void RestoreStart(World& world, const Replay& replay);
// Feeds frame i's events into the world (focus changes reach its behaviours at once), then
// ticks it with frame i's time.
void PlayFrame(World& world, const Replay& replay, std::size_t frame, std::size_t& nextEvent);

}  // namespace lr::platform
