#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "audio/AudioManager.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/SceneObject.h"
#include "support/TestWorld.h"

namespace lr::audio {
namespace {

using platform::LogLevel;

// Makes a clip of constant value at 1000 samples a second, so 2 s is 2000 samples: small, but with
// a real length for the tests that wait for its end.
std::shared_ptr<const platform::SoundClip> Clip(const std::string& name, double seconds) {
    auto clip = std::make_shared<platform::SoundClip>();
    clip->name = name;
    clip->sampleRate = 1000;
    clip->samples.assign(static_cast<std::size_t>(seconds * 1000), 0.1f);
    return clip;
}

// The fade times set here, 1 s in and 0.5 s out, are what the timings in the fade tests rest on.
Sound Effect(std::string name, float volume = 0.5f, double seconds = 1.0) {
    Sound s;
    // The clip is made before name is moved from; the other way round it would get whatever the
    // move left behind.
    s.clip = Clip(name, seconds);
    s.name = std::move(name);
    s.volume = volume;
    s.fadeInTime = 1;
    s.fadeOutTime = 0.5f;
    return s;
}

// Takes the fade times of Effect, with volume 0.4, and loops so that it does not run out during a
// test.
Sound Song(std::string name, GamePhase phase) {
    Sound s = Effect(std::move(name), 0.4f, 30);
    s.isMusic = true;
    s.loop = true;
    s.gamePhase = phase;
    return s;
}

// An AudioManager on its own object, created after the test wrote the store.
struct Audio {
    test::TestWorld w;
    // Null until Create has run, so Source must not be called earlier.
    AudioManager* manager = nullptr;
    // Tests depend on this mix: two songs for Game, one for Menu and none for Garage, which is how
    // the warning about a phase without songs is reached.
    std::vector<Sound> sounds = {Effect("Car Engine", 0.3f, 2),       Effect("Coin Pick Up", 0.5f, 1),
                                 Effect("Helicopter", 0.5f, 10),      Effect("Crash", 0.8f, 10),
                                 Song("Game Theme", GamePhase::Game), Song("Game Theme 2", GamePhase::Game),
                                 Song("Menu Theme", GamePhase::Menu)};

    AudioManager& Create(std::uint64_t seed = 1) {
        // Seeded before the manager exists, so the choice of a song is repeatable for a given
        // seed.
        w->random.Seed(seed);
        platform::ObjectTemplate tmpl{"Audio", [this](platform::SceneObject& root) {
                                          auto& m = root.Add<AudioManager>();
                                          // Filled in while the object is being built. The sources
                                          // already exist when Clone returns, without a frame
                                          // having passed, so sounds set later would come too late
                                          // to get one.
                                          m.sounds = sounds;
                                          m.musicFadeOutTime = 2;
                                      }};
        manager = w->Clone(tmpl)->Get<AudioManager>();
        return *manager;
    }
    // The name has to be in the catalogue: the result of FindSound is dereferenced without a
    // check.
    platform::SoundSource& Source(const char* name) { return *manager->FindSound(name)->source; }
};

TEST(AudioManager, EverySoundGetsItsOwnQuietSource) {
    Audio a;
    auto& m = a.Create();
    std::set<platform::SoundSource*> sources;
    for (const auto& s : m.sounds) {
        ASSERT_NE(s.source, nullptr) << s.name;
        sources.insert(s.source);
        EXPECT_EQ(s.source->clip, s.clip);
        EXPECT_FLOAT_EQ(s.source->volume, s.volume);
        EXPECT_EQ(s.source->loop, s.loop);
        EXPECT_FALSE(s.source->isPlaying()) << s.name;
        EXPECT_EQ(&s.source->object(), &m.object());
    }
    // The set drops equal pointers, so equal sizes prove that no two sounds share a source.
    EXPECT_EQ(sources.size(), m.sounds.size());
    ASSERT_NE(m.engineSound, nullptr);
    EXPECT_EQ(m.engineSound->name, "Car Engine");
}

TEST(AudioManager, StoredSwitchesMuteMusicAndEffectsApart) {
    const struct {
        int music;  // -1: key absent
        int sounds;
        bool musicMuted, effectsMuted;
    } cases[] = {{-1, -1, false, false},
                 {0, -1, true, false},
                 {1, -1, false, false},
                 {-1, 0, false, true},
                 {1, 0, false, true},
                 {0, 0, true, true},
                 // an edited value is off, as the pause screen shows it
                 {2, -1, true, false},
                 {-1, 7, false, true}};
    for (const auto& c : cases) {
        Audio a;
        if (c.music >= 0) a.w->store->SetInt("music", c.music);
        if (c.sounds >= 0) a.w->store->SetInt("sounds", c.sounds);
        auto& m = a.Create();
        for (const auto& s : m.sounds)
            EXPECT_EQ(s.source->mute, s.isMusic ? c.musicMuted : c.effectsMuted)
                << s.name << " music=" << c.music << " sounds=" << c.sounds;
    }
}

TEST(AudioManager, TogglesMuteWithoutStopping) {
    Audio a;
    auto& m = a.Create();
    m.Play("Game Theme");
    m.ToggleMuteMusic(true);
    EXPECT_TRUE(a.Source("Game Theme").mute);
    // A muted song keeps running, so switching music back on needs no new Play.
    EXPECT_TRUE(a.Source("Game Theme").isPlaying());
    EXPECT_FALSE(a.Source("Crash").mute);
    m.ToggleMuteSounds(true);
    EXPECT_TRUE(a.Source("Crash").mute);
    m.ToggleMuteMusic(false);
    EXPECT_FALSE(a.Source("Game Theme").mute);
}

TEST(AudioManager, OneShotsOverlapWhilePlayRestarts) {
    Audio a;
    auto& m = a.Create();
    m.PlayOneShot("Coin Pick Up");
    a.w.Frames(6);
    m.PlayOneShot("Coin Pick Up");
    // The clip lasts 1 s and the first copy is still sounding after six frames, so both count.
    EXPECT_EQ(a.Source("Coin Pick Up").oneShotsPlaying(), 2);
    a.w.Seconds(1.0);
    EXPECT_EQ(a.Source("Coin Pick Up").oneShotsPlaying(), 0) << "a finished one-shot stops by itself";

    m.Play("Crash");
    a.w.Seconds(0.5);
    const float before = a.Source("Crash").time();
    EXPECT_GT(before, 0.4f);
    m.Play("Crash");
    // Play uses the single main voice: the position jumps from beyond 0.4 s back to the start, and
    // no second copy is left behind.
    EXPECT_LT(a.Source("Crash").time(), 0.01f);
    EXPECT_TRUE(a.Source("Crash").isMainVoicePlaying());
    EXPECT_EQ(a.Source("Crash").oneShotsPlaying(), 0);
}

TEST(AudioManager, UnknownNamesWarnAndDoNothing) {
    Audio a;
    auto& m = a.Create();
    m.Play("Nope");
    m.PlayOneShot("Nope");
    m.Stop("Nope");
    EXPECT_EQ(m.GetSoundSource("Nope"), nullptr);
    // Four warnings, one from each of the calls above, GetSoundSource included.
    EXPECT_EQ(a.w->log.Count(LogLevel::Warning, "Sound: Nope not found!"), 4);
    m.FadeIn("Gone");
    m.FadeOut("Gone");
    EXPECT_EQ(a.w->log.Count(LogLevel::Warning, "Cannot find sound with name: Gone"), 2);
    m.PlayRandomSong(GamePhase::Garage);
    EXPECT_EQ(a.w->log.Count(LogLevel::Warning, "There are no songs for GamePhase: Garage"), 1);
    // Nothing has been started in this test, so this call has nothing to fade and must say so.
    m.FadeOutEverything();
    EXPECT_EQ(a.w->log.Count(LogLevel::Warning, "There are no songs playing right now"), 1);
    for (const auto& s : m.sounds) EXPECT_FALSE(s.source->isPlaying());
}

TEST(AudioManager, RandomSongComesFromThePhase) {
    std::set<std::string> chosen;
    // One seed would show just one song. Over thirty seeds a fair choice between two misses one of
    // them with a chance of about 2 in a billion, and since the seeds are fixed the outcome does
    // not vary between runs.
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        Audio a;
        auto& m = a.Create(seed);
        m.PlayRandomSong(GamePhase::Game);
        int playing = 0;
        for (const auto& s : m.sounds)
            if (s.source->isPlaying()) {
                ++playing;
                chosen.insert(s.name);
            }
        // Exactly one sound may play, so a choice that started both songs would fail here.
        EXPECT_EQ(playing, 1);
    }
    EXPECT_EQ(chosen, (std::set<std::string>{"Game Theme", "Game Theme 2"}));
}

TEST(AudioManager, FadeInEndsExactlyOnTheCatalogueVolume) {
    Audio a;
    auto& m = a.Create();
    a.w.Frames(1);           // called from within a frame, as the game does
    m.FadeIn("Helicopter");  // volume 0.5 over 1 s
    auto& src = a.Source("Helicopter");
    EXPECT_TRUE(src.isPlaying());
    // The first step is taken within the call itself: the volume is already above 0, but only by
    // about a frame's share. At 60 frames a second that is 0.5 / 60, roughly 0.008.
    EXPECT_GT(src.volume, 0.0f);
    EXPECT_LT(src.volume, 0.02f);
    a.w.Seconds(0.5);
    EXPECT_NEAR(src.volume, 0.25f, 0.02f);
    a.w.Seconds(0.6);
    // Compared exactly: the fade has to end by setting the catalogue volume, as adding up steps
    // could stop slightly beside it.
    EXPECT_EQ(src.volume, 0.5f);
    a.w.Seconds(0.5);
    EXPECT_EQ(src.volume, 0.5f) << "ended: nothing changes it any more";
}

TEST(AudioManager, FadeOutStopsAndRestoresTheCatalogueVolume) {
    Audio a;
    auto& m = a.Create();
    m.Play("Helicopter");
    auto& src = a.Source("Helicopter");
    // Moved away from the catalogue's 0.5 to show where the fade starts: from the current 0.8,
    // which gives 0.4 halfway through. After the end the volume is 0.5, not 0.8, ready for the
    // next Play.
    src.volume = 0.8f;
    m.FadeOut("Helicopter");  // the sound's own 0.5 s
    a.w.Seconds(0.25);
    EXPECT_NEAR(src.volume, 0.4f, 0.03f);
    EXPECT_TRUE(src.isPlaying());
    a.w.Seconds(0.3);
    EXPECT_FALSE(src.isPlaying());
    EXPECT_EQ(src.volume, 0.5f);
}

TEST(AudioManager, FadeOutEverythingUsesTheMusicFadeTime) {
    Audio a;
    auto& m = a.Create();
    m.Play("Crash");
    m.Play("Helicopter");
    m.Play("Menu Theme");
    m.FadeOutEverything();  // 2 s, although the effects fade in 0.5 s on their own
    a.w.Seconds(1.0);
    for (const char* name : {"Crash", "Helicopter", "Menu Theme"}) {
        // After 1 s of 2 s each sound is at half its own volume: Crash at 0.4, Helicopter at 0.25,
        // Menu Theme at 0.2. With their own 0.5 s the two effects would have stopped by now.
        EXPECT_TRUE(a.Source(name).isPlaying()) << name;
        EXPECT_NEAR(a.Source(name).volume, m.FindSound(name)->volume / 2, 0.03f) << name;
    }
    a.w.Seconds(1.1);
    for (const char* name : {"Crash", "Helicopter", "Menu Theme"}) {
        EXPECT_FALSE(a.Source(name).isPlaying()) << name;
        EXPECT_EQ(a.Source(name).volume, m.FindSound(name)->volume) << name;
    }
}

// StopAllAudio stops the sources and puts the catalogue volume back, but does not end a fade that
// is under way. The volume therefore reads 0.8 right after the call, drops again on the next
// frame, and returns to 0.8 when the fade is over.
TEST(AudioManager, StopAllDuringAFadeOutLetsTheFadeFinishOnTheStoppedSource) {
    Audio a;
    auto& m = a.Create();
    m.Play("Crash");  // catalogue 0.8, fade 0.5 s
    m.Play("Game Theme");
    auto& src = a.Source("Crash");
    m.FadeOut("Crash");
    a.w.Seconds(0.2);
    m.StopAllAudio();
    EXPECT_FALSE(src.isPlaying());
    EXPECT_FALSE(a.Source("Game Theme").isPlaying());
    EXPECT_EQ(src.volume, 0.8f);
    a.w.Frames(1);
    EXPECT_LT(src.volume, 0.8f) << "the fade still runs on the stopped source";
    a.w.Seconds(0.6);
    EXPECT_EQ(src.volume, 0.8f);
    EXPECT_FALSE(src.isPlaying());
    // Played again once the fade is done, to show that nothing is left that would pull the volume
    // down or stop the source.
    m.Play("Crash");
    a.w.Seconds(0.3);
    EXPECT_EQ(src.volume, 0.8f) << "the fade has ended";
}

// Fades run on game time. With timeScale at 0 the volume must stay exactly where it was, and
// afterwards the fade goes on from there: 0.3 s are done, so the remaining 0.7 s fit into the last
// second.
TEST(AudioManager, FadesHoldWhileTheGameIsPaused) {
    Audio a;
    auto& m = a.Create();
    m.FadeIn("Helicopter");
    a.w.Seconds(0.3);
    const float held = a.Source("Helicopter").volume;
    a.w->time.timeScale = 0;
    a.w.Seconds(2);
    EXPECT_EQ(a.Source("Helicopter").volume, held);
    a.w->time.timeScale = 1;
    a.w.Seconds(1);
    EXPECT_EQ(a.Source("Helicopter").volume, 0.5f);
}

TEST(AudioManager, EnginePitchMovesTowardsItsTarget) {
    // Going from pitch 1 to 2 takes 0.2 s. A frame of 0.02 s covers a tenth of the way, giving
    // 1.1; a frame of 0.3 s must stop at 2.0 and not overshoot.
    const struct { float dt, pitch; } cases[] = {{0.02f, 1.1f}, {0.2f, 2.0f}, {0.3f, 2.0f}};
    for (const auto& c : cases) {
        Audio a;
        auto& m = a.Create();
        m.PlayEngine();
        EXPECT_TRUE(a.Source("Car Engine").isPlaying());
        // This frame sets the length that the pitch update below works with. The pitch is put back
        // to 1 after it, so the start is known whatever the frame itself did.
        a.w.Frames(1, c.dt);
        a.Source("Car Engine").pitch = 1;
        m.UpdateEngineSpeedPitch(2);
        EXPECT_FLOAT_EQ(a.Source("Car Engine").pitch, c.pitch) << c.dt;
    }
}

TEST(AudioManager, EngineDucksUnderTheHelicopterAndComesBack) {
    Audio a;
    auto& m = a.Create();
    m.PlayEngine();
    a.w.Seconds(1);
    EXPECT_FLOAT_EQ(a.Source("Car Engine").gainScale, 1.0f);
    m.Play("Helicopter");
    a.w.Seconds(1);
    // The duck acts on gainScale and not on volume, so it does not get in the way of fades and
    // settings that work with the volume. One second is enough for it to settle in both
    // directions.
    EXPECT_FLOAT_EQ(a.Source("Car Engine").gainScale, m.engineDuckWhileHelicopter);
    EXPECT_FLOAT_EQ(a.Source("Car Engine").volume, 0.3f) << "the duck leaves the catalogue volume alone";
    m.Stop("Helicopter");
    a.w.Seconds(1);
    EXPECT_FLOAT_EQ(a.Source("Car Engine").gainScale, 1.0f);
}

// Clips a test hands over when it likes, as a background synthesizer would.
struct LateClips : ClipSource {
    // std::less<> lets find take a string_view directly, without building a string for each
    // lookup.
    std::map<std::string, std::shared_ptr<const platform::SoundClip>, std::less<>> ready;
    // Keeps the names in the order they were asked for, so a test can see which one came first.
    std::vector<std::string> hurried;
    std::shared_ptr<const platform::SoundClip> Ready(std::string_view name) override {
        auto it = ready.find(name);
        // Null stands for a clip that is not made yet.
        return it == ready.end() ? nullptr : it->second;
    }
    void Hurry(std::string_view name) override { hurried.emplace_back(name); }
};

// The catalogue of Audio, created before any clip is made.
struct LateAudio : Audio {
    // Shared between the test and the manager, so a clip added here is visible to the manager
    // without another call.
    std::shared_ptr<LateClips> clips = std::make_shared<LateClips>();
    std::map<std::string, std::shared_ptr<const platform::SoundClip>> made;
    AudioManager& CreateWithoutClips() {
        // exchange moves the clip into made and leaves null in the sound, so the manager starts
        // with the full catalogue but nothing to play.
        for (auto& s : sounds) made[s.name] = std::exchange(s.clip, nullptr);
        platform::ObjectTemplate tmpl{"Audio", [this](platform::SceneObject& root) {
                                          auto& m = root.Add<AudioManager>();
                                          m.sounds = sounds;
                                          m.clipSource = clips;
                                      }};
        manager = w->Clone(tmpl)->Get<AudioManager>();
        return *manager;
    }
    // Only makes the clip available; the manager picks it up in a later frame, so a test has to
    // advance the world before it looks. A name outside the catalogue would store a null pointer.
    void Make(const char* name) { clips->ready[name] = made[name]; }
};

TEST(AudioManager, ASoundAskedForBeforeItsClipIsMadePlaysAsSoonAsItIs) {
    // A request made too early is remembered by kind. Play and FadeIn end up on the main voice,
    // several one-shots become a single one so that they don't all burst out together, and Stop or
    // StopAllAudio drops what was waiting.
    const struct {
        const char* what;
        std::function<void(AudioManager&)> ask;
        bool mainVoice;
        int oneShots;
    } cases[] = {
        {"play", [](AudioManager& m) { m.Play("Crash"); }, true, 0},
        {"one-shot", [](AudioManager& m) { m.PlayOneShot("Crash"); }, false, 1},
        {"one-shots asked for together are one",
         [](AudioManager& m) {
             for (int i = 0; i < 3; ++i) m.PlayOneShot("Crash");
         },
         false, 1},
        {"fade-in", [](AudioManager& m) { m.FadeIn("Crash"); }, true, 0},
        {"stopped before it came",
         [](AudioManager& m) {
             m.Play("Crash");
             m.PlayOneShot("Crash");
             m.Stop("Crash");
         },
         false, 0},
        {"everything stopped before it came",
         [](AudioManager& m) {
             m.Play("Crash");
             m.StopAllAudio();
         },
         false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LateAudio a;
        auto& m = a.CreateWithoutClips();
        EXPECT_EQ(m.missingClips, static_cast<int>(m.sounds.size()));
        c.ask(m);
        a.w.Frames(3);
        EXPECT_FALSE(a.Source("Crash").isPlaying());
        a.Make("Crash");
        a.w.Frames(1);
        EXPECT_EQ(a.Source("Crash").clip, a.made["Crash"]);
        EXPECT_EQ(a.Source("Crash").isMainVoicePlaying(), c.mainVoice);
        EXPECT_EQ(a.Source("Crash").oneShotsPlaying(), c.oneShots);
        // Only one clip has arrived, so the count of missing ones falls by exactly one, even in
        // the rows where the request was dropped.
        EXPECT_EQ(m.missingClips, static_cast<int>(m.sounds.size()) - 1);
        // The rows that stop the sound make no demand on Hurry. In the others the manager must
        // have asked for this clip before any other.
        if (c.mainVoice || c.oneShots) {
            ASSERT_FALSE(a.clips->hurried.empty());
            EXPECT_EQ(a.clips->hurried.front(), "Crash");
        }
    }
}

TEST(AudioManager, ASongThatArrivesLateStartsWithItsFadeIn) {
    LateAudio a;
    auto& m = a.CreateWithoutClips();
    m.PlayRandomSong(GamePhase::Menu);
    // Longer than the 1 s fade on purpose: if the fade ran from the moment of asking, the song
    // would start at its full 0.4 instead of below 0.1.
    a.w.Seconds(2);
    a.Make("Menu Theme");
    a.w.Frames(2);
    auto& song = a.Source("Menu Theme");
    EXPECT_TRUE(song.isMainVoicePlaying());
    EXPECT_GT(song.volume, 0.0f);
    EXPECT_LT(song.volume, 0.1f) << "fading in, not at once";
    a.w.Seconds(1.2);
    EXPECT_FLOAT_EQ(song.volume, 0.4f);
}

// A clip that arrives is put on its source but starts nothing unless someone asked for the sound.
TEST(AudioManager, ClipsArrivingUnaskedStayQuiet) {
    LateAudio a;
    auto& m = a.CreateWithoutClips();
    for (const auto& s : m.sounds) a.Make(s.name.c_str());
    a.w.Frames(1);
    EXPECT_EQ(m.missingClips, 0);
    for (const auto& s : m.sounds) {
        EXPECT_EQ(s.source->clip, a.made[s.name]) << s.name;
        EXPECT_FALSE(s.source->isPlaying()) << s.name;
    }
}

// Looks into the mixer's channel for the newest one-shot of a source. Without a channel or a
// one-shot it returns a static default, so the reference is valid either way. Otherwise it points
// into the channel's list and should be read before more sounds are played or frames run.
const platform::SoundPlacement& LastOneShotPlace(test::TestWorld& w, const platform::SoundSource& s) {
    static const platform::SoundPlacement none;
    const auto* ch = platform::MixerOf(*w).ChannelOf(s);
    return ch && !ch->oneShots.empty() ? ch->oneShots.back().place : none;
}

TEST(AudioManager, PlacedOneShotsComeFromTheirPlaceAndTheRestFromTheSoundsSource) {
    Audio a;
    auto& m = a.Create();
    platform::SceneObject& rocket = a.w->CreateObject("Rocket");
    rocket.transform.SetPosition({-3, 4, 100});

    m.PlayOneShot("Crash");
    EXPECT_FALSE(LastOneShotPlace(a.w, a.Source("Crash")).inWorld) << "unplaced: at the listener";
    m.PlayOneShotAt("Crash", {3, 0, 50});
    EXPECT_TRUE(LastOneShotPlace(a.w, a.Source("Crash")).inWorld);
    EXPECT_EQ(LastOneShotPlace(a.w, a.Source("Crash")).position, glm::vec3(3, 0, 50));
    m.PlayOneShotOn("Crash", rocket);
    // The placement holds the object itself and not just its position, so the sound can move along
    // with it.
    EXPECT_EQ(LastOneShotPlace(a.w, a.Source("Crash")).follow, &rocket);

    // A sound whose source was placed: its own plays and its plain one-shots come from there.
    m.Place("Helicopter", platform::SoundPlacement::On(rocket));
    m.Play("Helicopter");
    m.PlayOneShot("Helicopter");
    // Moved after both sounds have started. One frame later the source and the one-shot must both
    // be at 130, which shows that they follow the rocket and did not keep the 100 from the start.
    rocket.transform.SetPosition({-3, 4, 130});
    a.w.Frames(1);
    EXPECT_EQ(a.Source("Helicopter").placement().position, glm::vec3(-3, 4, 130));
    EXPECT_EQ(LastOneShotPlace(a.w, a.Source("Helicopter")).position, glm::vec3(-3, 4, 130));
    m.Place("Helicopter", platform::SoundPlacement::AtListener());
    EXPECT_FALSE(a.Source("Helicopter").placement().inWorld);

    m.PlayOneShotAt("Nope", {0, 0, 0});
    m.Place("Nope", platform::SoundPlacement::AtListener());
    // An unknown name gives the same warning from the placing calls, one for each of the two.
    EXPECT_EQ(a.w->log.Count(LogLevel::Warning, "Sound: Nope not found!"), 2);
}

TEST(AudioManager, AOneShotPlacedBeforeItsClipIsMadePlaysFromWhereItWasAskedFor) {
    LateAudio a;
    auto& m = a.CreateWithoutClips();
    // Asked for on an object that is gone by the time the clip comes: it plays where the
    // object was when asked.
    platform::SceneObject& rocket = a.w->CreateObject("Rocket");
    rocket.transform.SetPosition({3, 0, 20});
    m.PlayOneShotOn("Crash", rocket);
    // Destroyed while the request is still waiting, so the manager must not hold on to the object:
    // follow has to be null, with the position taken at the time of asking.
    rocket.Destroy();
    a.w.Frames(2);
    a.Make("Crash");
    a.w.Frames(1);
    ASSERT_EQ(a.Source("Crash").oneShotsPlaying(), 1);
    const auto& place = LastOneShotPlace(a.w, a.Source("Crash"));
    EXPECT_TRUE(place.inWorld);
    EXPECT_EQ(place.follow, nullptr);
    EXPECT_EQ(place.position, glm::vec3(3, 0, 20));
}

}  // namespace
}  // namespace lr::audio
