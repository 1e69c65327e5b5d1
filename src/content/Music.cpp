#include "content/Music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

#include "content/Synth.h"

namespace lr::content {

namespace {

using synth::Wave;

constexpr int kSongRate = 22050;  // plenty for the phone speakers; keeps synthesis short
// 32 bars: a minute or more at these tempos, in two halves that differ (drums lift, the pads
// gain an arpeggio, the second half's tune has its own phrases), so a run does not hear the
// same 30 seconds over and over.
constexpr int kBars = 32;
constexpr int kStepsPerBar = 16;
constexpr int kPhrases = kBars / 4;
// Samples filtered or scaled per step of the renderer.
constexpr std::size_t kChunk = 1 << 15;

enum class Groove { FourOnFloor, Backbeat, HalfTime };

struct Style {
    const char* name;
    double bpm;
    int root;  // MIDI note of the key's tonic, around the lead's register
    bool minor;
    std::array<int, 4> chords;  // scale degrees (0-based) of the bar chords, repeated
    Wave lead;
    Wave bass;
    Groove groove;
    bool arpeggio;  // sixteenth-note chord arpeggio instead of held pads
    std::uint32_t seed;
};

constexpr std::array<Style, 4> kStyles{{
    {"Menu Theme", 100, 69, false, {0, 5, 3, 4}, Wave::Triangle, Wave::Sine, Groove::HalfTime, false, 11},
    {"Game Theme", 126, 69, true, {0, 5, 2, 6}, Wave::Square, Wave::Saw, Groove::FourOnFloor, true, 23},
    {"Game Theme 2", 120, 67, true, {0, 3, 4, 0}, Wave::Saw, Wave::Square, Groove::Backbeat, true, 37},
    {"Garage Theme", 108, 65, false, {0, 3, 0, 4}, Wave::Pulse, Wave::Triangle, Groove::Backbeat, false, 53},
}};

int ScaleNote(const Style& s, int degree) {
    static constexpr int major[] = {0, 2, 4, 5, 7, 9, 11};
    static constexpr int minor[] = {0, 2, 3, 5, 7, 8, 10};
    const int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
    const int idx = degree - octave * 7;
    return s.root + 12 * octave + (s.minor ? minor[idx] : major[idx]);
}

}  // namespace

class Sequencer {
public:
    Sequencer(const Style& s)
        : style(s),
          step(60.0 / s.bpm / 4.0),
          length(step * kStepsPerBar * kBars),
          out(kSongRate, length),
          rng(s.seed) {
        DrawTune();
    }

    // One bounded piece of the song: a bar of the backing, a phrase of the tune, or a chunk of
    // the final filtering and levelling. True once the song is complete.
    bool Step() {
        switch (stage) {
            case Stage::Backing:
                Drums(next);
                Bass(next);
                Harmony(next);
                if (++next == kBars) stage = Stage::Tune, next = 0;
                return false;
            case Stage::Tune:
                Phrase(next);
                if (++next == kPhrases) stage = Stage::Tone, next = 0;
                return false;
            case Stage::Tone: {
                // The naive oscillators' highest partials only add fizz on small speakers.
                const std::size_t end = std::min(out.data.size(), cursor + kChunk);
                for (std::size_t i = cursor; i < end; ++i) {
                    out.data[i] = tone.Process(out.data[i]);
                    peak = std::max(peak, std::abs(out.data[i]));
                }
                cursor = end;
                if (cursor == out.data.size()) stage = Stage::Level, cursor = 0;
                return false;
            }
            case Stage::Level: {
                const float k = peak > 0 ? 0.8f / peak : 1.0f;
                const std::size_t end = std::min(out.data.size(), cursor + kChunk);
                for (std::size_t i = cursor; i < end; ++i) out.data[i] *= k;
                cursor = end;
                if (cursor < out.data.size()) return false;
                synth::TaperEdges(out, 0.002);
                stage = Stage::Done;
                return true;
            }
            case Stage::Done:
                return true;
        }
        return true;
    }
    platform::SoundClip Take() { return synth::ToClip(style.name, std::move(out)); }

private:
    enum class Stage { Backing, Tune, Tone, Level, Done };

    double At(int bar, int s) const { return (bar * kStepsPerBar + s) * step; }
    // Keeps every note inside the loop so the song wraps in silence.
    double Fit(double start, double duration) const { return std::min(duration, length - start - 1e-4); }
    // The second half plays the progression from its middle, so it is a section of its own.
    int Chord(int bar) const {
        return style.chords[static_cast<std::size_t>((bar + (Lift(bar) ? 2 : 0)) % 4)];
    }

    void Kick(double t) {
        synth::Note n;
        n.start = t, n.duration = Fit(t, 0.22), n.freq = 150, n.freqEnd = 42, n.amp = 0.9f;
        n.attack = 0.001, n.decay = 0.09, n.release = 0.03;
        synth::AddNote(out, n);
    }
    void Snare(double t, float amp) {
        synth::NoiseHit h;
        h.start = t, h.duration = Fit(t, 0.18), h.f0 = 2200, h.f1 = 1500, h.q = 0.8, h.amp = amp * 1.4f,
        h.decay = 0.05;
        h.seed = static_cast<std::uint32_t>(rng());
        synth::AddNoise(out, h);
        synth::Note body;
        body.start = t, body.duration = Fit(t, 0.1), body.freq = 200, body.freqEnd = 150,
        body.amp = amp * 0.4f;
        body.decay = 0.03, body.release = 0.02, body.attack = 0.001;
        synth::AddNote(out, body);
    }
    void Hat(double t, float amp, double len) {
        synth::NoiseHit h;
        h.start = t, h.duration = Fit(t, len), h.f0 = 9000, h.f1 = 8000, h.q = 0.9, h.amp = amp,
        h.decay = len / 3;
        h.attack = 0.001;
        h.seed = static_cast<std::uint32_t>(rng());
        synth::AddNoise(out, h);
    }

    // The second half of the song lifts: busier hats and kicks.
    static bool Lift(int bar) { return bar >= kBars / 2; }

    void Drums(int bar) {
        const bool fill = bar % 4 == 3;
        const bool lift = Lift(bar);
        for (int s = 0; s < kStepsPerBar; ++s) {
            const double t = At(bar, s);
            switch (style.groove) {
                case Groove::FourOnFloor:
                    if (s % 4 == 0) Kick(t);
                    if (s == 4 || s == 12) Snare(t, 0.5f);
                    if (s % 2 == 0) Hat(t, s % 4 == 2 ? 0.35f : 0.18f, s % 4 == 2 ? 0.09 : 0.04);
                    if (lift && s % 2 == 1) Hat(t, 0.08f, 0.03);
                    break;
                case Groove::Backbeat:
                    if (s == 0 || s == 6 || s == 8 || (s == 10 && bar % 2 == 1) || (lift && s == 14)) Kick(t);
                    if (s == 4 || s == 12) Snare(t, 0.5f);
                    if (s % 2 == 0)
                        Hat(t, lift && s % 4 == 2 ? 0.3f : 0.2f, lift && s % 4 == 2 ? 0.08 : 0.04);
                    break;
                case Groove::HalfTime:
                    if (s == 0 || s == 10) Kick(t);
                    if (s == 8) Snare(t, 0.4f);
                    if (s % 4 == 2 || (lift && s % 4 == 0)) Hat(t, 0.15f, 0.05);
                    break;
            }
            if (fill && s >= 13) Snare(t, 0.25f + 0.08f * static_cast<float>(s - 13));
        }
    }

    void Bass(int bar) {
        const int root = ScaleNote(style, Chord(bar)) - 24;
        for (int s = 0; s < kStepsPerBar; s += 2) {
            if (style.groove == Groove::HalfTime && s % 4 != 0) continue;
            const bool up = style.arpeggio && s % 4 == 2;
            synth::Note n;
            n.start = At(bar, s);
            n.duration = Fit(n.start, step * (style.groove == Groove::HalfTime ? 3.9 : 1.95));
            n.freq = synth::Midi(root + (up ? 12 : 0));
            n.wave = style.bass, n.amp = style.bass == Wave::Sine ? 0.55f : 0.28f;
            n.attack = 0.004, n.decay = 0.25, n.release = 0.03;
            synth::AddNote(out, n);
        }
    }

    void Harmony(int bar) {
        const int d = Chord(bar);
        const int notes[3] = {ScaleNote(style, d) - 12, ScaleNote(style, d + 2) - 12,
                              ScaleNote(style, d + 4) - 12};
        // Pad songs gain a soft arpeggio in their second half.
        if (style.arpeggio || Lift(bar)) {
            for (int s = 0; s < kStepsPerBar; ++s) {
                synth::Note n;
                n.start = At(bar, s);
                n.duration = Fit(n.start, step * 0.9);
                n.freq = synth::Midi(notes[s % 3] + (s % 6 >= 3 ? 12 : 0));
                n.wave = Wave::Triangle, n.amp = style.arpeggio ? 0.09f : 0.045f, n.attack = 0.002,
                n.decay = 0.08, n.release = 0.02;
                synth::AddNote(out, n);
            }
        }
        if (!style.arpeggio) {
            for (int v = 0; v < 3; ++v) {
                synth::Note n;
                n.start = At(bar, 0);
                n.duration = Fit(n.start, step * kStepsPerBar * 0.97);
                n.freq = synth::Midi(notes[v]);
                n.wave = Wave::Triangle, n.amp = 0.07f, n.attack = 0.25, n.release = 0.3;
                synth::AddNote(out, n);
            }
        }
    }

    // A four-bar phrase drawn once and repeated in the form A A' B A, so the tune is
    // recognisable: the variation only redraws the last bar, B is drawn from its own seed.
    struct Event {
        int stepInPhrase;
        int steps;
        int degree;
    };
    std::vector<Event> Draw(std::uint32_t seed, int chordOffset) {
        std::mt19937 r(seed);
        std::vector<Event> ev;
        int degree = 7;
        for (int s = 0; s < 4 * kStepsPerBar;) {
            const int bar = s / kStepsPerBar;
            const bool strong = s % 4 == 0;
            const bool rest = !strong && r() % 4 == 0;
            static constexpr int lengths[] = {2, 2, 4, 2, 6, 4};
            int len = lengths[r() % 6];
            if (s % kStepsPerBar + len > kStepsPerBar) len = kStepsPerBar - s % kStepsPerBar;
            if (!rest) {
                const int chord = style.chords[static_cast<std::size_t>((bar + chordOffset) % 4)];
                if (strong) {
                    // a chord tone near the last note
                    const int tones[3] = {chord, chord + 2, chord + 4};
                    int best = tones[0] + 7;
                    for (int oct = 0; oct <= 14; oct += 7)
                        for (int t : tones)
                            if (std::abs(t + oct - degree) < std::abs(best - degree)) best = t + oct;
                    degree = best;
                } else {
                    degree += static_cast<int>(r() % 5) - 2;
                }
                degree = std::clamp(degree, 2, 13);
                ev.push_back({s, len, degree});
            }
            s += len;
        }
        return ev;
    }

    // The tune in the form A A' B A, then, over the shifted progression, C C' D C: the first
    // half recognisable, the second its own section. A' and C' redraw only their last bar.
    void DrawTune() {
        auto variant = [this](const std::vector<Event>& base, std::uint32_t seed, int offset) {
            auto v = Draw(seed, offset);
            std::erase_if(v, [](const Event& e) { return e.stepInPhrase < 3 * kStepsPerBar; });
            for (const Event& e : base)
                if (e.stepInPhrase < 3 * kStepsPerBar) v.push_back(e);
            return v;
        };
        a = Draw(style.seed * 7 + 1, 0);
        a2 = variant(a, style.seed * 7 + 2, 0);
        b = Draw(style.seed * 7 + 3, 0);
        c = Draw(style.seed * 7 + 4, 2);
        c2 = variant(c, style.seed * 7 + 5, 2);
        d = Draw(style.seed * 7 + 6, 2);
    }

    void Phrase(int p) {
        const std::vector<Event>* form[kPhrases] = {&a, &a2, &b, &a, &c, &c2, &d, &c};
        for (const Event& e : *form[p]) {
            synth::Note n;
            n.start = At(p * 4, e.stepInPhrase);
            n.duration = Fit(n.start, step * e.steps * 0.9);
            n.freq = synth::Midi(ScaleNote(style, e.degree) - 12);
            n.wave = style.lead;
            n.amp = style.lead == Wave::Triangle ? 0.3f : 0.14f;
            n.attack = 0.01, n.decay = 0.6, n.release = 0.04;
            n.vibratoHz = 5.5, n.vibratoDepth = 0.004;
            n.brightness = style.lead == Wave::Triangle ? 0.3f : 0.0f;
            synth::AddNote(out, n);
        }
    }

    const Style& style;
    double step;
    double length;
    synth::Buffer out;
    std::mt19937 rng;
    std::vector<Event> a, a2, b, c, c2, d;
    synth::Biquad tone = synth::Biquad::LowPass(kSongRate, 6500, 0.6);
    Stage stage = Stage::Backing;
    int next = 0;
    std::size_t cursor = 0;
    float peak = 0;
};

std::vector<std::string> SongNames() {
    std::vector<std::string> names;
    for (const Style& s : kStyles) names.emplace_back(s.name);
    return names;
}

SongRenderer::SongRenderer(std::string_view name) {
    for (const Style& s : kStyles)
        if (name == s.name) sequencer = std::make_unique<Sequencer>(s);
}
SongRenderer::~SongRenderer() = default;
SongRenderer::SongRenderer(SongRenderer&&) noexcept = default;

bool SongRenderer::Step() {
    return !sequencer || sequencer->Step();
}

platform::SoundClip SongRenderer::Take() {
    if (!sequencer) return {};
    while (!sequencer->Step()) {
    }
    return sequencer->Take();
}

platform::SoundClip RenderSong(std::string_view name) {
    return SongRenderer(name).Take();
}

}  // namespace lr::content
