/*
 * Renders sounds by adding notes, bells and noise bursts into a mono Buffer. AddNote draws its
 * waveform from Osc, which shares one sine table with FastSin; AddBell is a stack of AddNote
 * calls, and AddNoise runs Noise through a Biquad. The Add functions sum into what the buffer
 * already holds, so they may overlap and come in any order. Normalize and TaperEdges rescale what
 * is there at the time, so they belong after the mixing, and ToClip comes last because it takes
 * the samples away.
 */
#include "content/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace lr::content::synth {

namespace {

// Sines come from a table: synthesis at start-up spends most of its time in them.
constexpr int kTableSize = 4096;
const std::array<float, kTableSize + 1>& SineTable() {
    // Built on first use; the language makes this initialisation safe when several worker threads
    // arrive at once.
    static const auto table = [] {
        // The extra last entry repeats the start of the period, so interpolating from entry 4095
        // has a neighbour to read.
        std::array<float, kTableSize + 1> t{};
        for (int i = 0; i <= kTableSize; ++i)
            t[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(kTau * i / kTableSize));
        return t;
    }();
    return table;
}

}  // namespace

float FastSin(double phase) {
    // Whole turns are dropped, so callers may pass multiples of a phase: 1.25 becomes 0.25, table
    // position 1024, which gives 1.
    phase -= std::floor(phase);
    const double x = phase * kTableSize;
    const auto i = static_cast<std::size_t>(x);
    const float frac = static_cast<float>(x - static_cast<double>(i));
    const auto& t = SineTable();
    return t[i] + (t[i + 1] - t[i]) * frac;
}

float Osc(Wave wave, double phase) {
    phase -= std::floor(phase);
    switch (wave) {
        case Wave::Sine:
            return FastSin(phase);
        case Wave::Triangle:
            // Rises to 1 at 0.25, falls through 0 at 0.5 to -1 at 0.75, then climbs back to 0.
            return static_cast<float>(phase < 0.25   ? 4 * phase
                                      : phase < 0.75 ? 2 - 4 * phase
                                                     : 4 * phase - 4);
        case Wave::Square:
            return phase < 0.5 ? (phase == 0 ? 0.0f : 1.0f) : -1.0f;
        case Wave::Saw:
            return static_cast<float>(phase < 0.5 ? 2 * phase : 2 * phase - 2);
        case Wave::Pulse:
            // High for a quarter of the period and at -0.333 for the rest, which averages out near
            // zero: 0.25 - 0.75 * 0.333.
            return phase == 0 ? 0.0f : (phase < 0.25 ? 1.0f : -0.333f);
    }
    return 0;
}

float Noise::Next() {
    // A xorshift step maps zero to zero, which is why the constructor replaces a seed of 0 by 1.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
}

Biquad Biquad::Make(Kind kind, double rate, double freq, double q) {
    Biquad b;
    // Set reads kind and q, so both must be stored before it runs.
    b.kind = kind;
    b.q = q;
    b.Set(rate, freq);
    return b;
}
Biquad Biquad::LowPass(double rate, double freq, double q) {
    return Make(Kind::Low, rate, freq, q);
}
Biquad Biquad::HighPass(double rate, double freq, double q) {
    return Make(Kind::High, rate, freq, q);
}
Biquad Biquad::BandPass(double rate, double freq, double q) {
    return Make(Kind::Band, rate, freq, q);
}

void Biquad::Retune(double rate, double freq) {
    // The coefficients change but the past samples in x1 to y2 stay, so a sweep goes on without
    // restarting the filter.
    Set(rate, freq);
}

void Biquad::Set(double rate, double freq) {
    // Keeps the corner below half the sample rate, where the formulas stop making sense: at 44100
    // the upper limit is 19845.
    freq = std::clamp(freq, 10.0, rate * 0.45);
    const double w = kTau * freq / rate;
    const double cw = std::cos(w), alpha = std::sin(w) / (2 * q);
    const double a0 = 1 + alpha;
    double n0 = 0, n1 = 0, n2 = 0;
    switch (kind) {
        case Kind::Low:
            n0 = (1 - cw) / 2, n1 = 1 - cw, n2 = (1 - cw) / 2;
            break;
        case Kind::High:
            n0 = (1 + cw) / 2, n1 = -(1 + cw), n2 = (1 + cw) / 2;
            break;
        case Kind::Band:
            n0 = alpha, n1 = 0, n2 = -alpha;
            break;
    }
    // Dividing by a0 here spares Process that division. The low-pass then has a gain of 1 at 0 Hz,
    // the high-pass at half the sample rate and the band-pass at its centre.
    b0 = n0 / a0, b1 = n1 / a0, b2 = n2 / a0;
    a1 = -2 * cw / a0, a2 = (1 - alpha) / a0;
}

float Biquad::Process(float x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    // Older values move first: writing x1 before x2 would lose the previous sample.
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return static_cast<float>(y);
}

Buffer::Buffer(int sampleRate, double seconds)
    : rate(sampleRate), data(static_cast<std::size_t>(std::llround(seconds * sampleRate)), 0.0f) {}

// The result may equal data.size(): it is a bound for a loop, not necessarily a sample that can be
// read.
std::size_t Buffer::Index(double t) const {
    return static_cast<std::size_t>(
        std::clamp(std::llround(t * rate), 0LL, static_cast<long long>(data.size())));
}

namespace {

// Attack, optional exponential decay, release reaching 0 at the end of the span.
double Envelope(double t, double duration, double attack, double decay, double release) {
    // The three parts multiply. With a duration of 0.3 and a release of 0.05, t = 0.275 leaves a
    // tail of 0.025 and halves the level.
    if (t < 0 || t >= duration) return 0;
    double e = attack > 0 && t < attack ? t / attack : 1.0;
    if (decay > 0 && t > attack) e *= std::exp(-(t - attack) / decay);
    const double tail = duration - t;
    if (release > 0 && tail < release) e *= tail / release;
    return e;
}

}  // namespace

void AddNote(Buffer& out, const Note& n) {
    // Both ends are clamped to the buffer. The release counts back from the clamped end, so a note
    // cut off by the end of the buffer still fades out.
    const std::size_t begin = out.Index(n.start), end = out.Index(n.start + n.duration);
    if (end <= begin) return;
    double phase = 0, f = n.freq, vibPhase = 0;
    const double rate = out.rate;
    // A constant factor per sample replaces a call to exp in the loop; multiplied duration * rate
    // times it turns freq into freqEnd. Both frequencies must be positive for the logarithm.
    const double glide = n.freqEnd > 0 ? std::exp(std::log(n.freqEnd / n.freq) / (n.duration * rate)) : 1.0;
    const double decayStep = n.decay > 0 ? std::exp(-1.0 / (n.decay * rate)) : 1.0;
    const auto attackEnd = static_cast<std::size_t>(n.attack * rate);
    const auto releaseLen = static_cast<std::size_t>(n.release * rate);
    const std::size_t count = end - begin;
    double decayed = 1;
    for (std::size_t k = 0; k < count; ++k) {
        // With an attack shorter than one sample attackEnd is 0, the first branch is not taken and
        // nothing is divided by zero.
        double env = k < attackEnd ? static_cast<double>(k) / static_cast<double>(attackEnd) : 1.0;
        if (k >= attackEnd) decayed *= decayStep;
        env *= decayed;
        const std::size_t tail = count - k;
        if (tail < releaseLen) env *= static_cast<double>(tail) / static_cast<double>(releaseLen);
        // Vibrato bends a copy, so its swings do not build up in the gliding frequency f.
        double fi = f;
        if (n.vibratoHz > 0) {
            fi *= 1 + n.vibratoDepth * FastSin(vibPhase);
            vibPhase += n.vibratoHz / rate;
        }
        float v = Osc(n.wave, phase);
        if (n.brightness > 0) v += n.brightness * (0.5f * FastSin(2 * phase) + 0.25f * FastSin(3 * phase));
        out.data[begin + k] += n.amp * static_cast<float>(env) * v;
        phase += fi / rate;
        if (phase >= 1) phase -= 1;
        f *= glide;
    }
}

void AddBell(Buffer& out, double start, double duration, double freq, float amp, double decay) {
    // Pairs of frequency ratio and strength. The strengths add up to 2.37, so a bell can peak well
    // above amp until the buffer is normalized.
    static constexpr double partials[][2] = {{1.0, 1.0}, {2.0, 0.6}, {2.76, 0.4}, {5.40, 0.25}, {8.93, 0.12}};
    for (const auto& p : partials) {
        Note n;
        n.start = start;
        n.duration = duration;
        n.freq = freq * p[0];
        n.amp = amp * static_cast<float>(p[1]);
        n.attack = 0.002;
        // Higher partials die sooner: with a decay of 1 s the one at 5.40 has a time constant of
        // about 0.19 s.
        n.decay = decay / p[0];
        n.release = std::min(0.03, duration * 0.3);
        AddNote(out, n);
    }
}

void AddNoise(Buffer& out, const NoiseHit& h) {
    const std::size_t begin = out.Index(h.start), end = out.Index(h.start + h.duration);
    Noise noise(h.seed);
    Biquad f = h.lowPass ? Biquad::LowPass(out.rate, h.f0, h.q) : Biquad::BandPass(out.rate, h.f0, h.q);
    // The sweep is even in pitch, not in hertz: from 1000 to 4000 it passes 2000 halfway. f0 and
    // f1 must be positive.
    const double ratio = std::log(h.f1 / h.f0);
    for (std::size_t i = begin; i < end; ++i) {
        const double t = static_cast<double>(i - begin) / out.rate;
        // Retuning costs a sine, a cosine and an exponential, so it happens once in 32 samples,
        // and not at all when f0 equals f1.
        if (((i - begin) & 31) == 0 && ratio != 0)
            f.Retune(out.rate, h.f0 * std::exp(ratio * t / h.duration));
        const double env = Envelope(t, h.duration, h.attack, h.decay, std::min(0.05, h.duration * 0.3));
        out.data[i] += h.amp * static_cast<float>(env) * f.Process(noise.Next());
    }
}

void Normalize(Buffer& buffer, float peak) {
    float m = 0;
    for (float s : buffer.data) m = std::max(m, std::abs(s));
    if (m <= 0) return;
    const float k = peak / m;
    for (float& s : buffer.data) s *= k;
}

void TaperEdges(Buffer& buffer, double seconds) {
    // At most half the buffer each, so the two fades cannot overlap; an empty buffer gives 0 and
    // skips the loop with its division.
    const std::size_t n = std::min(buffer.data.size() / 2, static_cast<std::size_t>(seconds * buffer.rate));
    for (std::size_t i = 0; i < n; ++i) {
        const float k = static_cast<float>(i) / static_cast<float>(n);
        buffer.data[i] *= k;
        buffer.data[buffer.data.size() - 1 - i] *= k;
    }
}

platform::SoundClip ToClip(std::string name, Buffer&& buffer) {
    platform::SoundClip clip;
    clip.name = std::move(name);
    clip.sampleRate = buffer.rate;
    clip.channels = 1;
    clip.samples = std::move(buffer.data);
    return clip;
}

double Midi(double note) {
    // Twelve notes double the frequency, so 81 gives 880. Fractions work too: 69.5 is a quarter
    // tone above A4.
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

}  // namespace lr::content::synth
