/*
 * Turns a played run into a compact byte string and back, and plays it again frame by frame.
 * ReplayRecorder snapshots the world in Begin, ties input events to frame times as frames close,
 * and hands over a Replay from Finish. Encode writes it as a small header plus a zlib-packed body;
 * Decode reads the same fields in the same order and rejects data that fails its checks. For
 * playback, RestoreStart puts the snapshot back once, then PlayFrame runs for each frame in
 * ascending order.
 */
#include "platform/replay/Replay.h"

#include <fmt/format.h>
#include <zlib.h>

#include <cmath>
#include <cstring>

#include "platform/core/World.h"

namespace lr::platform {

namespace {

constexpr char kMagic[4] = {'L', 'R', 'R', 'P'};
constexpr std::size_t kHeaderSize = 4 + 2 + 4 + 4;
// A run of an hour at 240 frames per second stays far below this; anything larger is not ours.
constexpr std::uint32_t kMaxBody = 64u << 20;

class Writer {
public:
    std::string bytes;
    void U8(std::uint8_t v) { bytes.push_back(static_cast<char>(v)); }
    // Seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes the
    // bytes AC 02.
    void Var(std::uint64_t v) {
        while (v >= 0x80) {
            U8(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        U8(static_cast<std::uint8_t>(v));
    }
    // Folds the sign into the lowest bit so small negatives stay short too: 0, -1, 1, -2 become 0,
    // 1, 2, 3.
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
    std::uint64_t Var() {
        std::uint64_t v = 0;
        // Ten bytes cover 64 bits; if the tenth still asks for more, the data is bad. A read past
        // the end returns 0, which has no top bit and so ends the loop.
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
        // Bounding the count by the bytes left stops a damaged number from driving a huge reserve.
        // Dividing, rather than multiplying n by minSize, cannot overflow.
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

float MicrosecondFrameTime(double seconds) {
    // The negated comparison sends NaN to 0 as well.
    if (!(seconds > 0)) return 0.0f;
    // Decode rebuilds frame times with this same division, and Encode's short form depends on the
    // two agreeing exactly. For example, 0.0166667 s rounds to 16667 microseconds and comes back
    // as 0.016667.
    return static_cast<float>(std::llround(seconds * 1e6)) / 1e6f;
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
    // Summed in double so that thousands of small float steps do not lose precision as the total
    // grows.
    double s = 0;
    for (float dt : frameTimes) s += dt;
    return s;
}

std::string Replay::Encode() const {
    // The body carries no field names, so Decode must mirror this order exactly, and a change in
    // layout calls for a new kFormatVersion.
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
        // The short form is used only if it rebuilds the identical float, because a slightly
        // different frame time could make playback drift from the run. Zero and negative times are
        // stored raw.
        if (us >= 0 && MicrosecondFrameTime(static_cast<double>(us) / 1e6) == dt && dt > 0) {
            const std::int64_t d = us - previous;
            // The final shift leaves bit 0 clear, keeping the value 1 free as the raw-float
            // marker. Going from 16666 to 16667 microseconds gives d = 1, folded to 2, written as
            // 4.
            w.Var(((static_cast<std::uint64_t>(d) << 1) ^ static_cast<std::uint64_t>(d >> 63)) << 1);
            previous = us;
        } else {
            // A raw time leaves previous unchanged, and Decode does the same, so the next
            // difference still lines up.
            w.Var(1);
            w.F32(dt);
        }
    }
    w.Var(events.size());
    std::uint32_t lastFrame = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const InputEvent& e = events[i];
        // Stored as the gap from the event before, so frameOfEvent must never decrease, or the
        // unsigned subtraction wraps. Events on frames 10, 10 and 13 are written as 10, 0, 3.
        w.Var(frameOfEvent[i] - lastFrame);
        lastFrame = frameOfEvent[i];
        w.U8(static_cast<std::uint8_t>(e.kind));
        w.SVar(e.id);
        w.F32(e.position.x);
        w.F32(e.position.y);
    }

    const std::string& body = w.bytes;
    // compressBound gives zlib's worst-case output size, so compress2 has room even for data that
    // does not shrink; packedSize then holds the length really written.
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

std::optional<Replay> Replay::Decode(const std::string& bytes, std::string& error) {
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, 4) != 0) {
        error = "not a Lane Rush replay";
        return std::nullopt;
    }
    Reader header(bytes);
    for (int i = 0; i < 4; ++i) header.U8();
    const std::uint16_t version = static_cast<std::uint16_t>(header.U8() | (header.U8() << 8));
    if (version != kFormatVersion) {
        error = fmt::format("replay format {} is not known to this build (it reads format {})", version,
                            kFormatVersion);
        return std::nullopt;
    }
    const std::uint32_t bodySize = header.U32();
    const std::uint32_t crc = header.U32();
    // Checked before the allocation below, since the size comes straight from the input.
    if (bodySize > kMaxBody) {
        error = "the replay is damaged (impossible size)";
        return std::nullopt;
    }
    std::string body(bodySize, '\0');
    uLongf unpacked = bodySize;
    const int z = uncompress(reinterpret_cast<Bytef*>(body.data()), &unpacked,
                             reinterpret_cast<const Bytef*>(bytes.data() + kHeaderSize),
                             static_cast<uLong>(bytes.size() - kHeaderSize));
    // zlib's status, the exact length and the checksum of the unpacked body must all agree before
    // any field is parsed.
    if (z != Z_OK || unpacked != bodySize || Crc(body) != crc) {
        error = "the replay is damaged (its data does not check out)";
        return std::nullopt;
    }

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
    r.screenWidth = static_cast<int>(in.SVar());
    r.screenHeight = static_cast<int>(in.SVar());
    r.debugBuild = in.U8() != 0;
    // The smallest entry is an empty key's length byte, the type marker and one value byte.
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
    const std::size_t frames = in.Count(1);
    r.frameTimes.reserve(frames);
    std::int64_t previous = 0;
    for (std::size_t i = 0; i < frames && in.ok; ++i) {
        const std::uint64_t v = in.Var();
        // Exactly 1 announces a raw float, even values carry a difference, and other odd values
        // are never written by Encode.
        if (v == 1) {
            r.frameTimes.push_back(in.F32());
        } else if ((v & 1) == 0) {
            const std::uint64_t z2 = v >> 1;
            previous += static_cast<std::int64_t>(z2 >> 1) ^ -static_cast<std::int64_t>(z2 & 1);
            r.frameTimes.push_back(static_cast<float>(previous) / 1e6f);
        } else {
            in.ok = false;
        }
    }
    // Eleven bytes at least: one each for the frame gap, kind and id, and eight for the two
    // floats.
    const std::size_t eventCount = in.Count(11);
    r.events.reserve(eventCount);
    r.frameOfEvent.reserve(eventCount);
    std::uint64_t frame = 0;
    for (std::size_t i = 0; i < eventCount && in.ok; ++i) {
        frame += in.Var();
        InputEvent e;
        const std::uint8_t kind = in.U8();
        // An event must belong to a recorded frame, or PlayFrame would never reach it. The counter
        // is 64-bit so that a gap too big for 32 bits fails this test instead of being cut down to
        // a plausible number.
        if (kind > static_cast<std::uint8_t>(InputEvent::Kind::PadStick) || frame >= frames) in.ok = false;
        e.kind = static_cast<InputEvent::Kind>(kind);
        e.id = static_cast<int>(in.SVar());
        e.position.x = in.F32();
        e.position.y = in.F32();
        r.events.push_back(e);
        r.frameOfEvent.push_back(static_cast<std::uint32_t>(frame));
    }
    // Leftover bytes mean the body does not match this layout, so they are as fatal as a short
    // read.
    bool sane = in.ok && in.left() == 0;
    for (float dt : r.frameTimes)
        if (!std::isfinite(dt) || dt < 0) sane = false;
    if (!sane) {
        error = "the replay is damaged (its contents do not add up)";
        return std::nullopt;
    }
    return r;
}

// Captures what RestoreStart later puts back, so a new piece of starting state belongs in both.
// The profile is captured as well, but RestoreStart does not apply it.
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
    // Room for 18000 frames, five minutes at 60 per second, before the list has to grow.
    current.frameTimes.reserve(60 * 300);
    pending.clear();
    // The input now holds a raw pointer to pending, so the recorder must stay at its address until
    // Stop.
    world.input.recording = &pending;
    active = true;
}

void ReplayRecorder::CloseFrame(World& world) {
    // Taken before the push, so it is the index of the frame being closed, and the pending events
    // get tied to that frame's time.
    const auto frame = static_cast<std::uint32_t>(current.frameTimes.size());
    current.frameTimes.push_back(world.time.realDeltaTime);
    if (world.input.screenWidth != lastWidth || world.input.screenHeight != lastHeight) {
        lastWidth = world.input.screenWidth;
        lastHeight = world.input.screenHeight;
        // A resize borrows the event's fields: width in id, height in position.x.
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

Replay ReplayRecorder::Finish(World& world) {
    // Events gathered since the last AfterInput are kept by closing one more frame, which must
    // happen before Stop clears pending.
    if (active) CloseFrame(world);
    Stop(world);
    return std::move(current);
}

void ReplayRecorder::Stop(World& world) {
    // Detaches only its own list, so a recording started by another recorder carries on.
    if (world.input.recording == &pending) world.input.recording = nullptr;
    pending.clear();
    active = false;
}

// Has to run before the first PlayFrame, so the generator, clocks and fixed-step remainder
// continue from where recording began.
void RestoreStart(World& world, const Replay& r) {
    world.random.SetState(r.randomState);
    world.time.time = r.time;
    world.time.unscaledTime = r.unscaledTime;
    world.time.realtimeSinceStartup = r.realtimeSinceStartup;
    world.time.fixedTime = r.fixedTime;
    world.time.frameCount = r.frameCount;
    world.time.timeScale = r.timeScale;
    world.SetFixedStepCarry(r.fixedCarry);
    world.input.screenWidth = r.screenWidth;
    world.input.screenHeight = r.screenHeight;
    world.app.isDebugBuild = r.debugBuild;
    // Replays recorded before pads were read have no pad state: nothing was held.
    if (const std::string pad = r.Tag("pad"); !pad.empty() && !world.input.RestorePadState(pad))
        world.log.Warning("Replay: its pad state \"" + pad + "\" is not readable; the pad starts released");
}

// nextEvent is the caller's cursor: start it at 0 and play frames in order without gaps, since an
// event whose frame was skipped never matches and blocks those behind it. frame must be below the
// number of frame times.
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
    // Events are applied first so that this tick already sees them.
    world.Tick(r.frameTimes[frame]);
}

}  // namespace lr::platform
