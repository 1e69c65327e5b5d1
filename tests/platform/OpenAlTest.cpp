// Built only where the OpenAL mixer is.
#if defined(LR_HAVE_OPENAL)

#include <AL/al.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/audio/AudioListener.h"
#include "platform/audio/SoundSource.h"
#include "platform/backends/openal/OpenAlMixer.h"
#include "platform/core/SceneObject.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"
#include "support/WaveFile.h"

using namespace lr::platform;
using lr::test::ReadWav;
using lr::test::TestWorld;

namespace {

std::shared_ptr<const SoundClip> Tone(double seconds, double freq = 440) {
    auto c = std::make_shared<SoundClip>();
    c->name = "tone";
    c->sampleRate = 22050;
    c->samples.resize(static_cast<std::size_t>(seconds * c->sampleRate));
    for (std::size_t i = 0; i < c->samples.size(); ++i)
        c->samples[i] =
            0.5f * static_cast<float>(std::sin(6.283185307 * freq * static_cast<double>(i) / c->sampleRate));
    return c;
}

ALint State(unsigned id) {
    ALint s = 0;
    alGetSourcei(id, AL_SOURCE_STATE, &s);
    return s;
}
// A stopped source whose buffer was detached reads as initial.
bool Stopped(unsigned id) {
    return State(id) == AL_STOPPED || State(id) == AL_INITIAL;
}
float Float(unsigned id, ALenum what) {
    ALfloat v = -1;
    alGetSourcef(id, what, &v);
    return v;
}
ALint Int(unsigned id, ALenum what) {
    ALint v = -1;
    alGetSourcei(id, what, &v);
    return v;
}

// Each test runs in its own process (one per test case), so the driver chosen here is the one
// OpenAL initialises with.
struct OpenAlFixture : ::testing::Test {
    std::unique_ptr<TestWorld> w;
    OpenAlMixer* mixer = nullptr;
    SoundSource* source = nullptr;

    // False (and the test skipped) when an earlier test of this process opened OpenAL with
    // other drivers: OpenAL reads the driver list once per process. ctest runs each test alone.
    bool Open(const char* drivers, const std::string& out = {}, int outputChannels = 2) {
        static std::string firstDrivers;
        if (firstDrivers.empty()) firstDrivers = drivers;
        if (firstDrivers != drivers) {
            return false;
        }
        ::setenv("ALSOFT_DRIVERS", drivers, 1);
        w = std::make_unique<TestWorld>();
        mixer =
            static_cast<OpenAlMixer*>(&(*w)->AddSystem(CreateOpenAlMixer((*w)->log, out, outputChannels)));
        source = &(*w)->CreateObject("Speaker").Add<SoundSource>();
        source->clip = Tone(2.0);
        return true;
    }
};

using OpenAlMixerMapping = OpenAlFixture;

TEST_F(OpenAlMixerMapping, PlayStopVolumeMuteAndLoopReachTheSource) {
    if (!Open("null")) GTEST_SKIP() << "OpenAL was opened with other drivers in this process";
    ASSERT_TRUE(mixer->hasOutput()) << "OpenAL's null driver should open";
    source->volume = 0.6f;
    source->loop = true;
    source->Play();
    const unsigned id = mixer->MainSourceOf(*source);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(State(id), AL_PLAYING);
    EXPECT_NE(Int(id, AL_BUFFER), 0);
    EXPECT_FLOAT_EQ(Float(id, AL_GAIN), 0.6f);
    EXPECT_EQ(Int(id, AL_LOOPING), AL_TRUE);

    source->mute = true;
    w->Frames(1);
    EXPECT_FLOAT_EQ(Float(id, AL_GAIN), 0.0f);
    EXPECT_EQ(State(id), AL_PLAYING) << "muted sources keep playing";
    source->mute = false;
    source->volume = 0.3f;
    source->loop = false;
    w->Frames(1);
    EXPECT_FLOAT_EQ(Float(id, AL_GAIN), 0.3f);
    EXPECT_EQ(Int(id, AL_LOOPING), AL_FALSE);

    source->Stop();
    EXPECT_EQ(State(id), AL_STOPPED);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(OpenAlMixerMapping, PitchIsClampedAndZeroPausesWithoutAnError) {
    if (!Open("null")) GTEST_SKIP() << "OpenAL was opened with other drivers in this process";
    ASSERT_TRUE(mixer->hasOutput());
    source->loop = true;
    source->Play();
    const unsigned id = mixer->MainSourceOf(*source);
    struct Case {
        float pitch;
        ALint state;
        float alPitch;  // < 0: not checked
    };
    for (const Case& c : {Case{1.5f, AL_PLAYING, 1.5f}, Case{0.0f, AL_PAUSED, -1}, Case{-2.0f, AL_PAUSED, -1},
                          Case{0.8f, AL_PLAYING, 0.8f}, Case{1000.0f, AL_PLAYING, 255.0f}}) {
        SCOPED_TRACE(c.pitch);
        source->pitch = c.pitch;
        w->Frames(1);
        EXPECT_EQ(State(id), c.state);
        if (c.alPitch > 0) {
            EXPECT_FLOAT_EQ(Float(id, AL_PITCH), c.alPitch);
        }
        EXPECT_EQ(alGetError(), AL_NO_ERROR);
    }
}

TEST_F(OpenAlMixerMapping, OneShotsTakePoolSourcesAndLeaveTheMainVoiceAlone) {
    if (!Open("null")) GTEST_SKIP() << "OpenAL was opened with other drivers in this process";
    ASSERT_TRUE(mixer->hasOutput());
    source->volume = 0.8f;
    source->Play();
    const unsigned main = mixer->MainSourceOf(*source);
    source->PlayOneShot(Tone(1.0), 0.5f);
    source->PlayOneShot(Tone(1.0), 1.0f);
    const auto shots = mixer->OneShotSourcesOf(*source);
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_NE(shots[0], shots[1]);
    for (unsigned s : shots) {
        EXPECT_NE(s, main);
        EXPECT_EQ(State(s), AL_PLAYING);
        EXPECT_EQ(Int(s, AL_LOOPING), AL_FALSE);
    }
    EXPECT_FLOAT_EQ(Float(shots[0], AL_GAIN), 0.4f);
    EXPECT_FLOAT_EQ(Float(shots[1], AL_GAIN), 0.8f);
    EXPECT_EQ(State(main), AL_PLAYING);

    source->Play();  // restart: main voice only
    for (unsigned s : shots) EXPECT_EQ(State(s), AL_PLAYING);
    w->Frames(61);  // the one-shots end on the clock and give their sources back
    EXPECT_TRUE(mixer->OneShotSourcesOf(*source).empty());
    for (unsigned s : shots) EXPECT_TRUE(Stopped(s));
    EXPECT_EQ(State(main), AL_PLAYING);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(OpenAlMixerMapping, MoreOneShotsThanPoolSourcesStayOnTheClock) {
    if (!Open("null")) GTEST_SKIP() << "OpenAL was opened with other drivers in this process";
    ASSERT_TRUE(mixer->hasOutput());
    const int n = OpenAlMixer::kOneShotSources + 4;
    for (int i = 0; i < n; ++i) source->PlayOneShot(Tone(0.5));
    EXPECT_EQ(source->oneShotsPlaying(), n);
    EXPECT_EQ(static_cast<int>(mixer->OneShotSourcesOf(*source).size()), OpenAlMixer::kOneShotSources);
    w->Frames(31);
    EXPECT_FALSE(source->isPlaying());
    source->PlayOneShot(Tone(0.5));
    EXPECT_EQ(mixer->OneShotSourcesOf(*source).size(), 1u);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(OpenAlFixture, WithoutADeviceTheGameWarnsOnceAndPlaysSilently) {
    if (!Open("nonexistent")) GTEST_SKIP() << "OpenAL was opened with other drivers in this process";
    EXPECT_FALSE(mixer->hasOutput());
    source->Play();
    source->PlayOneShot(Tone(0.25));
    auto& other = (*w)->CreateObject("Other").Add<SoundSource>();
    other.clip = Tone(0.25);
    other.Play();
    EXPECT_TRUE(source->isPlaying());
    w->Frames(16);
    EXPECT_FALSE(other.isPlaying());
    EXPECT_EQ(source->oneShotsPlaying(), 0);
    EXPECT_TRUE(source->isMainVoicePlaying());
    EXPECT_EQ((*w)->log.Count(LogLevel::Warning), 1);
    EXPECT_EQ((*w)->log.Count(LogLevel::Warning, "No sound device"), 1);
}

double Rms(const std::vector<std::int16_t>& pcm, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(pcm[i]) * pcm[i];
    return std::sqrt(sum / static_cast<double>(to - from)) / 32768.0;
}

TEST_F(OpenAlFixture, AudioOutRecordsExactlyTheGameTimeOfTheRun) {
    const lr::test::TempDir dir;
    const auto path = dir.path / "out.wav";
    // No device needed: the loopback device renders.
    if (!Open("nonexistent", path.string()))
        GTEST_SKIP() << "OpenAL was opened with other drivers in this process";
    ASSERT_TRUE(mixer->hasOutput());
    ASSERT_TRUE(mixer->rendersToFile());
    source->clip = Tone(0.5);
    source->Play();
    w->Frames(120);  // 2 s at 60 fps, as fast as the test runs
    w.reset();       // the world's teardown completes the file

    int channels = 0, rate = 0;
    const auto pcm = ReadWav(path, channels, rate);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(rate, 44100);
    const std::size_t frames = pcm.size() / 2;
    EXPECT_NEAR(static_cast<double>(frames), 2.0 * 44100, 2);
    ASSERT_GT(frames, 80000u);
    EXPECT_GT(Rms(pcm, 0, 2 * 20000), 0.1) << "the tone is in the first half second";
    EXPECT_LT(Rms(pcm, 2 * 24000, 2 * frames), 0.001) << "and only there";
}

// White noise, the same every time: every frequency at once, so a channel that was delayed or
// filtered against the other would show in their correlation.
std::shared_ptr<const SoundClip> Noise(double seconds) {
    auto c = std::make_shared<SoundClip>();
    c->name = "noise";
    c->sampleRate = 44100;
    c->samples.resize(static_cast<std::size_t>(seconds * c->sampleRate));
    std::uint32_t x = 12345;
    for (float& v : c->samples) {
        x = x * 1664525u + 1013904223u;
        v = 0.4f * (static_cast<float>(x >> 8) / 8388608.0f - 1.0f);
    }
    return c;
}

// Sounds heard one after another through the loopback device, each from its own place, with
// the listener where a case puts it: the recording's channels for each sound.
struct Heard {
    double left = 0, right = 0;  // RMS of each channel (equal on a mono recording)
    double correlation = 0;      // of the two channels, sample by sample
    double mono = 0;             // RMS of (left + right) / 2
};

struct Hearing {
    glm::vec3 ears{0, 6, -11};  // the run's camera behind the car, pitched down to the road
    float yaw = 0;              // 180: turned round, as for the attack
    SoundPlacement place;
};

constexpr int kFramesPerSound = 15, kGapFrames = 6, kFrameSamples = 735;

std::vector<Heard> Listen(OpenAlFixture& f, const std::filesystem::path& path,
                          const std::vector<Hearing>& cases, std::shared_ptr<const SoundClip> clip,
                          int& channels) {
    SceneObject& camera = (*f.w)->CreateObject("Camera");
    camera.Add<AudioListener>();
    // The game's distances: full loudness up to 24 m, never under a third of it.
    f.source->referenceDistance = 24;
    f.source->maxDistance = 72;
    for (const Hearing& c : cases) {
        camera.transform.SetPosition(c.ears);
        camera.transform.SetLocalEulerAngles({17, c.yaw, 0});
        f.w->Frames(1);
        f.source->PlayOneShot(clip, c.place);
        f.w->Frames(kFramesPerSound - 1 + kGapFrames);
    }
    f.w.reset();
    int rate = 0;
    const auto pcm = ReadWav(path, channels, rate);
    std::vector<Heard> heard;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        // The middle of the sound, clear of its start and of the next one.
        const std::size_t from = (k * (kFramesPerSound + kGapFrames) + 3) * kFrameSamples;
        const std::size_t to = from + (kFramesPerSound - 6) * kFrameSamples;
        double ll = 0, rr = 0, lr = 0, mm = 0;
        const auto n = static_cast<std::size_t>(channels);
        for (std::size_t i = from; i < to && (i + 1) * n <= pcm.size(); ++i) {
            const double l = pcm[i * n] / 32768.0, r = pcm[i * n + n - 1] / 32768.0;
            ll += l * l, rr += r * r, lr += l * r, mm += (l + r) * (l + r) / 4;
        }
        const double count = static_cast<double>(to - from);
        heard.push_back({std::sqrt(ll / count), std::sqrt(rr / count), lr / std::sqrt(ll * rr + 1e-30),
                         std::sqrt(mm / count)});
    }
    return heard;
}

double Db(double a, double b) {
    return 20.0 * std::log10(a / b);
}

TEST_F(OpenAlFixture, PlacedSoundsComeFromTheirSideOfThePictureAndUnplacedOnesFromTheMiddle) {
    const lr::test::TempDir dir;
    const auto path = dir.path / "out.wav";
    if (!Open("nonexistent", path.string()))
        GTEST_SKIP() << "OpenAL was opened with other drivers in this process";
    if (!mixer->rendersToFile()) GTEST_SKIP() << "no OpenAL loopback device here";
    struct Case {
        const char* name;
        Hearing hearing;
        int side;  // -1 louder on the left, +1 on the right, 0 centred
    };
    const Case cases[] = {
        {"at the listener", {{0, 6, -11}, 0, SoundPlacement::AtListener()}, 0},
        {"the left lane, looking down the road", {{0, 6, -11}, 0, SoundPlacement::At({-3, 0, 0})}, -1},
        {"the right lane", {{0, 6, -11}, 0, SoundPlacement::At({3, 0, 0})}, 1},
        {"straight ahead", {{0, 6, -11}, 0, SoundPlacement::At({0, 0, 0})}, 0},
        {"straight behind", {{0, 6, -11}, 0, SoundPlacement::At({0, 0, -22})}, 0},
        {"behind on the left", {{0, 6, -11}, 0, SoundPlacement::At({-3, 0, -22})}, -1},
        // Turned round for the attack: the world's +x lane is on the left of the picture.
        {"world +x, looking back", {{0, 8.5f, 13}, 180, SoundPlacement::At({3, 0, 0})}, -1},
        {"world -x, looking back", {{0, 8.5f, 13}, 180, SoundPlacement::At({-3, 0, 0})}, 1},
        {"the left lane with the listener moved along",
         {{0, 6, 989}, 0, SoundPlacement::At({-3, 0, 1000})},
         -1},
    };
    std::vector<Hearing> hearings;
    for (const Case& c : cases) hearings.push_back(c.hearing);
    int channels = 0;
    const auto heard = Listen(*this, path, hearings, Tone(0.3), channels);
    ASSERT_EQ(channels, 2);
    ASSERT_EQ(heard.size(), std::size(cases));
    const double centre = heard[0].left;
    ASSERT_GT(centre, 0.05) << "the tone was heard";
    for (std::size_t k = 0; k < heard.size(); ++k) {
        SCOPED_TRACE(cases[k].name);
        const double lr = Db(heard[k].left, heard[k].right);
        if (cases[k].side == 0) {
            EXPECT_NEAR(lr, 0.0, 0.1);
        } else {
            EXPECT_GT(lr * -cases[k].side, 3.0) << "left over right: " << lr << " dB";
        }
        // Within the reference distance a sound keeps its loudness: summed to mono, panning
        // changes it by less than a decibel.
        EXPECT_NEAR(Db(heard[k].mono, heard[0].mono), 0.0, 1.0);
    }
}

TEST_F(OpenAlFixture, APannedSoundSumsToMonoWithoutCancellingItself) {
    const lr::test::TempDir dir;
    const auto path = dir.path / "out.wav";
    if (!Open("nonexistent", path.string()))
        GTEST_SKIP() << "OpenAL was opened with other drivers in this process";
    if (!mixer->rendersToFile()) GTEST_SKIP() << "no OpenAL loopback device here";
    const std::vector<Hearing> hearings = {
        {{0, 0, 0}, 0, SoundPlacement::AtListener()},
        {{0, 0, 0}, 0, SoundPlacement::At({-10, 0, 10})},  // 45 degrees left
        {{0, 0, 0}, 0, SoundPlacement::At({20, 0, 0})},    // hard right
        {{0, 0, 0}, 0, SoundPlacement::At({6, 3, -12})},   // behind, to the right, above
        {{0, 0, 0}, 0, SoundPlacement::At({0, 0, -15})},   // straight behind
    };
    int channels = 0;
    const auto heard = Listen(*this, path, hearings, Noise(0.3), channels);
    ASSERT_EQ(heard.size(), hearings.size());
    ASSERT_GT(heard[0].mono, 0.02);
    for (std::size_t k = 1; k < heard.size(); ++k) {
        SCOPED_TRACE(k);
        // One channel a plain multiple of the other: no delay or filter between them, so their
        // sum cannot comb-filter.
        if (heard[k].left > 1e-4 && heard[k].right > 1e-4) {
            EXPECT_GT(heard[k].correlation, 0.999);
        }
        EXPECT_NEAR(Db(heard[k].mono, heard[0].mono), 0.0, 3.0) << "summed to mono, as loud as unpanned";
    }
}

TEST_F(OpenAlFixture, MonoSoundHearsEveryPlaceInBothEarsAlikeAndStillSoftensDistance) {
    const lr::test::TempDir dir;
    const auto path = dir.path / "out.wav";
    if (!Open("nonexistent", path.string()))
        GTEST_SKIP() << "OpenAL was opened with other drivers in this process";
    if (!mixer->rendersToFile()) GTEST_SKIP() << "no OpenAL loopback device here";
    // A stereo clip, left loud and right quiet: mono folds its two channels into one.
    auto stereo = std::make_shared<SoundClip>(*Tone(0.3));
    stereo->channels = 2;
    stereo->samples.clear();
    for (float v : Tone(0.15)->samples) stereo->samples.insert(stereo->samples.end(), {v, 0.2f * v});
    struct Case {
        const char* name;
        SoundPlacement place;
        std::shared_ptr<const SoundClip> clip;
        bool mono;
    };
    const Case cases[] = {
        {"left lane, stereo output", SoundPlacement::At({-3, 0, 0}), Tone(0.3), false},
        {"stereo clip, stereo output", SoundPlacement::AtListener(), stereo, false},
        {"at the listener, mono", SoundPlacement::AtListener(), Tone(0.3), true},
        {"left lane, mono", SoundPlacement::At({-3, 0, 0}), Tone(0.3), true},
        {"hard right, mono", SoundPlacement::At({20, 0, -11}), Tone(0.3), true},
        {"behind on the left, mono", SoundPlacement::At({-3, 0, -22}), Tone(0.3), true},
        {"far beyond the maximum distance, mono", SoundPlacement::At({-40, 0, 500}), Tone(0.3), true},
        {"stereo clip, mono", SoundPlacement::AtListener(), stereo, true},
    };
    SceneObject& camera = w->get().CreateObject("Camera");
    camera.Add<AudioListener>();
    source->referenceDistance = 24;
    source->maxDistance = 72;
    camera.transform.SetPosition({0, 6, -11});
    camera.transform.SetLocalEulerAngles({17, 0, 0});
    for (const Case& c : cases) {
        mixer->SetMono(c.mono);
        w->Frames(1);
        source->PlayOneShot(c.clip, c.place);
        w->Frames(kFramesPerSound - 1 + kGapFrames);
    }
    w.reset();
    int channels = 0, rate = 0;
    const auto pcm = ReadWav(path, channels, rate);
    ASSERT_EQ(channels, 2);
    std::vector<std::pair<double, double>> heard;  // RMS left, right
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const std::size_t from = (k * (kFramesPerSound + kGapFrames) + 3) * kFrameSamples;
        const std::size_t to = from + (kFramesPerSound - 6) * kFrameSamples;
        double ll = 0, rr = 0;
        for (std::size_t i = from; i < to && (i + 1) * 2 <= pcm.size(); ++i) {
            const double l = pcm[i * 2] / 32768.0, r = pcm[i * 2 + 1] / 32768.0;
            ll += l * l, rr += r * r;
        }
        heard.emplace_back(std::sqrt(ll / static_cast<double>(to - from)),
                           std::sqrt(rr / static_cast<double>(to - from)));
    }
    ASSERT_GT(heard[2].first, 0.05) << "the tone was heard";
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].name);
        const double lr = Db(heard[k].first, heard[k].second);
        if (cases[k].mono) {
            EXPECT_NEAR(lr, 0.0, 0.1) << "both ears alike";
        } else {
            EXPECT_GT(lr, 3.0) << "without mono the left is louder";
        }
    }
    // Inside the reference distance as loud as at the listener; beyond the maximum a third.
    EXPECT_NEAR(Db(heard[3].first, heard[2].first), 0.0, 1.0);
    EXPECT_NEAR(Db(heard[6].first, heard[2].first), -9.54, 1.0);
}

TEST_F(OpenAlFixture, OnAMonoDeviceEveryDirectionIsHeardAlikeAndFarSoundsStayAudible) {
    const lr::test::TempDir dir;
    const auto path = dir.path / "out.wav";
    if (!Open("nonexistent", path.string(), 1))
        GTEST_SKIP() << "OpenAL was opened with other drivers in this process";
    if (!mixer->rendersToFile()) GTEST_SKIP() << "no OpenAL loopback device here";
    const std::vector<Hearing> hearings = {
        {{0, 0, 0}, 0, SoundPlacement::AtListener()},    {{0, 0, 0}, 0, SoundPlacement::At({-10, 0, 0})},
        {{0, 0, 0}, 0, SoundPlacement::At({0, 0, -10})}, {{0, 0, 0}, 0, SoundPlacement::At({20, 5, 3})},
        {{0, 0, 0}, 0, SoundPlacement::At({0, 0, 500})},  // far beyond the maximum distance
    };
    int channels = 0;
    const auto heard = Listen(*this, path, hearings, Tone(0.3), channels);
    ASSERT_EQ(channels, 1);
    ASSERT_GT(heard[0].left, 0.05);
    for (std::size_t k = 1; k + 1 < heard.size(); ++k)
        EXPECT_NEAR(Db(heard[k].left, heard[0].left), 0.0, 0.5) << k;
    // The clamp: a third of the loudness (-9.5 dB), however far.
    EXPECT_NEAR(Db(heard.back().left, heard[0].left), -9.54, 0.5);
}

}  // namespace

#endif  // LR_HAVE_OPENAL
