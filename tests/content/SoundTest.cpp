/*
 * Checks the synthesized sounds as plain sample data and the library that makes them in the
 * background. The first tests fetch clips by name and measure level, length, silent ends, loop
 * seams and the engine's pitch. The later ones drive a SoundLibrary in its different modes: a
 * manual one moves on through Step, and Ready shows what exists so far, which lets the tests see
 * the order of the work. The last test compares the two halves of each song.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/DataLoader.h"
#include "content/SoundLibrary.h"

using lr::content::SynthesizedClip;
using lr::content::SynthesizedNames;
using lr::content::SynthesizedSongNames;

namespace {

float Peak(const lr::platform::SoundClip& c) {
    float m = 0;
    for (float s : c.samples) m = std::max(m, std::abs(s));
    return m;
}

// An empty clip divides 0 by 1 and gives 0, where dividing by its size would give NaN.
double Rms(const lr::platform::SoundClip& c) {
    double sum = 0;
    for (float s : c.samples) sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(std::max<std::size_t>(1, c.samples.size())));
}

bool IsSong(const std::string& name) {
    const auto songs = SynthesizedSongNames();
    return std::find(songs.begin(), songs.end(), name) != songs.end();
}

TEST(SoundLibrary, KnowsEverySoundTheGamePlaysByItsExactName) {
    // Every name the catalogue must hold, plus the four songs.
    std::vector<std::string> required = lr::content::RequiredSoundNames();
    required.insert(required.end(), {"Menu Theme", "Game Theme", "Game Theme 2", "Garage Theme"});
    const auto names = SynthesizedNames();
    for (const std::string& n : required) {
        SCOPED_TRACE(n);
        EXPECT_NE(std::find(names.begin(), names.end(), n), names.end());
        const auto clip = SynthesizedClip(n);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name, n);
    }
}

TEST(SoundLibrary, UnknownNamesGiveNothingAndKnownOnesAreCached) {
    for (const char* n : {"", "car engine", "Car Engine ", "Nope"})
        EXPECT_EQ(SynthesizedClip(n), nullptr) << n;
    // Compares the returned pointers, not the samples: both calls must hand out the same clip.
    EXPECT_EQ(SynthesizedClip("Confirm"), SynthesizedClip("Confirm"));
}

TEST(SoundLibrary, EverySoundIsAudibleFiniteAndUnclippedWithASaneLength) {
    for (const auto& name : SynthesizedNames()) {
        SCOPED_TRACE(name);
        const auto clip = SynthesizedClip(name);
        ASSERT_NE(clip, nullptr);
        ASSERT_TRUE(clip->channels == 1 || clip->channels == 2);
        ASSERT_GE(clip->sampleRate, 22050);
        // Samples of the channels are interleaved, so a stereo clip with an odd count would end in
        // half a frame.
        EXPECT_EQ(clip->samples.size() % static_cast<std::size_t>(clip->channels), 0u);
        // Peak would miss a NaN, because std::max(m, NaN) finds the comparison false and keeps m;
        // finiteness needs its own check.
        EXPECT_TRUE(std::all_of(clip->samples.begin(), clip->samples.end(),
                                [](float s) { return std::isfinite(s); }));
        EXPECT_LE(Peak(*clip), 0.99f) << "clips would clip";
        EXPECT_GT(Peak(*clip), 0.3f) << "too quiet";
        // A single click can satisfy the peak check. One sample of 0.9 in 22050 otherwise silent
        // ones has an RMS of about 0.006 and fails here.
        EXPECT_GT(Rms(*clip), 0.02) << "mostly silence";
        if (IsSong(name)) {
            EXPECT_GE(clip->length(), 60.0);
            EXPECT_LE(clip->length(), 120.0);
        } else {
            EXPECT_GE(clip->length(), 0.1);
            EXPECT_LE(clip->length(), 3.0);
        }
    }
}

// The sounds the catalogue loops.
bool Loops(const std::string& name) {
    // This list is kept by hand, not read from the game data. A new looping sound must be added
    // here, or it is held to the silent-end rule and its seam goes unchecked.
    return IsSong(name) || name == "Car Engine" || name == "Helicopter" || name == "Exp Increase";
}

TEST(SoundLibrary, EverySoundStartsAndEndsAtSilenceSoItDoesNotClick) {
    for (const auto& name : SynthesizedNames()) {
        SCOPED_TRACE(name);
        const auto clip = SynthesizedClip(name);
        ASSERT_NE(clip, nullptr);
        const auto& s = clip->samples;
        ASSERT_GT(s.size(), 100u);
        EXPECT_LT(std::abs(s.front()), 0.02f);
        // A loop ends one step before its own start; its seam is checked below.
        if (!Loops(name)) {
            EXPECT_LT(std::abs(s.back()), 0.02f);
        }
    }
}

TEST(SoundLibrary, LoopingSoundsJoinSmoothlyAtTheirSeam) {
    // The jump from the last sample to the first must be no bigger than the clip's ordinary
    // sample-to-sample steps, or a loop ticks once per turn.
    for (const auto& name : SynthesizedNames()) {
        if (!Loops(name)) continue;
        SCOPED_TRACE(name);
        const auto clip = SynthesizedClip(name);
        ASSERT_NE(clip, nullptr);
        const auto& s = clip->samples;
        float maxStep = 0;
        for (std::size_t i = 1; i < s.size(); ++i) maxStep = std::max(maxStep, std::abs(s[i] - s[i - 1]));
        // The 1.01 allows one per cent of slack over the largest inner step. The fixed bound of
        // 0.1 below still holds for a noisy clip, whose own steps may be large.
        EXPECT_LE(std::abs(s.front() - s.back()), maxStep * 1.01f);
        EXPECT_LT(std::abs(s.front() - s.back()), 0.1f);
    }
}

TEST(SoundLibrary, TheEngineNoteIsAPeriodicLowHum) {
    // Its loop holds whole periods of a low fundamental, so pitch 0 to 3 keeps it a hum of
    // up to a few hundred hertz; the autocorrelation finds that period.
    const auto clip = SynthesizedClip("Car Engine");
    ASSERT_NE(clip, nullptr);
    const auto& s = clip->samples;
    const int rate = clip->sampleRate;
    int bestLag = 0;
    double best = -1;
    // Lags cover fundamentals from 200 Hz down to 30 Hz: at a rate of 44100 that is 220 to 1470
    // samples.
    for (int lag = rate / 200; lag <= rate / 30; ++lag) {
        double c = 0;
        // Every fourth product is enough to rank the lags and saves time. The sums are not divided
        // by their count, so a longer lag has fewer products, which favours the period itself over
        // its multiples.
        for (std::size_t i = 0; i + static_cast<std::size_t>(lag) < s.size(); i += 4)
            c += static_cast<double>(s[i]) * s[i + static_cast<std::size_t>(lag)];
        if (c > best) best = c, bestLag = lag;
    }
    // A lag is one period in samples: 882 at a rate of 44100 would mean 50 Hz.
    const double fundamental = static_cast<double>(rate) / bestLag;
    EXPECT_GT(fundamental, 30.0);
    EXPECT_LT(fundamental, 80.0);
    // At 50 Hz a loop of 1.001 s holds 50.05 periods and passes, while one of 1.006 s holds 50.3
    // and would break the wave at the seam.
    const double periods = clip->length() * fundamental;
    EXPECT_NEAR(periods, std::round(periods), 0.1) << "whole periods in the loop";
}

using lr::content::SoundLibrary;

TEST(SoundLibrary, MakesTheEngineFirstAndWhatIsHurriedNextInSmallSteps) {
    SoundLibrary library(SoundLibrary::Mode::Manual);
    library.Pump(1.0);
    EXPECT_EQ(library.Ready("Car Engine"), nullptr) << "a manual library makes nothing by itself";
    // One step must make the whole engine clip, unlike a song, which takes many.
    ASSERT_TRUE(library.Step());
    EXPECT_NE(library.Ready("Car Engine"), nullptr);
    EXPECT_EQ(library.Ready("Confirm"), nullptr);

    library.Hurry("Menu Theme");
    int steps = 0;
    while (!library.Ready("Menu Theme")) {
        ASSERT_TRUE(library.Step());
        ++steps;
    }
    EXPECT_GT(steps, 8) << "a song is made a bar or a chunk at a time";
    EXPECT_EQ(library.Ready("Confirm"), nullptr) << "the hurried song went before the waiting effects";
    // A single step suffices for this effect, which shows that it was next in line once the
    // hurried song was complete.
    library.Step();
    EXPECT_NE(library.Ready("Confirm"), nullptr);
    EXPECT_FALSE(library.Done());
}

TEST(SoundLibrary, EveryModeMakesTheSameSounds) {
    // Threads, slices between frames (builds without threads) and waiting on the caller all
    // end with every clip, identical to a fresh render.
    for (const auto mode :
         {SoundLibrary::Mode::Threads, SoundLibrary::Mode::Slices, SoundLibrary::Mode::Manual}) {
        SCOPED_TRACE(static_cast<int>(mode));
        SoundLibrary library(mode);
        const auto song = library.Get("Garage Theme");  // made on the caller or waited for
        ASSERT_NE(song, nullptr);
        // Each mode gets there by its own means: Pump makes nothing in a manual library, so that
        // one is stepped as well.
        while (!library.Done()) {
            library.Pump();
            if (mode == SoundLibrary::Mode::Manual) library.Step();
        }
        for (const auto& name : SynthesizedNames()) EXPECT_NE(library.Ready(name), nullptr) << name;
        // The same pointer is expected, so making the other sounds must not replace a clip already
        // handed out.
        EXPECT_EQ(library.Ready("Garage Theme"), song);
        EXPECT_EQ(library.Get("Nope"), nullptr);
        // Samples are compared exactly, so rendering must be deterministic: a random seed or
        // shared state that varied between runs would fail here.
        for (const char* name : {"Explosion", "Game Theme 2"})
            EXPECT_EQ(library.Ready(name)->samples, lr::content::RenderSynthesized(name).samples) << name;
    }
}

TEST(SoundLibrary, AProgramThatEndsWhileSoundsAreBeingMadeDoesNotWaitForThem) {
    // The workers stop between steps; this must simply return.
    SoundLibrary library(SoundLibrary::Mode::Threads);
    // There is nothing to expect afterwards: the library is destroyed at the closing brace, and
    // the test fails by hanging or crashing there.
    library.Pump();
}

TEST(SoundLibrary, SongsHoldAMinuteOfMusicWhoseHalvesDiffer) {
    for (const auto& name : SynthesizedSongNames()) {
        SCOPED_TRACE(name);
        const auto clip = SynthesizedClip(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_GE(clip->length(), 60.0);
        const std::size_t half = clip->samples.size() / 2;
        double diff = 0, energy = 0;
        for (std::size_t i = 0; i < half; ++i) {
            const double d = clip->samples[i] - clip->samples[i + half];
            diff += d * d;
            energy += static_cast<double>(clip->samples[i]) * clip->samples[i];
        }
        // Identical halves give a diff of 0, and a mere change of level counts for little: a
        // second half at 0.7 of the first gives 0.09 of the energy and fails, one at 0.6 gives
        // 0.16 and passes.
        EXPECT_GT(diff, 0.1 * energy) << "the second half is not the first again";
    }
}

}  // namespace
