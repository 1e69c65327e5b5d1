/*
 * Boots scene 1 of the game in a headless world and checks when its sounds come into being and
 * when they start to play. A shared SoundLibrary makes the clips, a BackgroundSynthesis system
 * added to the world works on that library, and the AudioManager found in the loaded scene takes
 * up finished clips on a later tick. The tests therefore go in steps: load the scene, tick, let
 * the library make something, then tick again before looking at a source. Manual mode leaves the
 * making to the test through Step and Finish, while Slices mode lets it go on across the frames.
 */
#include <gtest/gtest.h>

#include <memory>

#include "audio/AudioManager.h"
#include "content/Scenes.h"
#include "content/SoundLibrary.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/World.h"
#include "platform/store/MemoryStore.h"
#include "run/GameManager.h"

namespace lr::audio {
namespace {

// The game world as the program builds it, with a library that makes nothing until the test
// says so.
struct BackgroundBoot {
    // Shared with the system inside the world, so a test can drive the same library the world
    // reads from. Declared before the world, it is also still held here while the world is torn
    // down.
    std::shared_ptr<content::SoundLibrary> library =
        std::make_shared<content::SoundLibrary>(content::SoundLibrary::Mode::Manual);
    platform::World w{3};
    AudioManager* audio = nullptr;

    // The flag is set before the system is moved into the world, as the pointer is empty
    // afterwards. Scenes must be registered before scene 1 is loaded, and the manager can be
    // looked up only once the load is flushed.
    explicit BackgroundBoot(bool waitForAskedSounds = false) {
        w.log.echo = false;
        w.store = std::make_unique<platform::MemoryStore>();
        w.store->SetInt("tutorial", 1);
        auto background = std::make_unique<content::BackgroundSynthesis>(library);
        background->waitForAskedSounds = waitForAskedSounds;
        w.AddSystem(std::move(background));
        content::RegisterScenes(w);
        w.scenes.LoadScene(1);
        w.FlushSceneLoad();
        audio = w.FindObjectOfType<AudioManager>(true);
    }
    // Dereferences both the manager and the result without a check, so the name must be in the
    // catalogue.
    const Sound& sound(const char* name) { return *audio->FindSound(name); }
};

// A world nobody hears (headless, no wave file) plays as any other but makes no sound; one that
// is heard makes them between its frames.
TEST(StartUpSound, OnlyAWorldSomethingHearsMakesItsSounds) {
    for (const bool heard : {false, true}) {
        auto library = std::make_shared<content::SoundLibrary>(content::SoundLibrary::Mode::Slices);
        platform::World w{3};
        w.log.echo = false;
        w.store = std::make_unique<platform::MemoryStore>();
        w.store->SetInt("tutorial", 1);
        auto background = std::make_unique<content::BackgroundSynthesis>(library);
        background->makeSounds = heard;
        w.AddSystem(std::move(background));
        content::RegisterScenes(w);
        w.scenes.LoadScene(1);
        w.FlushSceneLoad();
        auto* audio = w.FindObjectOfType<AudioManager>(true);
        ASSERT_NE(audio, nullptr);
        // Ends early once the engine is ready; a world that makes nothing runs all 120 frames, two
        // seconds at 60 per second, to show that nothing turns up late.
        for (int frame = 0; frame < 120 && !library->Ready("Car Engine"); ++frame) w.Tick(1.0f / 60);
        w.Tick(1.0f / 60);  // the manager takes what was made on its next update
        EXPECT_EQ(library->Ready("Car Engine") != nullptr, heard) << "heard: " << heard;
        EXPECT_EQ(audio->FindSound("Car Engine")->source->isPlaying(), heard) << "heard: " << heard;
        // The run goes on all the same.
        EXPECT_EQ(w.scenes.activeSceneIndex(), 1);
        if (!heard) {
            for (const Sound& s : audio->sounds) EXPECT_EQ(s.clip, nullptr) << s.name;
        }
    }
}

TEST(StartUpSound, TheFirstFrameOfTheGameIsDrawnBeforeTheSongsAreMade) {
    BackgroundBoot boot;
    ASSERT_NE(boot.audio, nullptr);
    boot.w.Tick(1.0f / 60);
    auto* manager = boot.w.FindObjectOfType<run::GameManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(boot.w.scenes.activeSceneIndex(), 1);
    EXPECT_EQ(boot.w.time.frameCount, 1);
    int songsAskedFor = 0;
    for (const Sound& s : boot.audio->sounds) {
        if (!s.isMusic) continue;
        EXPECT_EQ(s.clip, nullptr) << s.name;
        EXPECT_FALSE(s.source->isPlaying()) << s.name;
        // Songs not asked for are passed over here, so the count below covers just those waiting
        // to fade in.
        if (!s.fadeInWhenReady) continue;
        ++songsAskedFor;
        EXPECT_EQ(s.gamePhase, GamePhase::Game) << s.name;
    }
    EXPECT_EQ(songsAskedFor, 1) << "the run's song waits for its clip";
    EXPECT_TRUE(boot.sound("Car Engine").playWhenReady);

    // The engine comes first, and starts the moment it is made.
    boot.library->Step();
    // A single step yields the engine and not yet the song, which pins the order of making.
    EXPECT_NE(boot.library->Ready("Car Engine"), nullptr);
    EXPECT_EQ(boot.library->Ready("Game Theme"), nullptr);
    boot.w.Tick(1.0f / 60);
    EXPECT_TRUE(boot.sound("Car Engine").source->isMainVoicePlaying());

    boot.library->Finish();
    boot.w.Tick(1.0f / 60);
    const Sound* song = nullptr;
    for (const Sound& s : boot.audio->sounds)
        if (s.isMusic && s.source->isPlaying()) song = &s;
    ASSERT_NE(song, nullptr) << "the run's song starts once it is made";
    EXPECT_EQ(song->gamePhase, GamePhase::Game);
    EXPECT_LT(song->source->volume, song->volume) << "with its fade-in";
    for (int i = 0; i < 120; ++i) boot.w.Tick(1.0f / 60);
    // The fade has to be over within these 120 ticks, two seconds of game time.
    EXPECT_FLOAT_EQ(song->source->volume, song->volume);
    // Waiting for a clip must not count as missing one.
    EXPECT_EQ(boot.audio->missingClips, 0);
}

TEST(StartUpSound, ARecordingWaitsForTheSoundsAskedForSoTheyAreNotLateOnItsClock) {
    // Nothing here calls Step or Finish: with waiting on, the first tick itself has to make the
    // sounds asked for, and the second starts them.
    BackgroundBoot boot(true);
    boot.w.Tick(1.0f / 60);
    EXPECT_NE(boot.library->Ready("Car Engine"), nullptr);
    EXPECT_EQ(boot.library->Ready("Menu Theme"), nullptr) << "only what was asked for";
    boot.w.Tick(1.0f / 60);
    EXPECT_TRUE(boot.sound("Car Engine").source->isMainVoicePlaying());
    int songs = 0;
    for (const Sound& s : boot.audio->sounds)
        if (s.isMusic && s.source->isMainVoicePlaying()) ++songs;
    EXPECT_EQ(songs, 1);
}

}  // namespace
}  // namespace lr::audio
