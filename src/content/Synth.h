#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/SoundClip.h"

// Small building blocks for the game's synthesized sounds: oscillators, noise, filters and
// envelopes writing into a mono float buffer.
namespace lr::content::synth {

constexpr double kTau = 6.283185307179586;

enum class Wave { Sine, Triangle, Square, Saw, Pulse };

// One period of the wave at phase in [0, 1), amplitude 1; every wave is 0 at phase 0 so
// notes start without a click.
float Osc(Wave wave, double phase);
// sin(2π·phase), from a table.
float FastSin(double phase);

// Deterministic white noise in [-1, 1].
class Noise {
public:
    explicit Noise(std::uint32_t seed = 0x1234567u) : state(seed ? seed : 1u) {}
    float Next();

private:
    std::uint32_t state;
};

// RBJ biquad filters.
class Biquad {
public:
    static Biquad LowPass(double rate, double freq, double q = 0.707);
    static Biquad HighPass(double rate, double freq, double q = 0.707);
    static Biquad BandPass(double rate, double freq, double q = 1.0);
    // Moves the corner keeping the kind and q (sweeps).
    void Retune(double rate, double freq);
    float Process(float x);

private:
    enum class Kind { Low, High, Band };
    static Biquad Make(Kind kind, double rate, double freq, double q);
    void Set(double rate, double freq);
    Kind kind = Kind::Low;
    double q = 0.707;
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

struct Buffer {
    int rate;
    std::vector<float> data;
    Buffer(int sampleRate, double seconds);
    std::size_t Index(double t) const;
    double Seconds() const { return static_cast<double>(data.size()) / rate; }
};

// A pitched note: an attack, then exponential decay (decay 0: held), then a linear release
// that ends exactly at start + duration, so the note is silent outside its slot.
struct Note {
    double start = 0;
    double duration = 0.2;
    double freq = 440;
    double freqEnd = 0;  // > 0: glides exponentially to it over the note
    Wave wave = Wave::Sine;
    float amp = 0.5f;
    double attack = 0.005;
    double decay = 0;
    double release = 0.02;
    double vibratoHz = 0;
    double vibratoDepth = 0;  // fraction of the frequency
    float brightness = 0;     // > 0: adds the octave and twelfth, brighter timbre
};
void AddNote(Buffer& out, const Note& note);

// A struck bell or chime: inharmonic partials decaying at different rates.
void AddBell(Buffer& out, double start, double duration, double freq, float amp, double decay);

// Filtered noise burst: band-pass centre glides from f0 to f1, envelope attack then decay to 0
// at start + duration.
struct NoiseHit {
    double start = 0;
    double duration = 0.3;
    double f0 = 1000, f1 = 1000;
    double q = 1.0;
    float amp = 0.5f;
    double attack = 0.002;
    double decay = 0.1;    // time constant; the burst is also faded to 0 at its end
    bool lowPass = false;  // low-pass instead of band-pass
    std::uint32_t seed = 7;
};
void AddNoise(Buffer& out, const NoiseHit& hit);

// Scales to the given peak (no-op on silence).
void Normalize(Buffer& buffer, float peak);
// Short linear fades at both ends.
void TaperEdges(Buffer& buffer, double seconds);
platform::SoundClip ToClip(std::string name, Buffer&& buffer);

// Equal-tempered frequency of a MIDI note (69 = A4 = 440 Hz).
double Midi(double note);

}  // namespace lr::content::synth
