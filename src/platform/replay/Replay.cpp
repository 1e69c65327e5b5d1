/*
 * Stores a run as its starting state plus each frame's time and input, and plays it back by
 * feeding the same into a world. ReplayRecorder takes the snapshot in Begin and closes one frame
 * at a time into a Replay; Encode packs that into a header and a zlib-compressed body. Loading
 * goes the other way through header, checksum, Parse and finally Problem, and each stage refuses
 * bad data before the next relies on it. Playback needs RestoreStart first, then PlayFrame for
 * consecutive frames with one shared event cursor.
 */
#include "platform/replay/Replay.h"

#include <fmt/format.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/core/World.h"

namespace lr::platform {

namespace {

constexpr char kMagic[4] = {'L', 'R', 'R', 'P'};
constexpr std::size_t kHeaderSize = Replay::kHeaderSize;
// Magic, 16-bit version, unpacked body size and CRC-32 of the unpacked body; the zlib data follows
// directly.
static_assert(kHeaderSize == 4 + 2 + 4 + 4);
// A run of an hour at 240 frames per second stays far below this; anything larger is not ours.
constexpr std::uint32_t kMaxBody = 64u << 20;

// Appends numbers byte by byte with the lowest byte first, so a file does not depend on the byte
// order of the machine that wrote it. Floats travel as their bit patterns and come back exact.
class Writer {
public:
    std::string bytes;
    void U8(std::uint8_t v) { bytes.push_back(static_cast<char>(v)); }
    // Seven bits per byte, lowest first, with the top bit saying that more follow: 300 becomes
    // 0xAC 0x02.
    void Var(std::uint64_t v) {
        while (v >= 0x80) {
            U8(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        U8(static_cast<std::uint8_t>(v));
    }
    // Folds the sign into the lowest bit, so 0, -1, 1, -2 become 0, 1, 2, 3 and small negative
    // values stay one byte long.
    void SVar(std::int64_t v) {
        Var((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
    }
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void U64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void F32(float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, 4);
        U32(u);
    }
    void F64(double d) {
        std::uint64_t u;
        std::memcpy(&u, &d, 8);
        U64(u);
    }
    void Str(const std::string& s) {
        Var(s.size());
        bytes += s;
    }
};

// Reads the body; any read past the end or any count larger than what is left marks it bad
// and yields zeros from then on, so the caller checks `ok` once at the end.
class Reader {
public:
    explicit Reader(const std::string& b) : bytes(b) {}
    bool ok = true;
    std::size_t left() const { return bytes.size() - at; }
    std::uint8_t U8() {
        if (at >= bytes.size()) {
            ok = false;
            return 0;
        }
        return static_cast<std::uint8_t>(bytes[at++]);
    }
    // Ten groups of seven bits are enough for 64; a tenth byte that still asks for more marks the
    // data bad. Past the end U8 yields 0, whose clear top bit ends the loop.
    std::uint64_t Var() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t b = U8();
            v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        ok = false;
        return 0;
    }
    std::int64_t SVar() {
        const std::uint64_t v = Var();
        return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
    }
    std::uint32_t U32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(U8()) << (8 * i);
        return v;
    }
    std::uint64_t U64() {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(U8()) << (8 * i);
        return v;
    }
    float F32() {
        const std::uint32_t u = U32();
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    }
    double F64() {
        const std::uint64_t u = U64();
        double d;
        std::memcpy(&d, &u, 8);
        return d;
    }
    // A count of items each at least `minSize` bytes long.
    std::size_t Count(std::size_t minSize) {
        const std::uint64_t n = Var();
        // Dividing what is left, rather than multiplying n, cannot overflow. It also bounds loops
        // and allocations by the file's real length: with 100 bytes left and items of 11, at most
        // 9 pass.
        if (n > left() / (minSize ? minSize : 1)) {
            ok = false;
            return 0;
        }
        return static_cast<std::size_t>(n);
    }
    std::string Str() {
        const std::size_t n = Count(1);
        if (!ok) return {};
        std::string s = bytes.substr(at, n);
        at += n;
        return s;
    }

private:
    // A reference, not a copy: the string has to outlive the Reader.
    const std::string& bytes;
    std::size_t at = 0;
};

std::uint32_t Crc(const std::string& body) {
    return static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
}

std::int64_t Microseconds(float dt) {
    return std::llround(static_cast<double>(dt) * 1e6);
}

}  // namespace

// Rounds to whole microseconds, so 0.0166666 s becomes 16667 and then 0.016667. The last division
// has to match the one in Parse, because Encode uses this function to decide whether a frame time
// survives the trip exactly. The negated test sends NaN to 0 as well.
float MicrosecondFrameTime(double seconds) {
    if (!(seconds > 0)) return 0.0f;
    return static_cast<float>(std::llround(seconds * 1e6)) / 1e6f;
}

std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (c < 0x20 || c == 0x7f || c == '\\') {
            out += fmt::format("\\x{:02x}", c);
        } else if (c == 0xc2 && next >= 0x80 && next <= 0x9f) {
            out += fmt::format("\\u{:04x}", next);
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string Replay::Tag(const std::string& name) const {
    for (const auto& [k, v] : tags)
        if (k == name) return v;
    return {};
}

void Replay::SetTag(const std::string& name, std::string value) {
    for (auto& [k, v] : tags)
        if (k == name) {
            v = std::move(value);
            return;
        }
    tags.emplace_back(name, std::move(value));
}

int Replay::ProfileInt(const std::string& key, int defaultValue) const {
    for (const auto& [k, v] : profile)
        if (k == key) return std::holds_alternative<int>(v) ? std::get<int>(v) : defaultValue;
    return defaultValue;
}

double Replay::seconds() const {
    double s = 0;
    for (float dt : frameTimes) s += dt;
    return s;
}

// Fields carry no names, so Parse has to read them in exactly this order and with the same
// encodings; a change here needs its twin there.
std::string Replay::Encode() const {
    Writer w;
    w.U64(randomState);
    w.F64(time);
    w.F64(unscaledTime);
    w.F64(realtimeSinceStartup);
    w.F64(fixedTime);
    w.F64(fixedCarry);
    w.SVar(frameCount);
    w.F32(timeScale);
    w.SVar(screenWidth);
    w.SVar(screenHeight);
    w.U8(debugBuild ? 1 : 0);
    w.Var(profile.size());
    for (const auto& [key, value] : profile) {
        w.Str(key);
        if (const int* i = std::get_if<int>(&value)) {
            w.U8(0);
            w.SVar(*i);
        } else {
            w.U8(1);
            w.Str(std::get<std::string>(value));
        }
    }
    w.Var(tags.size());
    for (const auto& [key, value] : tags) {
        w.Str(key);
        w.Str(value);
    }
    // Frame times: a window's whole microseconds as the change from the frame before (a byte or
    // two), anything else (the headless 1/60 s) as the exact float; zlib folds the repeats.
    w.Var(frameTimes.size());
    std::int64_t previous = 0;
    for (float dt : frameTimes) {
        const std::int64_t us = Microseconds(dt);
        // Only a time that microseconds reproduce exactly takes the short form; 1/60 s does not,
        // and zero is written as a raw float too.
        if (us >= 0 && MicrosecondFrameTime(static_cast<double>(us) / 1e6) == dt && dt > 0) {
            const std::int64_t d = us - previous;
            // The outer shift keeps the low bit clear, which leaves the odd value 1 free to
            // announce a raw float. A step from 16667 to 16668 is a delta of 1, folds to 2 and is
            // written as 4.
            w.Var(((static_cast<std::uint64_t>(d) << 1) ^ static_cast<std::uint64_t>(d >> 63)) << 1);
            previous = us;
        } else {
            w.Var(1);
            w.F32(dt);
        }
    }
    w.Var(events.size());
    std::uint32_t lastFrame = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const InputEvent& e = events[i];
        // Events on frames 10, 10 and 13 are written as 10, 0 and 3; the subtraction is unsigned,
        // so frames must not go backwards.
        w.Var(frameOfEvent[i] - lastFrame);
        lastFrame = frameOfEvent[i];
        w.U8(static_cast<std::uint8_t>(e.kind));
        w.SVar(e.id);
        w.F32(e.position.x);
        w.F32(e.position.y);
    }

    const std::string& body = w.bytes;
    uLongf packedSize = compressBound(static_cast<uLong>(body.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
              reinterpret_cast<const Bytef*>(body.data()), static_cast<uLong>(body.size()),
              Z_BEST_COMPRESSION);
    packed.resize(packedSize);

    Writer out;
    out.bytes.append(kMagic, 4);
    out.U8(static_cast<std::uint8_t>(kFormatVersion));
    out.U8(static_cast<std::uint8_t>(kFormatVersion >> 8));
    out.U32(static_cast<std::uint32_t>(body.size()));
    out.U32(Crc(body));
    out.bytes += packed;
    return out.bytes;
}

// Looks at nothing beyond the header, so Load can judge a file from its first 14 bytes. An empty
// result means no problem. The length is tested first, which keeps the memcmp and the reads inside
// the string.
std::string Replay::HeaderProblem(const std::string& bytes) {
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, 4) != 0)
        return "not a Lane Rush replay";
    Reader header(bytes);
    for (int i = 0; i < 4; ++i) header.U8();
    const std::uint16_t version = static_cast<std::uint16_t>(header.U8() | (header.U8() << 8));
    if (version != kFormatVersion)
        return fmt::format("replay format {} is not known to this build (it reads format {})", version,
                           kFormatVersion);
    if (header.U32() > kMaxBody) return "the replay is damaged (impossible size)";
    return {};
}

std::optional<Replay> Replay::Load(const std::string& path, std::string& error) {
    // Read in steps and never beyond the largest replay: a huge file, a device or a pipe
    // (/dev/zero) is refused after what it takes to tell, not read into memory whole.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = path + ": cannot be read (" + std::strerror(errno) + ")";
        return std::nullopt;
    }
    std::string bytes(kHeaderSize, '\0');
    bytes.resize(std::fread(bytes.data(), 1, kHeaderSize, f));
    std::string problem = HeaderProblem(bytes);
    struct stat info {};
    // A file says its size: one beyond the largest replay is refused unread.
    if (problem.empty() && fstat(fileno(f), &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::uint64_t>(info.st_size) > kMaxFileSize)
        problem = fmt::format("larger than any replay ({} MiB at most)", kMaxFileSize >> 20);
    if (problem.empty()) {
        char chunk[1 << 16];
        std::size_t got = 0;
        // The size is tested before each read, so a source without an end overshoots the limit by
        // one 64 KiB chunk at most.
        while (bytes.size() <= kMaxFileSize && (got = std::fread(chunk, 1, sizeof chunk, f)) > 0)
            bytes.append(chunk, got);
        if (bytes.size() > kMaxFileSize)
            problem = fmt::format("larger than any replay ({} MiB at most)", kMaxFileSize >> 20);
        else if (std::ferror(f))
            problem = std::string("cannot be read (") + std::strerror(errno) + ")";
    } else if (std::ferror(f)) {
        // A failed read leaves the header short as well, so the read error replaces the misleading
        // verdict that this is no replay.
        problem = std::string("cannot be read (") + std::strerror(errno) + ")";
    }
    std::fclose(f);
    if (!problem.empty()) {
        error = path + ": " + problem;
        return std::nullopt;
    }
    auto replay = Decode(bytes, error);
    if (!replay) error = path + ": " + error;
    return replay;
}

std::optional<std::string> Replay::Body(const std::string& bytes) {
    if (!HeaderProblem(bytes).empty()) return std::nullopt;
    Reader header(bytes);
    for (int i = 0; i < 6; ++i) header.U8();
    const std::uint32_t bodySize = header.U32();
    const std::uint32_t crc = header.U32();
    // zlib packs at most about 1,032 bytes into one: a header promising more than that of what
    // follows it is damaged, known before its size is set aside.
    if (bodySize / 1032 > bytes.size() - kHeaderSize) return std::nullopt;
    std::string body(bodySize, '\0');
    // Goes in as the buffer's capacity and comes out as the length written, so data that unpacks
    // to less than promised is refused below.
    uLongf unpacked = bodySize;
    const int z = uncompress(reinterpret_cast<Bytef*>(body.data()), &unpacked,
                             reinterpret_cast<const Bytef*>(bytes.data() + kHeaderSize),
                             static_cast<uLong>(bytes.size() - kHeaderSize));
    if (z != Z_OK || unpacked != bodySize || Crc(body) != crc) return std::nullopt;
    return body;
}

// The checks run from cheap to thorough: header, then unpacking and checksum, then Parse for the
// structure, then Problem for values a run cannot have. A matching checksum shows only that the
// bytes are intact, not that their contents make sense, so the last two are still needed.
std::optional<Replay> Replay::Decode(const std::string& bytes, std::string& error) {
    if (std::string problem = HeaderProblem(bytes); !problem.empty()) {
        error = std::move(problem);
        return std::nullopt;
    }
    const auto body = Body(bytes);
    if (!body) {
        error = "the replay is damaged (its data does not check out)";
        return std::nullopt;
    }
    auto r = Parse(*body, error);
    if (!r) return std::nullopt;
    if (std::string problem = r->Problem(); !problem.empty()) {
        error = "the replay is refused: " + problem;
        return std::nullopt;
    }
    return r;
}

// Mirrors Encode field by field. Read errors are not reported where they happen: the Reader's flag
// stops the loops, and one test at the end refuses the whole result, so values read after a
// failure never leave this function.
std::optional<Replay> Replay::Parse(const std::string& body, std::string& error) {
    Replay r;
    Reader in(body);
    r.randomState = in.U64();
    r.time = in.F64();
    r.unscaledTime = in.F64();
    r.realtimeSinceStartup = in.F64();
    r.fixedTime = in.F64();
    r.fixedCarry = in.F64();
    r.frameCount = in.SVar();
    r.timeScale = in.F32();
    // Out of an int's range reads as -1, which the checks below refuse.
    const auto side = [&in] {
        const std::int64_t v = in.SVar();
        return v >= 0 && v <= kMaxScreenSide ? static_cast<int>(v) : -1;
    };
    r.screenWidth = side();
    r.screenHeight = side();
    r.debugBuild = in.U8() != 0;
    // The smallest entry is 3 bytes: an empty key's length, the type byte and a one-byte value.
    const std::size_t values = in.Count(3);
    for (std::size_t i = 0; i < values && in.ok; ++i) {
        std::string key = in.Str();
        if (in.U8() == 0)
            r.profile.emplace_back(std::move(key), static_cast<int>(in.SVar()));
        else
            r.profile.emplace_back(std::move(key), in.Str());
    }
    const std::size_t tagCount = in.Count(2);
    for (std::size_t i = 0; i < tagCount && in.ok; ++i) {
        std::string key = in.Str();
        r.tags.emplace_back(std::move(key), in.Str());
    }
    // Caps are checked before anything is reserved: a count may be true to the file and still
    // far beyond a run (64 million empty frames compress to 65 KB).
    std::string tooMuch;
    const std::size_t frames = in.Count(1);
    if (frames > kMaxFrames) {
        tooMuch = fmt::format("{} frames, more than a run holds ({} at most)", frames, kMaxFrames);
        in.ok = false;
    }
    r.frameTimes.reserve(in.ok ? frames : 0);
    std::int64_t previous = 0;
    for (std::size_t i = 0; i < frames && in.ok; ++i) {
        const std::uint64_t v = in.Var();
        if (v == 1) {
            r.frameTimes.push_back(in.F32());
        } else if ((v & 1) == 0) {
            // Encode's example runs backwards here: 4 gives z2 = 2, then a delta of 1, which is
            // added to the previous microseconds.
            const std::uint64_t z2 = v >> 1;
            // Wrapping, not overflowing: a stranger's deltas may add up to anything.
            const std::uint64_t delta = (z2 >> 1) ^ (0 - (z2 & 1));
            previous = static_cast<std::int64_t>(static_cast<std::uint64_t>(previous) + delta);
            r.frameTimes.push_back(static_cast<float>(previous) / 1e6f);
        } else {
            in.ok = false;
        }
    }
    // At least 11 bytes each: one for the frame step, one for the kind, one for the id and two
    // floats of four.
    const std::size_t eventCount = in.Count(11);
    if (in.ok && eventCount > kMaxEvents) {
        tooMuch = fmt::format("{} input events, more than a run holds ({} at most)", eventCount, kMaxEvents);
        in.ok = false;
    }
    r.events.reserve(in.ok ? eventCount : 0);
    r.frameOfEvent.reserve(in.ok ? eventCount : 0);
    std::uint64_t frame = 0;
    for (std::size_t i = 0; i < eventCount && in.ok; ++i) {
        frame += in.Var();
        InputEvent e;
        const std::uint8_t kind = in.U8();
        // Takes PadStick as the highest kind, so a kind added after it in the enum is refused
        // until this test follows. The bad event is still appended, but the cleared flag discards
        // the whole replay.
        if (kind > static_cast<std::uint8_t>(InputEvent::Kind::PadStick) || frame >= frames) in.ok = false;
        e.kind = static_cast<InputEvent::Kind>(kind);
        e.id = static_cast<int>(in.SVar());
        e.position.x = in.F32();
        e.position.y = in.F32();
        r.events.push_back(e);
        r.frameOfEvent.push_back(static_cast<std::uint32_t>(frame));
    }
    if (!tooMuch.empty()) {
        error = "the replay is refused: " + tooMuch;
        return std::nullopt;
    }
    bool sane = in.ok && in.left() == 0;
    for (float dt : r.frameTimes)
        if (!std::isfinite(dt) || dt < 0) sane = false;
    if (!sane) {
        error = "the replay is damaged (its contents do not add up)";
        return std::nullopt;
    }
    return r;
}

namespace {

bool Within(double v, double low, double high) {
    return std::isfinite(v) && v >= low && v <= high;
}

// Takes a double because a Resize event carries its height as a float, which could hold a
// fraction. Zero is accepted.
bool ScreenSide(double v) {
    return Within(v, 0, Replay::kMaxScreenSide) && v == std::floor(v);
}

}  // namespace

// Returns a message for the first rule broken, or an empty string when none is.
std::string Replay::Problem() const {
    // The clocks only ever grow from zero, and a scale of 0 to 1 keeps them in this order.
    if (!Within(realtimeSinceStartup, 0, kMaxClock) || !Within(unscaledTime, 0, realtimeSinceStartup) ||
        !Within(time, 0, unscaledTime) || !Within(fixedTime, 0, kMaxClock))
        return fmt::format("its clocks ({}, {}, {}, {} s) are not ones the game can reach", time,
                           unscaledTime, realtimeSinceStartup, fixedTime);
    // Within includes its upper bound, so the second test is what keeps the carry strictly below
    // one step.
    if (!Within(fixedCarry, 0, kMaxFixedCarry) || !(fixedCarry < kMaxFixedCarry))
        return fmt::format("its fixed-step carry {} is not below one step", fixedCarry);
    if (!Within(timeScale, 0, 1)) return fmt::format("its time scale {} is not from 0 to 1", timeScale);
    if (frameCount < 0 || frameCount > kMaxFrameCount)
        return fmt::format("its frame count {} is not one the game can reach", frameCount);
    if (!ScreenSide(screenWidth) || !ScreenSide(screenHeight))
        return fmt::format("its screen of {}x{} is not one a window can have", screenWidth, screenHeight);
    if (frameTimes.size() > kMaxFrames)
        return fmt::format("{} frames, more than a run holds ({} at most)", frameTimes.size(), kMaxFrames);
    double total = 0;
    for (float dt : frameTimes) {
        if (!std::isfinite(dt) || dt < 0) return "a frame time is not a number of 0 seconds or more";
        total += dt;
    }
    if (total > kMaxSeconds)
        return fmt::format("{:.0f} hours of frames, more than a run lasts ({:.0f} at most)", total / 3600,
                           kMaxSeconds / 3600);
    if (events.size() > kMaxEvents)
        return fmt::format("{} input events, more than a run holds ({} at most)", events.size(), kMaxEvents);
    if (frameOfEvent.size() != events.size()) return "its events and their frames do not match";
    // Fingers down at once, as the input would hold them: each found by a search, so a run of
    // thousands never let go would crawl.
    std::vector<int> down;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const InputEvent& e = events[i];
        // PlayFrame compares frames for equality and moves through the events in order, so one out
        // of order or past the last frame would never be applied and would hold back those behind
        // it.
        if (frameOfEvent[i] >= frameTimes.size() || (i > 0 && frameOfEvent[i] < frameOfEvent[i - 1]))
            return "an input event falls outside its frames";
        if (!std::isfinite(e.position.x) || !std::isfinite(e.position.y))
            return "an input event's position is not a number";
        switch (e.kind) {
            case InputEvent::Kind::TouchPress:
                if (std::find(down.begin(), down.end(), e.id) == down.end()) down.push_back(e.id);
                if (down.size() > kMaxFingers)
                    return fmt::format("more than {} fingers on the screen at once", kMaxFingers);
                break;
            case InputEvent::Kind::TouchRelease:
                if (const auto it = std::find(down.begin(), down.end(), e.id); it != down.end())
                    down.erase(it);
                break;
            case InputEvent::Kind::ReleaseAll:
                down.clear();
                break;
            case InputEvent::Kind::Resize:
                // The id holds the width and position.x the height, as CloseFrame writes them.
                if (!ScreenSide(e.id) || !ScreenSide(e.position.x))
                    return fmt::format("it resizes the screen to {}x{}, which no window can have", e.id,
                                       e.position.x);
                break;
            default:
                break;
        }
    }
    return {};
}

// Has to run before the first frame to be recorded, since the snapshot is the state playback
// starts from. The input then holds a raw pointer to `pending`, so the recorder must neither move
// nor be destroyed until Stop has run.
void ReplayRecorder::Begin(World& world) {
    current = Replay{};
    current.randomState = world.random.State();
    current.time = world.time.time;
    current.unscaledTime = world.time.unscaledTime;
    current.realtimeSinceStartup = world.time.realtimeSinceStartup;
    current.fixedTime = world.time.fixedTime;
    current.fixedCarry = world.fixedStepCarry();
    current.frameCount = world.time.frameCount;
    current.timeScale = world.time.timeScale;
    current.screenWidth = lastWidth = world.input.screenWidth;
    current.screenHeight = lastHeight = world.input.screenHeight;
    current.debugBuild = world.app.isDebugBuild;
    if (world.store) current.profile = world.store->AllValues();
    // A button or the stick held across the start must not look like a fresh push on playback.
    current.SetTag("pad", world.input.PadState());
    current.frameTimes.reserve(60 * 300);
    recordedSeconds = 0;
    tooLong = false;
    pending.clear();
    world.input.recording = &pending;
    active = true;
}

void ReplayRecorder::CloseFrame(World& world) {
    // A run left paused for longer than a replay may last keeps no replay (a file that would
    // be refused on playback), and its recording stops growing.
    recordedSeconds += world.time.realDeltaTime;
    // Tested before this frame is stored; recordedSeconds already includes it while the frame
    // count does not, hence >= for the one and > for the other.
    if (!tooLong &&
        (current.frameTimes.size() >= Replay::kMaxFrames || recordedSeconds > Replay::kMaxSeconds ||
         current.events.size() + pending.size() > Replay::kMaxEvents)) {
        tooLong = true;
        current.frameTimes = {};
        current.events = {};
        current.frameOfEvent = {};
        current.profile = {};
        // The tag is what remains to tell a reader why the replay is empty.
        current.SetTag(Replay::kTooLongTag, "yes");
        if (world.input.recording == &pending) world.input.recording = nullptr;
    }
    if (tooLong) {
        pending.clear();
        return;
    }
    const auto frame = static_cast<std::uint32_t>(current.frameTimes.size());
    current.frameTimes.push_back(world.time.realDeltaTime);
    if (world.input.screenWidth != lastWidth || world.input.screenHeight != lastHeight) {
        lastWidth = world.input.screenWidth;
        lastHeight = world.input.screenHeight;
        // The change is found by comparison and goes after the frame's other events: a window now
        // 1280x720 gives id 1280 and position (720, 0).
        pending.push_back({InputEvent::Kind::Resize, lastWidth, {static_cast<float>(lastHeight), 0.0f}});
    }
    for (const InputEvent& e : pending) {
        current.events.push_back(e);
        current.frameOfEvent.push_back(frame);
    }
    pending.clear();
}

void ReplayRecorder::AfterInput(World& world) {
    if (active) CloseFrame(world);
}

// Closes one more frame first, so input still waiting in `pending` is kept unless the run was too
// long. Begin has to run before the recorder is used again, as the result is moved out.
Replay ReplayRecorder::Finish(World& world) {
    if (active) CloseFrame(world);
    // Of the values the run started from, only those the game has read by now (the run's own
    // first reads included): an unknown key's value would ride along in every run's row.
    if (active && world.store) {
        const std::vector<std::string>& read = world.store->KeysRead();
        std::erase_if(current.profile, [&read](const auto& kv) {
            return std::find(read.begin(), read.end(), kv.first) == read.end();
        });
    }
    Stop(world);
    return std::move(current);
}

// Detaches the input only if it still points at this recorder's list, so another recorder that
// took over meanwhile keeps recording.
void ReplayRecorder::Stop(World& world) {
    if (world.input.recording == &pending) world.input.recording = nullptr;
    pending.clear();
    active = false;
}

// Sets a world to the state Begin captured; call it before the first PlayFrame. The recorded
// profile and the other tags are not applied here.
void RestoreStart(World& world, const Replay& r) {
    world.random.SetState(r.randomState);
    world.time.time = r.time;
    world.time.unscaledTime = r.unscaledTime;
    world.time.realtimeSinceStartup = r.realtimeSinceStartup;
    world.time.fixedTime = r.fixedTime;
    world.time.frameCount = r.frameCount;
    world.time.timeScale = r.timeScale;
    // Without the carry, the fixed steps could fall into different frames than in the recorded
    // run.
    world.SetFixedStepCarry(r.fixedCarry);
    world.input.screenWidth = r.screenWidth;
    world.input.screenHeight = r.screenHeight;
    world.app.isDebugBuild = r.debugBuild;
    // Replays recorded before pads were read have no pad state: nothing was held.
    if (const std::string pad = r.Tag("pad"); !pad.empty() && !world.input.RestorePadState(pad))
        world.log.Warning("Replay: its pad state \"" + Printable(pad) +
                          "\" is not readable; the pad starts released");
}

// Call with consecutive frames starting at 0 and the same nextEvent, also starting at 0: events
// are matched by equality, so a skipped frame that has events would strand them and all later
// ones. The frame must be below frameTimes.size().
void PlayFrame(World& world, const Replay& r, std::size_t frame, std::size_t& nextEvent) {
    while (nextEvent < r.events.size() && r.frameOfEvent[nextEvent] == frame) {
        const InputEvent& e = r.events[nextEvent++];
        if (e.kind == InputEvent::Kind::FocusLost)
            world.SendApplicationPause(true);
        else if (e.kind == InputEvent::Kind::FocusGained)
            world.SendApplicationPause(false);
        else
            world.input.Apply(e);
    }
    world.Tick(r.frameTimes[frame]);
}

}  // namespace lr::platform
