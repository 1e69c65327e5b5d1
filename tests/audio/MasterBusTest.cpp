#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "content/DataLoader.h"
#include "content/SoundLibrary.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/Limiter.h"
#include "platform/audio/SoundSource.h"
#include "support/TestWorld.h"
#include "support/WaveFile.h"

#if defined(LR_HAVE_OPENAL)
#include "platform/backends/openal/OpenAlMixer.h"
#endif

namespace lr::audio {
namespace {

using test::Decibels;
using test::ReadWave;

const float kMinusOneDb = static_cast<float>(std::pow(10.0, -1.0 / 20.0));

float Peak(const std::vector<float>& s) {
    float m = 0;
    for (float x : s) m = std::max(m, std::abs(x));
    return m;
}

// Every effect of the catalogue at its volume, started together and again every 50 ms for a
// quarter of a second, in stereo: far louder than anything the game plays at once.
std::vector<float> EveryEffectStacked(int rate) {
    std::string error;
    const auto* data = content::LoadedGameData(&error);
    EXPECT_NE(data, nullptr) << error;
    std::vector<float> mix(static_cast<std::size_t>(rate) * 3 * 2, 0.0f);
    for (const auto& sound : data->sounds) {
        if (sound.isMusic) continue;
        const auto clip = content::SynthesizedClip(sound.name);
        for (int copy = 0; copy < 5; ++copy) {
            const std::size_t start = static_cast<std::size_t>(copy * rate / 20);
            const double step = static_cast<double>(clip->sampleRate) / rate;
            for (std::size_t f = 0; start + f < mix.size() / 2; ++f) {
                const auto i = static_cast<std::size_t>(static_cast<double>(f) * step);
                if (i >= clip->frames()) break;
                const float x = clip->samples[i * static_cast<std::size_t>(clip->channels)] * sound.volume;
                mix[(start + f) * 2] += x;
                mix[(start + f) * 2 + 1] += x * (copy % 2 ? 0.6f : 1.0f);
            }
        }
    }
    return mix;
}

TEST(MasterBus, TheLimiterHoldsEveryEffectStackedUnderMinusOneDecibel) {
    constexpr int kRate = 44100;
    auto mix = EveryEffectStacked(kRate);
    ASSERT_GT(Peak(mix), 3.0f) << "the stack is a real overload";
    const auto input = mix;
    platform::Limiter limiter(kRate, 2);
    // In frame-sized pieces, as the mixer feeds it.
    for (std::size_t at = 0; at < mix.size() / 2; at += 735)
        limiter.Process(mix.data() + at * 2, std::min<std::size_t>(735, mix.size() / 2 - at));
    EXPECT_LE(Peak(mix), kMinusOneDb);
    EXPECT_LT(limiter.deepestGain(), 0.3f);
    // The gain glides: from one frame to the next the output never jumps further than the
    // input does, plus what a smooth gain change adds.
    const auto lag = static_cast<std::size_t>(limiter.latencyFrames());
    float worstJump = 0, inputJump = 0;
    for (std::size_t f = lag + 1; f < mix.size() / 2; ++f) {
        worstJump = std::max(worstJump, std::abs(mix[f * 2] - mix[(f - 1) * 2]));
        inputJump = std::max(inputJump, std::abs(input[(f - lag) * 2] - input[(f - lag - 1) * 2]));
    }
    EXPECT_LE(worstJump, inputJump);
}

TEST(MasterBus, TheLimiterLeavesWhatIsUnderItsCeilingAlone) {
    constexpr int kRate = 44100;
    std::vector<float> tone(kRate * 2);
    for (std::size_t f = 0; f < tone.size() / 2; ++f)
        tone[f * 2] = tone[f * 2 + 1] = 0.8f * static_cast<float>(std::sin(0.05 * static_cast<double>(f)));
    auto out = tone;
    platform::Limiter limiter(kRate, 2);
    limiter.Process(out.data(), out.size() / 2);
    const auto lag = static_cast<std::size_t>(limiter.latencyFrames()) * 2;
    for (std::size_t i = lag; i < out.size(); ++i) ASSERT_FLOAT_EQ(out[i], tone[i - lag]) << i;
    EXPECT_EQ(limiter.deepestGain(), 1.0f);
}

#if defined(LR_HAVE_OPENAL)
TEST(MasterBus, ARecordingOfEveryEffectAtOnceNeverComesWithinOneDecibelOfFullScale) {
    struct Case {
        const char* name;
        bool placed;
        float spread;  // metres between neighbouring sounds, across the listener's left
    };
    // Placed hard on one side, every sound lands in one channel at full loudness: the worst
    // case for that channel's peak.
    const Case cases[] = {{"at the listener", false, 0},
                          {"all hard left, near", true, 0},
                          {"strewn over the left and ahead", true, 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto wav =
            std::filesystem::temp_directory_path() / ("lr_master_bus_" + std::to_string(::getpid()) + ".wav");
        {
            test::TestWorld w;
            auto& mixer =
                static_cast<platform::OpenAlMixer&>(w->AddSystem(platform::CreateOpenAlMixer(w->log, wav)));
            if (!mixer.rendersToFile()) GTEST_SKIP() << "no OpenAL loopback device here";
            w->CreateObject("Camera").Add<platform::AudioListener>();
            std::string error;
            const auto* data = content::LoadedGameData(&error);
            ASSERT_NE(data, nullptr) << error;
            std::vector<platform::SoundSource*> sources;
            for (const auto& sound : data->sounds) {
                auto& source = w->CreateObject(sound.name).Add<platform::SoundSource>();
                source.clip = content::SynthesizedClip(sound.name);
                source.volume = 1.0f;  // louder than any catalogue volume
                source.loop = sound.loop;
                source.referenceDistance = 24;
                source.maxDistance = 72;
                if (c.placed) {
                    const float i = static_cast<float>(sources.size());
                    source.Place(
                        platform::SoundPlacement::At({-10.0f + c.spread * i * 0.3f, 0, c.spread * i}));
                }
                sources.push_back(&source);
            }
            for (int round = 0; round < 4; ++round) {
                for (auto* s : sources) s->PlayOneShot(s->clip);
                w.Frames(3);
            }
            w.Seconds(2);
        }
        const auto samples = ReadWave(wav);
        ASSERT_GT(samples.size(), 44100u * 2u);
        const float peak = Peak(samples);
        EXPECT_GT(peak, 0.3f) << "it was loud";
        EXPECT_LE(peak, kMinusOneDb);
    }
}

// The engine drones through the whole run under the songs: quieter than the music, but not so
// far under that it disappears behind it. Heard as in play: the catalogue's volumes through the
// game's sound manager, the engine at a cruising pitch, each song of the run over its whole
// length.
TEST(MasterBus, InPlayTheEngineSitsLessThanThreeDecibelsUnderEachSong) {
    std::string error;
    const auto* data = content::LoadedGameData(&error);
    ASSERT_NE(data, nullptr) << error;
    const auto wav =
        std::filesystem::temp_directory_path() / ("lr_engine_music_" + std::to_string(::getpid()) + ".wav");
    // The recorded level of one sound played alone for `seconds`, its first second (the
    // fade-in) left out.
    auto levelOf = [&](const Sound& played, double seconds) -> std::optional<double> {
        {
            test::TestWorld w;
            auto& mixer =
                static_cast<platform::OpenAlMixer&>(w->AddSystem(platform::CreateOpenAlMixer(w->log, wav)));
            if (!mixer.rendersToFile()) return std::nullopt;
            w->CreateObject("Camera").Add<platform::AudioListener>();
            AudioManager* manager = nullptr;
            platform::ObjectTemplate tmpl{"Audio", [&](platform::SceneObject& root) {
                                              auto& m = root.Add<AudioManager>();
                                              m.sounds = {played};
                                              m.sounds.front().clip = content::SynthesizedClip(played.name);
                                          }};
            manager = w->Clone(tmpl)->Get<AudioManager>();
            manager->Play(played.name);
            if (played.name == "Car Engine") manager->UpdateEngineSpeedPitch(1.4f);
            w.Seconds(seconds);
        }
        auto samples = ReadWave(wav);
        std::filesystem::remove(wav);
        samples.erase(samples.begin(), samples.begin() + std::min<std::size_t>(samples.size(), 44100 * 2));
        return Decibels(samples);
    };
    const Sound* engine = nullptr;
    std::vector<const Sound*> songs;
    for (const auto& sound : data->sounds) {
        if (sound.name == "Car Engine") engine = &sound;
        if (sound.isMusic && sound.gamePhase == GamePhase::Game) songs.push_back(&sound);
    }
    ASSERT_NE(engine, nullptr);
    ASSERT_FALSE(songs.empty());
    const auto engineDb = levelOf(*engine, 12);
    if (!engineDb) GTEST_SKIP() << "no OpenAL loopback device here";
    // Each song on its own: the run plays one of them, whichever it is.
    for (const Sound* song : songs) {
        const auto clip = content::SynthesizedClip(song->name);
        const double length = static_cast<double>(clip->frames()) / clip->sampleRate;
        const double musicDb = *levelOf(*song, length + 1);
        SCOPED_TRACE(song->name);
        EXPECT_LT(*engineDb, musicDb) << "engine " << *engineDb << " dBFS, music " << musicDb;
        EXPECT_GT(*engineDb, musicDb - 3) << "engine " << *engineDb << " dBFS, music " << musicDb;
    }
}
#endif

}  // namespace
}  // namespace lr::audio
