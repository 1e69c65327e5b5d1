#include "content/Music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

#include "content/Synth.h"

namespace lr::content {

namespace {

using synth::Wave;

constexpr int kSongRate = 22050;  // plenty for the phone speakers; keeps start-up short
constexpr int kBars = 16;
constexpr int kStepsPerBar = 16;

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

class Sequencer {
public:
    Sequencer(const Style& s)
        : style(s),
          step(60.0 / s.bpm / 4.0),
          length(step * kStepsPerBar * kBars),
          out(kSongRate, length),
          rng(s.seed) {}

    platform::SoundClip Render() {
        for (int bar = 0; bar < kBars; ++bar) {
            Drums(bar);
            Bass(bar);
            Harmony(bar);
        }
        Melody();
        // The naive oscillators' highest partials only add fizz on small speakers.
        auto tone = synth::Biquad::LowPass(kSongRate, 6500, 0.6);
        for (float& x : out.data) x = tone.Process(x);
        synth::Normalize(out, 0.8f);
        synth::TaperEdges(out, 0.002);
        return synth::ToClip(style.name, std::move(out));
    }

private:
    double At(int bar, int s) const { return (bar * kStepsPerBar + s) * step; }
    // Keeps every note inside the loop so the song wraps in silence.
    double Fit(double start, double duration) const { return std::min(duration, length - start - 1e-4); }
    int Chord(int bar) const { return style.chords[static_cast<std::size_t>(bar % 4)]; }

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

    void Drums(int bar) {
        const bool fill = bar % 4 == 3;
        for (int s = 0; s < kStepsPerBar; ++s) {
            const double t = At(bar, s);
            switch (style.groove) {
                case Groove::FourOnFloor:
                    if (s % 4 == 0) Kick(t);
                    if (s == 4 || s == 12) Snare(t, 0.5f);
                    if (s % 2 == 0) Hat(t, s % 4 == 2 ? 0.35f : 0.18f, s % 4 == 2 ? 0.09 : 0.04);
                    break;
                case Groove::Backbeat:
                    if (s == 0 || s == 6 || s == 8 || (s == 10 && bar % 2 == 1)) Kick(t);
                    if (s == 4 || s == 12) Snare(t, 0.5f);
                    if (s % 2 == 0) Hat(t, 0.2f, 0.04);
                    break;
                case Groove::HalfTime:
                    if (s == 0 || s == 10) Kick(t);
                    if (s == 8) Snare(t, 0.4f);
                    if (s % 4 == 2) Hat(t, 0.15f, 0.05);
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
        if (style.arpeggio) {
            for (int s = 0; s < kStepsPerBar; ++s) {
                synth::Note n;
                n.start = At(bar, s);
                n.duration = Fit(n.start, step * 0.9);
                n.freq = synth::Midi(notes[s % 3] + (s % 6 >= 3 ? 12 : 0));
                n.wave = Wave::Triangle, n.amp = 0.09f, n.attack = 0.002, n.decay = 0.08, n.release = 0.02;
                synth::AddNote(out, n);
            }
        } else {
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
    std::vector<Event> Phrase(std::uint32_t seed, int chordOffset) {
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

    void Melody() {
        const auto a = Phrase(style.seed * 7 + 1, 0);
        auto a2 = Phrase(style.seed * 7 + 2, 0);
        std::erase_if(a2, [](const Event& e) { return e.stepInPhrase < 3 * kStepsPerBar; });
        for (const Event& e : a)
            if (e.stepInPhrase < 3 * kStepsPerBar) a2.push_back(e);
        const auto b = Phrase(style.seed * 7 + 3, 0);
        const std::vector<Event>* form[4] = {&a, &a2, &b, &a};
        for (int p = 0; p < 4; ++p) {
            for (const Event& e : *form[p]) {
                synth::Note n;
                n.start = At(p * 4, e.stepInPhrase);
                n.duration = Fit(n.start, step * e.steps * 0.9);
                n.freq = synth::Midi(ScaleNote(style, e.degree) - 12 + (p == 2 ? 0 : 0));
                n.wave = style.lead;
                n.amp = style.lead == Wave::Triangle ? 0.3f : 0.14f;
                n.attack = 0.01, n.decay = 0.6, n.release = 0.04;
                n.vibratoHz = 5.5, n.vibratoDepth = 0.004;
                n.brightness = style.lead == Wave::Triangle ? 0.3f : 0.0f;
                synth::AddNote(out, n);
            }
        }
    }

    const Style& style;
    double step;
    double length;
    synth::Buffer out;
    std::mt19937 rng;
};

}  // namespace

std::vector<std::string> SongNames() {
    std::vector<std::string> names;
    for (const Style& s : kStyles) names.emplace_back(s.name);
    return names;
}

platform::SoundClip RenderSong(std::string_view name) {
    for (const Style& s : kStyles)
        if (name == s.name) return Sequencer(s).Render();
    return {};
}

}  // namespace lr::content
