/*
 * Synthesizes the game's effects and songs by name and keeps each finished clip for sharing. The
 * constructor queues one job per sound in order of urgency; worker threads, timed slices in Pump,
 * or a caller of Get or Finish then take jobs from the front. A job is marked busy under the
 * mutex, rendered with the mutex released, and moved by Publish from the queue to the finished
 * clips, which wakes whoever waits. Effects are made in one step and songs in many, so a half-made
 * song can stay in the queue and be resumed.
 */
#include "content/SoundLibrary.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "content/Music.h"
#include "content/Synth.h"

namespace lr::content {

namespace {

using namespace synth;

constexpr int kRate = 44100;

// Fills in the common fields and leaves the rest at Note's defaults; callers adjust attack,
// release, glide or vibrato on the returned note before adding it.
Note Tone(double start, double duration, double freq, Wave wave, float amp, double decay = 0) {
    Note n;
    n.start = start, n.duration = duration, n.freq = freq, n.wave = wave, n.amp = amp, n.decay = decay;
    return n;
}

// A short melodic figure of chimes: MIDI notes at a fixed spacing.
void Arpeggio(Buffer& b, double start, double spacing, std::initializer_list<int> notes, float amp,
              double ring, Wave wave = Wave::Sine) {
    double t = start;
    for (int m : notes) {
        // The length is capped at what is left of the buffer. In "Coin Pick Up" the second note
        // starts at 0.07 of 0.4 seconds, which leaves 0.33, exactly its ring. A start must
        // therefore lie before the buffer's end.
        AddBell(b, t, std::min(ring, b.Seconds() - t), Midi(m), amp * 0.6f, ring * 0.35);
        Note n = Tone(t, std::min(ring, b.Seconds() - t), Midi(m), wave, amp * 0.35f, ring * 0.3);
        n.release = 0.05;
        AddNote(b, n);
        t += spacing;
    }
}

// Last stage of the one-shot sounds: sets the peak, then fades the first and last 2 ms so that
// they start and stop without a click. The looping sounds call Normalize alone, because a fade
// would be heard as a dip on every pass.
Buffer Finish(Buffer b, float peak = 0.85f) {
    Normalize(b, peak);
    TaperEdges(b, 0.002);
    return b;
}

// The engine: a looping, harmonic-rich hum. Every partial and the firing modulation complete
// whole cycles in the loop, and all start at phase 0, so the loop is seamless and begins and
// ends at zero; played from pitch 0 to 3 its fundamental runs up to 168 Hz.
Buffer CarEngine() {
    constexpr double loop = 0.5, f0 = 56.0, firing = 28.0;  // 28 and 14 cycles per loop
    Buffer b(kRate, loop);
    static constexpr float harmonics[] = {1.0f,  0.8f,  0.55f, 0.5f, 0.3f,  0.32f,
                                          0.16f, 0.18f, 0.08f, 0.1f, 0.05f, 0.06f};
    for (std::size_t i = 0; i < b.data.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double s = 0;
        // Harmonic h + 1 of 56 Hz makes 28 * (h + 1) cycles in the loop, a whole number for each
        // of the partials.
        for (std::size_t h = 0; h < std::size(harmonics); ++h)
            s += harmonics[h] * std::sin(kTau * f0 * static_cast<double>(h + 1) * t);
        const double am = 0.75 + 0.25 * std::sin(kTau * firing * t) + 0.08 * std::sin(kTau * 2 * firing * t);
        // The partials can add up to 4.1 at most, and tanh squeezes that below 1 while adding
        // overtones. It works sample by sample, so a sum that repeats with the loop still repeats
        // afterwards.
        b.data[i] = static_cast<float>(std::tanh(0.8 * s) * am);
    }
    Normalize(b, 0.8f);
    return b;
}

// The attack helicopter: rotor thumps at 12 per second under a two-tone alarm; whole cycles
// everywhere (24 thumps, 660 and 880 Hz for a second each), so it loops seamlessly.
Buffer Helicopter() {
    constexpr double loop = 2.0, blade = 1.0 / 12.0;
    Buffer b(kRate, loop);
    for (int k = 0; k < 24; ++k) {
        NoiseHit h;
        // Each hit lasts 0.9 of the blade interval, so the last one, starting at 23/12 = 1.917
        // seconds, ends at about 1.992, inside the loop. The seed changes with k to give each
        // thump its own noise.
        h.start = k * blade, h.duration = blade * 0.9, h.f0 = 320, h.f1 = 180, h.q = 0.9, h.amp = 1.0f;
        h.attack = 0.004, h.decay = 0.018, h.lowPass = true, h.seed = 100u + static_cast<std::uint32_t>(k);
        AddNoise(b, h);
        Note thump = Tone(k * blade, blade * 0.8, 70, Wave::Sine, 0.35f, 0.02);
        thump.freqEnd = 50, thump.attack = 0.003;
        AddNote(b, thump);
    }
    for (int half = 0; half < 2; ++half) {
        Note n = Tone(half * 1.0, 1.0, half == 0 ? 660 : 880, Wave::Triangle, 0.16f);
        n.attack = 0, n.release = 0;  // whole cycles: phase-continuous across the switch
        AddNote(b, n);
    }
    Normalize(b, 0.8f);
    return b;
}

// Filters one noise stream through two band-passes whose centre glides from f0 to fPeak in the
// first half and on to f1 in the second.
Buffer Whoosh(double len, double f0, double fPeak, double f1, float amp, std::uint32_t seed) {
    Buffer b(kRate, len);
    Noise noise(seed);
    Biquad bp = Biquad::BandPass(kRate, f0, 1.2);
    Biquad bp2 = Biquad::BandPass(kRate, f0 * 1.5, 1.5);
    for (std::size_t i = 0; i < b.data.size(); ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(b.data.size());
        // The glide is geometric, so equal times give equal pitch ratios. With 500, 2500 and 700,
        // the centre is about 1118 Hz at x = 0.25, 2500 at 0.5 and about 1323 at 0.75; both
        // branches give fPeak at the middle, so there is no jump.
        const double f =
            x < 0.5 ? f0 * std::pow(fPeak / f0, x * 2) : fPeak * std::pow(f1 / fPeak, (x - 0.5) * 2);
        // Retuned once every 32 samples, about 0.7 ms, which is fine enough for a glide and avoids
        // recomputing the coefficients for every sample.
        if ((i & 31) == 0) bp.Retune(kRate, f), bp2.Retune(kRate, f * 1.5);
        // The squared sine is 0 at the start, 1 in the middle and back near 0 at the end, so the
        // loudest moment coincides with the highest pitch.
        const double env = std::sin(3.14159265358979 * x) * std::sin(3.14159265358979 * x);
        const float n = noise.Next();
        b.data[i] = amp * static_cast<float>(env) * (bp.Process(n) + 0.5f * bp2.Process(n));
    }
    return Finish(std::move(b), 0.7f);
}

// Layers a falling noise burst, a low thud, ringing metal and a later, higher burst; Finish scales
// the mix, so the amplitudes here matter only relative to each other.
Buffer Crash() {
    Buffer b(kRate, 1.3);
    NoiseHit body;
    body.duration = 1.3, body.f0 = 5000, body.f1 = 400, body.q = 0.5, body.amp = 1.0f, body.decay = 0.25,
    body.lowPass = true;
    AddNoise(b, body);
    Note thud = Tone(0, 0.5, 90, Wave::Sine, 0.9f, 0.12);
    thud.freqEnd = 35, thud.attack = 0.001;
    AddNote(b, thud);
    // The frequencies are not multiples of one another (1187 / 523 is about 2.27), which makes
    // them ring like struck metal instead of a chord. Their starts are staggered by 10 ms.
    static constexpr double metal[] = {523, 1187, 1735, 2593, 3511};
    for (std::size_t i = 0; i < std::size(metal); ++i)
        AddNote(b, Tone(0.01 * static_cast<double>(i), 0.9, metal[i], Wave::Sine, 0.12f, 0.18));
    NoiseHit glass;
    glass.start = 0.08, glass.duration = 0.7, glass.f0 = 7000, glass.f1 = 5000, glass.q = 2, glass.amp = 0.5f,
    glass.decay = 0.12, glass.seed = 99;
    AddNoise(b, glass);
    return Finish(std::move(b), 0.9f);
}

Buffer ConeHit() {
    Buffer b(kRate, 0.3);
    Note n = Tone(0, 0.25, 260, Wave::Triangle, 0.8f, 0.05);
    n.freqEnd = 140, n.attack = 0.001;
    AddNote(b, n);
    NoiseHit h;
    h.duration = 0.12, h.f0 = 1400, h.f1 = 800, h.q = 1.5, h.amp = 0.8f, h.decay = 0.025;
    AddNoise(b, h);
    return Finish(std::move(b));
}

Buffer Boost() {
    Buffer b(kRate, 0.9);
    Note n = Tone(0, 0.85, 180, Wave::Saw, 0.35f);
    n.freqEnd = 900, n.attack = 0.03, n.release = 0.25, n.vibratoHz = 18, n.vibratoDepth = 0.02;
    AddNote(b, n);
    // Copied after the glide, envelope and vibrato are set, so both voices move together. 270 to
    // 1350 and 180 to 900 are both a factor of 5, which keeps the second voice 1.5 times above the
    // first throughout.
    Note n2 = n;
    n2.freq = 270, n2.freqEnd = 1350, n2.wave = Wave::Square, n2.amp = 0.12f;
    AddNote(b, n2);
    NoiseHit h;
    h.duration = 0.9, h.f0 = 600, h.f1 = 4000, h.q = 1.0, h.amp = 0.8f, h.attack = 0.05, h.decay = 0.5;
    AddNoise(b, h);
    return Finish(std::move(b), 0.8f);
}

Buffer RocketLaunch() {
    Buffer b(kRate, 1.4);
    NoiseHit ignition;
    ignition.duration = 0.15, ignition.f0 = 3000, ignition.f1 = 1500, ignition.amp = 1.0f,
    ignition.decay = 0.04;
    AddNoise(b, ignition);
    NoiseHit hiss;
    // Starting at 0.02 and lasting 1.38 seconds, the hiss runs exactly to the end of the 1.4
    // second buffer.
    hiss.start = 0.02, hiss.duration = 1.38, hiss.f0 = 800, hiss.f1 = 3500, hiss.q = 0.7, hiss.amp = 0.9f;
    hiss.attack = 0.05, hiss.decay = 0.6, hiss.seed = 3;
    AddNoise(b, hiss);
    NoiseHit rumble;
    rumble.duration = 1.2, rumble.f0 = 200, rumble.f1 = 120, rumble.amp = 1.2f, rumble.decay = 0.4,
    rumble.lowPass = true, rumble.seed = 5;
    AddNoise(b, rumble);
    return Finish(std::move(b), 0.8f);
}

Buffer Explosion() {
    Buffer b(kRate, 2.0);
    NoiseHit blast;
    blast.duration = 2.0, blast.f0 = 2500, blast.f1 = 150, blast.q = 0.6, blast.amp = 1.0f,
    blast.decay = 0.35, blast.lowPass = true, blast.seed = 11;
    AddNoise(b, blast);
    Note boom = Tone(0, 1.0, 70, Wave::Sine, 1.0f, 0.25);
    boom.freqEnd = 28, boom.attack = 0.002;
    AddNote(b, boom);
    NoiseHit crackle;
    crackle.start = 0.05, crackle.duration = 0.8, crackle.f0 = 4000, crackle.f1 = 1500, crackle.q = 1.0,
    crackle.amp = 0.35f, crackle.decay = 0.15, crackle.seed = 13;
    AddNoise(b, crackle);
    return Finish(std::move(b), 0.9f);
}

// Two short beeps at 0 and 0.1 seconds, then a higher, longer one from 0.22 to 0.52, just inside
// the 0.55 second buffer.
Buffer TargetLocked() {
    Buffer b(kRate, 0.55);
    for (int i = 0; i < 2; ++i) {
        Note n = Tone(i * 0.1, 0.07, 1320, Wave::Square, 0.3f);
        n.attack = 0.002, n.release = 0.01;
        AddNote(b, n);
    }
    Note lock = Tone(0.22, 0.3, 1760, Wave::Square, 0.3f);
    lock.attack = 0.002, lock.release = 0.06;
    AddNote(b, lock);
    return Finish(std::move(b), 0.7f);
}

Buffer Blips(std::initializer_list<std::pair<double, double>> notes, double len, Wave wave, double each) {
    Buffer b(kRate, len);
    for (auto [start, freq] : notes) {
        // A blip is cut at the buffer's end, so each start must be less than len. In "Cancel" the
        // second one runs from 0.08 to 0.21 of 0.22 seconds and is not cut.
        Note n = Tone(start, std::min(each, len - start), freq, wave, 0.4f, each * 0.6);
        n.attack = 0.002, n.release = 0.02, n.brightness = 0.3f;
        AddNote(b, n);
    }
    return Finish(std::move(b), 0.7f);
}

Buffer Alert() {
    Buffer b(kRate, 0.5);
    for (int i = 0; i < 3; ++i) {
        Note n = Tone(i * 0.15, 0.11, 880, Wave::Square, 0.3f);
        n.attack = 0.003, n.release = 0.02;
        AddNote(b, n);
        AddNote(b, Tone(i * 0.15, 0.11, 1108.7, Wave::Triangle, 0.2f));
    }
    return Finish(std::move(b), 0.7f);
}

Buffer SwitchCar() {
    Buffer b(kRate, 0.2);
    NoiseHit click;
    click.duration = 0.02, click.f0 = 4000, click.f1 = 3000, click.amp = 0.8f, click.decay = 0.005;
    AddNoise(b, click);
    Note n = Tone(0.01, 0.15, 500, Wave::Triangle, 0.5f, 0.05);
    n.freqEnd = 900;
    AddNote(b, n);
    return Finish(std::move(b), 0.7f);
}

Buffer ExpIncrease() {
    // A steady bright tone the experience tally loops and bends upwards every frame: 262
    // cycles and 6 vibrato periods in half a second, so it loops without a seam.
    Buffer b(kRate, 0.5);
    Note n = Tone(0, 0.5, 524, Wave::Triangle, 0.4f);
    n.attack = 0, n.release = 0, n.vibratoHz = 12, n.vibratoDepth = 0.01, n.brightness = 0.4f;
    AddNote(b, n);
    // Only normalized, since the fades in Finish would break the seamless loop.
    Normalize(b, 0.6f);
    return b;
}

Buffer Chimes(double len, double start, double spacing, std::initializer_list<int> notes, double ring,
              float peak = 0.8f) {
    Buffer b(kRate, len);
    Arpeggio(b, start, spacing, notes, 0.5f, ring);
    return Finish(std::move(b), peak);
}

Buffer CoinsMultiplied() {
    Buffer b(kRate, 1.0);
    // Three pairs, each a whole tone above the last: 83 and 88, 85 and 90, 87 and 92, starting at
    // 0, 0.18 and 0.36 seconds.
    for (int k = 0; k < 3; ++k) Arpeggio(b, k * 0.18, 0.06, {83 + 2 * k, 88 + 2 * k}, 0.5f, 0.4);
    Arpeggio(b, 0.6, 0.0, {95}, 0.6f, 0.4);
    return Finish(std::move(b));
}

// Plays the run one note after another, then holds the chord for the rest of the buffer. The run's
// length times spacing must stay below len: "Highscore" has 4 * 0.12 = 0.48 seconds of run,
// leaving 1.02 of its 1.5 for the chord.
Buffer Fanfare(double len, std::initializer_list<int> run, std::initializer_list<int> chord, double spacing,
               Wave wave) {
    Buffer b(kRate, len);
    double t = 0;
    for (int m : run) {
        // Each note lasts 1.6 spacings and so overlaps the next one, and the last of them rings
        // into the chord.
        Note n = Tone(t, spacing * 1.6, Midi(m), wave, 0.25f, 0.3);
        n.attack = 0.004, n.release = 0.03, n.brightness = 0.3f;
        AddNote(b, n);
        t += spacing;
    }
    for (int m : chord) {
        Note n = Tone(t, len - t, Midi(m), wave, 0.18f, (len - t) * 0.6);
        n.attack = 0.01, n.release = 0.2, n.vibratoHz = 5, n.vibratoDepth = 0.005, n.brightness = 0.3f;
        AddNote(b, n);
        AddBell(b, t, len - t, Midi(m + 12), 0.06f, 0.4);
    }
    return Finish(std::move(b));
}

Buffer RankUp() {
    Buffer b(kRate, 1.6);
    NoiseHit sweep;
    // The noise swells for 0.6 seconds, so it peaks about when the chord enters at 0.55; the chord
    // then lasts 1.05 seconds, to the end of the buffer.
    sweep.duration = 1.0, sweep.f0 = 300, sweep.f1 = 6000, sweep.q = 2, sweep.amp = 0.5f, sweep.attack = 0.6,
    sweep.decay = 0;
    AddNoise(b, sweep);
    for (int m : {60, 64, 67, 72, 76}) {
        Note n = Tone(0.55, 1.05, Midi(m), Wave::Saw, 0.08f, 0.6);
        n.attack = 0.02, n.release = 0.3, n.vibratoHz = 5, n.vibratoDepth = 0.004;
        AddNote(b, n);
        AddBell(b, 0.55, 1.05, Midi(m + 12), 0.1f, 0.5);
    }
    return Finish(std::move(b));
}

struct Entry {
    const char* name;
    Buffer (*make)();
};

// The effect catalogue, searched by exact name. An entry added here is queued by the constructor
// without further changes, after the urgent ones; the lambdas capture nothing, as they must to
// convert to plain function pointers.
const Entry kEffects[] = {
    {"Car Engine", CarEngine},
    {"Whoosh", [] { return Whoosh(0.5, 500, 2500, 700, 1.0f, 21); }},
    {"Crash", Crash},
    {"Cone Hit", ConeHit},
    {"Coin Pick Up",
     [] {
         return Chimes(0.4, 0, 0.07, {83, 88}, 0.33);
     }},
    {"Gem Pick Up",
     [] {
         return Chimes(0.75, 0, 0.06, {88, 92, 95, 100}, 0.55);
     }},
    {"Boost", Boost},
    {"Helicopter", Helicopter},
    {"Rocket Launch", RocketLaunch},
    {"Target Locked", TargetLocked},
    {"Explosion", Explosion},
    {"Highscore",
     [] {
         return Fanfare(1.5, {67, 72, 76, 79}, {72, 76, 79, 84}, 0.12, Wave::Square);
     }},
    {"Exp Increase", ExpIncrease},
    {"Level Up",
     [] {
         return Fanfare(1.0, {72, 76, 79, 84, 88}, {84, 88, 91}, 0.07, Wave::Triangle);
     }},
    {"Level Up 100",
     [] {
         return Fanfare(1.9, {60, 64, 67, 72, 76, 79, 84}, {72, 76, 79, 84, 88}, 0.08, Wave::Square);
     }},
    {"Coin Pick Up Short", [] { return Chimes(0.15, 0, 0.0, {88}, 0.14); }},
    {"Coins Multiplied", CoinsMultiplied},
    {"Confirm",
     [] {
         return Blips({{0.0, 659.3}, {0.07, 987.8}}, 0.2, Wave::Triangle, 0.12);
     }},
    {"Cancel",
     [] {
         return Blips({{0.0, 659.3}, {0.08, 440.0}}, 0.22, Wave::Triangle, 0.13);
     }},
    {"Switch Car", SwitchCar},
    {"Upgrade Bought",
     [] {
         return Chimes(0.6, 0, 0.05, {72, 76, 79, 84}, 0.4);
     }},
    {"Alert", Alert},
    {"Mission Complete",
     [] {
         return Fanfare(1.3, {67, 71, 74}, {79, 83, 86}, 0.1, Wave::Triangle);
     }},
    {"Whoosh Move 2", [] { return Whoosh(0.4, 700, 3500, 1200, 1.0f, 31); }},
    {"Whoosh Move", [] { return Whoosh(0.7, 300, 1800, 500, 1.0f, 41); }},
    {"Rank Up", RankUp},
    {"Mission Reward",
     [] {
         return Chimes(0.35, 0, 0.05, {91, 96}, 0.28);
     }},
};

// The order sounds are made in: what the menu and the first seconds of a run play, then the
// rest of the effects in catalogue order, then the songs (the run's first).
constexpr const char* kUrgent[] = {"Car Engine", "Confirm",        "Cancel",    "Whoosh",      "Coin Pick Up",
                                   "Cone Hit",   "Crash",          "Boost",     "Gem Pick Up", "Alert",
                                   "Switch Car", "Upgrade Bought", "Helicopter"};
constexpr const char* kSongOrder[] = {"Game Theme", "Menu Theme", "Garage Theme", "Game Theme 2"};

}  // namespace

// A sound still to be made. It lives in the queue until Publish destroys it, and whoever sets busy
// under the mutex is the only one to step it until that claim ends.
struct SoundLibrary::Job {
    std::string name;
    const Entry* effect = nullptr;
    // Kept between steps, so a song put down half made continues where it stopped, even on another
    // thread.
    std::unique_ptr<SongRenderer> song;
    bool busy = false;  // a worker, or Get on some thread, is making it now
    bool done = false;
    platform::SoundClip clip;

    // One step; true when the clip is complete.
    bool StepOnce() {
        if (effect) {
            clip = ToClip(effect->name, effect->make());
            return done = true;
        }
        // Created on the first step, so songs that are merely waiting hold no renderer.
        if (!song) song = std::make_unique<SongRenderer>(name);
        if (song->Step()) {
            clip = song->Take();
            song.reset();
            done = true;
        }
        return done;
    }
};

SoundLibrary::Mode SoundLibrary::DefaultMode() {
#ifdef LR_NO_THREADS
    return Mode::Slices;
#else
    return Mode::Threads;
#endif
}

SoundLibrary::SoundLibrary(Mode mode) : runMode(mode) {
#ifdef LR_NO_THREADS
    // A build without threads could not start workers, so the request falls back to slices and
    // Pump still makes progress.
    if (runMode == Mode::Threads) runMode = Mode::Slices;
#endif
    auto add = [this](std::string_view name) {
        // The first mention of a name fixes its place: "Car Engine" is queued by the urgent list
        // and skipped when the catalogue is walked.
        if (Find(name)) return;
        auto job = std::make_unique<Job>();
        job->name = std::string(name);
        // A name that matches no effect keeps a null effect pointer, which makes StepOnce treat it
        // as a song.
        for (const Entry& e : kEffects)
            if (name == e.name) job->effect = &e;
        queue.push_back(std::move(job));
    };
    for (const char* name : kUrgent) add(name);
    for (const Entry& e : kEffects) add(e.name);
    for (const char* name : kSongOrder) add(name);
    for (const auto& name : SongNames()) add(name);
}

SoundLibrary::~SoundLibrary() {
#ifndef LR_NO_THREADS
    {
        // Set under the mutex, so that a worker cannot check the flag, miss the notification and
        // then sleep forever while join waits for it.
        std::lock_guard lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    for (auto& w : workers) w.join();
#endif
}

SoundLibrary::Job* SoundLibrary::Find(std::string_view name) {
    for (auto& job : queue)
        if (job->name == name) return job.get();
    return nullptr;
}

// Expects the mutex to be held. Null means either an empty queue or one whose jobs are all busy;
// callers that care check the queue as well.
SoundLibrary::Job* SoundLibrary::Next() {
    for (auto& job : queue)
        if (!job->busy) return job.get();
    return nullptr;
}

// Expects the mutex to be held. Erasing the queue entry destroys the job, so the clip is moved out
// first and the caller must not touch the job afterwards.
void SoundLibrary::Publish(Job& job) {
    made.emplace(job.name, std::make_shared<const platform::SoundClip>(std::move(job.clip)));
    std::erase_if(queue, [&](const std::unique_ptr<Job>& j) { return j.get() == &job; });
    changed.notify_all();
}

// Takes a job that nobody has claimed, with the lock held, and returns with it held again. Busy is
// never cleared because Publish destroys the job; a song already begun is completed from its
// current step.
void SoundLibrary::RunToEnd(std::unique_lock<std::mutex>& lock, Job& job) {
    job.busy = true;
    lock.unlock();
    while (!job.StepOnce()) {
    }
    lock.lock();
    Publish(job);
}

// Neither renders nor waits for a render: null comes back both for a sound that is not made yet
// and for an unknown name.
std::shared_ptr<const platform::SoundClip> SoundLibrary::Ready(std::string_view name) {
    std::lock_guard lock(mutex);
    auto it = made.find(name);
    return it == made.end() ? nullptr : it->second;
}

void SoundLibrary::Hurry(std::string_view name) {
    std::lock_guard lock(mutex);
    // Remembered once for WaitForHurried, even when the job is already being made.
    if (!made.contains(name) && std::find(hurried.begin(), hurried.end(), name) == hurried.end())
        hurried.emplace_back(name);
    auto it = std::find_if(queue.begin(), queue.end(), [&](const auto& j) { return j->name == name; });
    if (it == queue.end() || it == queue.begin()) return;
    // Moves the job to the front and keeps the order of the others: A B C D becomes C A B D when C
    // is hurried. Of several hurried sounds, the latest goes first.
    std::rotate(queue.begin(), it, it + 1);
}

void SoundLibrary::Pump(double budgetSeconds) {
    switch (runMode) {
        case Mode::Threads: {
#ifndef LR_NO_THREADS
            std::lock_guard lock(mutex);
            // Workers are started once. After they have emptied the queue they exit, but their
            // entries stay in the list, so later calls do nothing.
            if (!workers.empty() || queue.empty()) return;
            const unsigned cores = std::thread::hardware_concurrency();
            // One core is left to the game and three workers are the limit: 8 cores give 3 and 2
            // give 1. An unknown count, reported as 0, also gives 1.
            const unsigned count = std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 3u);
            for (unsigned i = 0; i < count; ++i) workers.emplace_back([this] { Work(); });
#endif
            return;
        }
        case Mode::Slices: {
            const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(budgetSeconds);
            // At least one step is made even with a budget of 0, and the clock is read only
            // between steps, so a whole effect can run past the budget.
            while (Step() && std::chrono::steady_clock::now() < end) {
            }
            return;
        }
        case Mode::Manual:
            return;
    }
}

// Makes one step of the first free job. The result says whether a free job remains, so false can
// also mean that the rest are busy on other threads.
bool SoundLibrary::Step() {
    std::unique_lock lock(mutex);
    Job* job = Next();
    if (!job) return false;
    job->busy = true;
    lock.unlock();
    const bool finished = job->StepOnce();
    lock.lock();
    // Cleared before Publish, which would leave the pointer dangling; an unfinished song becomes
    // free for the next step.
    job->busy = false;
    if (finished) Publish(*job);
    return Next() != nullptr;
}

void SoundLibrary::Finish() {
    std::unique_lock lock(mutex);
    while (!queue.empty()) {
        // Takes part in the work and sleeps only when every remaining job is busy elsewhere.
        if (Job* job = Next())
            RunToEnd(lock, *job);
        else
            changed.wait(lock);
    }
}

std::shared_ptr<const platform::SoundClip> SoundLibrary::Get(std::string_view name) {
    std::unique_lock lock(mutex);
    while (true) {
        // Looked up anew on each pass, because a wake-up may concern another sound and the job
        // seen before the wait may be destroyed by now.
        if (auto it = made.find(name); it != made.end()) return it->second;
        Job* job = Find(name);
        if (!job) return nullptr;
        // An unclaimed sound is rendered on the calling thread, which blocks for all of it; one in
        // progress is waited for.
        if (!job->busy)
            RunToEnd(lock, *job);
        else
            changed.wait(lock);
    }
}

void SoundLibrary::WaitForHurried() {
    std::vector<std::string> names;
    {
        std::lock_guard lock(mutex);
        if (hurried.empty()) return;
        // The list is taken over under the mutex, which must be released before Get locks it
        // again. Names hurried from now on are left for the next call.
        names.swap(hurried);
    }
    for (const auto& name : names) Get(name);
}

// A sound being rendered stays in the queue until it is published, so it still counts as not done.
bool SoundLibrary::Done() const {
    std::lock_guard lock(mutex);
    return queue.empty();
}

#ifndef LR_NO_THREADS
void SoundLibrary::Work() {
    std::unique_lock lock(mutex);
    while (!stopping) {
        Job* job = Next();
        if (!job) {
            // Nothing is queued after construction, so an empty queue ends the worker for good;
            // otherwise the remaining jobs are busy and it waits for a change.
            if (queue.empty()) return;
            changed.wait(lock);
            continue;
        }
        job->busy = true;
        lock.unlock();
        bool finished = false;
        // Step by step, so a program that ends early does not wait for a whole song.
        while (!finished && !stopping) finished = job->StepOnce();
        lock.lock();
        job->busy = false;
        if (finished) Publish(*job);
        // Wakes waiters even when nothing was published, since a job dropped on stopping is free
        // again.
        changed.notify_all();
    }
}
#endif

std::shared_ptr<SoundLibrary> SharedSoundLibrary() {
    // Built on first use and only once, even if several threads call at the same moment.
    static const auto library = std::make_shared<SoundLibrary>();
    return library;
}

// Renders anew on every call, on the calling thread and without the shared library;
// SynthesizedClip returns the cached clip instead.
platform::SoundClip RenderSynthesized(std::string_view name) {
    for (const Entry& e : kEffects)
        if (name == e.name) return ToClip(e.name, e.make());
    return RenderSong(name);
}

std::shared_ptr<const platform::SoundClip> SynthesizedClip(std::string_view name) {
    return SharedSoundLibrary()->Get(name);
}

std::vector<std::string> SynthesizedNames() {
    std::vector<std::string> names;
    for (const Entry& e : kEffects) names.emplace_back(e.name);
    for (auto& s : SongNames()) names.push_back(std::move(s));
    return names;
}

std::vector<std::string> SynthesizedSongNames() {
    return SongNames();
}

}  // namespace lr::content
