#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/SceneObject.h"
#include "support/TestWorld.h"

using namespace lr::platform;
using lr::test::TestWorld;

namespace {

// The frame counts in these tests rest on this length: 30 frames are half a second.
constexpr float kFrame = 1.0f / 60.0f;

// At 1000 samples a second the length is easy to follow: Clip(0.25) holds 250 samples and so lasts
// a quarter of a second. The samples are all alike, as only the length and the name matter here.
std::shared_ptr<const SoundClip> Clip(double seconds, std::string name = "clip") {
    auto c = std::make_shared<SoundClip>();
    c->name = std::move(name);
    c->sampleRate = 1000;
    c->samples.assign(static_cast<std::size_t>(seconds * 1000), 0.25f);
    return c;
}

struct AudioFixture : ::testing::Test {
    TestWorld w;
    // The world owns the source, so it is declared after the world and kept as a reference. A
    // one-second clip is set before each test.
    SoundSource& source = w->CreateObject("Speaker").Add<SoundSource>();
    void SetUp() override { source.clip = Clip(1.0); }
};

using SoundSourcePlayback = AudioFixture;

// A second Play moves the one main voice back to 0 instead of adding another, and the next frame
// counts on from there.
TEST_F(SoundSourcePlayback, PlayRestartsTheMainVoiceFromTheStart) {
    source.Play();
    w.Frames(30);
    EXPECT_NEAR(source.time(), 0.5, 1e-3);
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time(), 0.0f);
    w.Frames(1);
    EXPECT_NEAR(source.time(), kFrame, 1e-4);
}

// The first one-shot runs from 0 to 0.5 s and the second from 0.1 to 0.6 s, so after 31 frames one
// is left and after 37 (0.617 s) none. The main voice began at 0.1 s and ends at 1.1 s, which the
// 67 frames in all just pass.
TEST_F(SoundSourcePlayback, OneShotsOverlapEachOtherAndTheMainVoiceAndEndOnTheClock) {
    auto shortClip = Clip(0.5);
    source.PlayOneShot(shortClip);
    w.Frames(6);  // 0.1 s
    source.PlayOneShot(shortClip, 0.5f);
    EXPECT_EQ(source.oneShotsPlaying(), 2);
    EXPECT_FALSE(source.isMainVoicePlaying());
    EXPECT_TRUE(source.isPlaying());

    source.Play();  // a restart of the main voice leaves the one-shots alone
    EXPECT_EQ(source.oneShotsPlaying(), 2);

    w.Frames(25);  // 0.517 s: the first one-shot is over, the second is not
    EXPECT_EQ(source.oneShotsPlaying(), 1);
    w.Frames(6);
    EXPECT_EQ(source.oneShotsPlaying(), 0);
    EXPECT_TRUE(source.isPlaying()) << "the main voice (1 s) still plays";
    w.Frames(30);
    EXPECT_FALSE(source.isPlaying());
}

// The clip ends at 0.25 s, between frame 14 (0.233 s) and frame 16 (0.267 s). The mixer's own
// count must then be 0 as well: an ended voice is not kept as a silent one.
TEST_F(SoundSourcePlayback, AnEndedOneShotReportsNotPlayingInTheHeadlessWorld) {
    source.PlayOneShot(Clip(0.25));
    EXPECT_TRUE(source.isPlaying());
    w.Frames(14);  // 0.233 s
    EXPECT_TRUE(source.isPlaying());
    w.Frames(2);
    EXPECT_FALSE(source.isPlaying());
    ASSERT_NE(w->GetSystem<HeadlessMixer>(), nullptr) << "a headless mixer is added when none is installed";
    EXPECT_EQ(w->GetSystem<HeadlessMixer>()->VoicesPlaying(), 0);
}

TEST_F(SoundSourcePlayback, MainVoiceStopsAtItsEndUnlessLooping) {
    struct Case {
        bool loop;
        bool playingAfter;
        float timeAfter;
    };
    // After 1.25 s the looping voice has wrapped round once and stands at 0.25, while the other
    // has ended and reports 0.
    for (const Case& c : {Case{false, false, 0.0f}, Case{true, true, 0.25f}}) {
        SCOPED_TRACE(c.loop ? "looping" : "not looping");
        source.loop = c.loop;
        source.Play();
        w.Frames(75);  // 1.25 s of a 1 s clip
        EXPECT_EQ(source.isPlaying(), c.playingAfter);
        EXPECT_NEAR(source.time(), c.timeAfter, 1e-3);
        source.Stop();
    }
}

// Twelve frames are 0.2 s, so pitch 2.5 puts the voice at 0.5 s and pitch 0 leaves it at 0, still
// counted as playing. The ten-second clip is long enough that no case reaches the loop point.
TEST_F(SoundSourcePlayback, PitchScalesTheClockAndZeroHoldsIt) {
    for (float pitch : {0.0f, 0.5f, 1.0f, 2.5f}) {
        SCOPED_TRACE(pitch);
        source.loop = true;
        source.clip = Clip(10.0);
        source.pitch = pitch;
        source.Play();
        w.Frames(12);  // 0.2 s
        EXPECT_NEAR(source.time(), 0.2f * pitch, 1e-3);
        EXPECT_TRUE(source.isPlaying());
    }
}

// Voices run on real time, not on the scaled game time, and muting does not stop their clock. The
// one-second clip therefore still ends, after 61 frames (1.017 s).
TEST_F(SoundSourcePlayback, SoundGoesOnWhileTheGameIsPausedAndWhileMuted) {
    w->time.timeScale = 0;
    source.mute = true;
    source.Play();
    w.Frames(30);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.5, 1e-3);
    w.Frames(31);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(SoundSourcePlayback, StopEndsTheMainVoiceAndEveryOneShot) {
    source.Play();
    source.PlayOneShot(Clip(2.0));
    source.PlayOneShot(Clip(2.0));
    // Three frames are far shorter than the clips in use, so it is Stop that ends the voices and
    // not their own length.
    w.Frames(3);
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.oneShotsPlaying(), 0);
    EXPECT_FLOAT_EQ(source.time(), 0.0f);
}

TEST_F(SoundSourcePlayback, NothingPlaysWithoutAClip) {
    source.clip = nullptr;
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    source.PlayOneShot(nullptr);
    EXPECT_FALSE(source.isPlaying());
    // The one-shot without a clip is dropped with a single logged warning.
    EXPECT_EQ(w->log.Count(LogLevel::Warning, "PlayOneShot"), 1);
}

// From 0.9 s, three frames reach 0.95 s and four more reach 1.017 s, past the end of the
// one-second clip.
TEST_F(SoundSourcePlayback, SetTimeMovesTheMainVoice) {
    source.Play();
    source.SetTime(0.9f);
    w.Frames(3);
    EXPECT_NEAR(source.time(), 0.95, 1e-3);
    w.Frames(4);
    EXPECT_FALSE(source.isPlaying());
}

TEST(SoundSource, PlayOnAwakeStartsWhenCreatedAndDisablingSilences) {
    TestWorld w;
    auto clip = Clip(5.0);
    // The clip and the flag are set after Add has returned, so the sound can only start once the
    // builder has filled the object in. Making the object active again starts it anew, as creating
    // it did.
    ObjectTemplate tmpl{"Radio", [clip](SceneObject& root) {
                            auto& s = root.Add<SoundSource>();
                            s.clip = clip;
                            s.playOnAwake = true;
                        }};
    SceneObject* radio = w->Clone(tmpl);
    auto* s = radio->Get<SoundSource>();
    EXPECT_TRUE(s->isPlaying());
    radio->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    radio->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
}

// A backend stand-in that records what the clock tells it.
class RecordingMixer : public AudioMixer {
public:
    std::vector<std::string> events;

protected:
    // Voice events are kept as one line of text, such as "start main song", so that a whole
    // sequence can be compared at once, order included.
    void VoiceStarted(Channel&, Voice& v, bool isMain) override {
        events.push_back(Name("start", v, isMain));
    }
    void VoiceStopped(Channel&, Voice& v, bool isMain) override { events.push_back(Name("stop", v, isMain)); }
    void ChannelRemoved(Channel&) override { events.push_back("removed"); }

private:
    static std::string Name(const char* what, const Voice& v, bool isMain) {
        return std::string(what) + (isMain ? " main " : " shot ") + v.clip->name;
    }
};

TEST(AudioMixer, TellsTheBackendAboutStartsRestartsEndsAndDestroyedSources) {
    TestWorld w;
    // The mixer goes in before the source is made, so that no headless one is added in its place.
    // The cast is sound because the system was created as this type on the same line.
    auto& mixer = static_cast<RecordingMixer&>(w->AddSystem(std::make_unique<RecordingMixer>()));
    SceneObject& obj = w->CreateObject("Speaker");
    auto& s = obj.Add<SoundSource>();
    ASSERT_EQ(&MixerOf(*w), &mixer) << "sources use the installed mixer";
    s.clip = Clip(1.0, "song");
    s.Play();
    s.Play();
    s.PlayOneShot(Clip(0.1, "blip"));
    w.Frames(7);
    obj.Destroy();
    w.Frames(1);
    // The second Play shows up as a stop and a new start. The blip of 0.1 s ends by itself within
    // the seven frames (0.117 s), and destroying the object stops the song before its channel is
    // removed.
    EXPECT_EQ(mixer.events,
              (std::vector<std::string>{"start main song", "stop main song", "start main song",
                                        "start shot blip", "stop shot blip", "stop main song", "removed"}));
    EXPECT_EQ(mixer.VoicesPlaying(), 0);
    EXPECT_EQ(w->GetSystem<HeadlessMixer>(), nullptr);
}

}  // namespace

namespace {

// Plays a sound from inside a system hook, as an animation event does.
class EventSystem : public WorldSystem {
public:
    SoundSource* source = nullptr;
    // Plays only while the source is silent, so a new one-shot starts each time the last has
    // ended. Until the test sets the source, the hook does nothing.
    void OnAnimate(World&) override {
        if (source && !source->isPlaying()) source->PlayOneShot(Clip(0.1));
    }
};

TEST(AudioMixer, AFirstSoundPlayedFromASystemHookInstallsTheHeadlessMixerSafely) {
    TestWorld w;
    auto& events = static_cast<EventSystem&>(w->AddSystem(std::make_unique<EventSystem>()));
    w->AddSystem(std::make_unique<WorldSystem>());  // a system after it: the loop goes on past the hook
    // An inactive object: nothing resolves the mixer before the hook plays (the sanitizer
    // build catches the systems list growing under the frame's loop).
    SceneObject& obj = w->CreateObject("Later");
    obj.SetActive(false);
    events.source = &obj.Add<SoundSource>();
    // In this frame the hook plays the first sound, which needs a mixer, so the headless one is
    // added to the systems while the frame is still going through them.
    w.Frames(1);
    EXPECT_TRUE(events.source->isPlaying());
    EXPECT_NE(w->GetSystem<HeadlessMixer>(), nullptr);
    // The clip lasts only six frames, so a sound that is still playing after eleven must be a
    // later one-shot.
    w.Frames(10);
    EXPECT_TRUE(events.source->isPlaying()) << "replayed once the first one-shot ended";
}

}  // namespace

namespace {

using SoundPlaces = AudioFixture;

// The reference points into the channel's own list, which changes as voices start and end, so the
// tests ask for it again after running frames instead of holding on to it.
const AudioMixer::Voice& OnlyOneShot(TestWorld& w, const SoundSource& s) {
    const AudioMixer::Channel* ch = MixerOf(*w).ChannelOf(s);
    EXPECT_NE(ch, nullptr);
    EXPECT_EQ(ch->oneShots.size(), 1u);
    return ch->oneShots.front();
}

// The one-shot and the main voice both follow the rocket. Their place is known at once on playing,
// follows a move at the next frame, and stays at the last point seen, (-3, 0, 20), once the rocket
// is destroyed. The voice stays in the world then and does not fall back to the listener; only its
// link to the object is cleared.
TEST_F(SoundPlaces, AVoiceOnAnObjectMovesWithItAndStaysWhereItWasOnceTheObjectIsGone) {
    SceneObject& rocket = w->CreateObject("Rocket");
    rocket.transform.SetPosition({-3, 5, 10});
    source.PlayOneShot(Clip(1.0), SoundPlacement::On(rocket));
    source.Place(SoundPlacement::On(rocket));
    source.Play();
    EXPECT_EQ(OnlyOneShot(w, source).place.position, glm::vec3(-3, 5, 10)) << "placed from the first moment";

    rocket.transform.SetPosition({-3, 0, 20});
    w.Frames(1);
    EXPECT_EQ(OnlyOneShot(w, source).place.position, glm::vec3(-3, 0, 20));
    EXPECT_EQ(source.placement().position, glm::vec3(-3, 0, 20));

    rocket.Destroy();
    w.Frames(1);
    const AudioMixer::Voice& shot = OnlyOneShot(w, source);
    EXPECT_TRUE(shot.place.inWorld);
    EXPECT_EQ(shot.place.follow, nullptr);
    EXPECT_EQ(shot.place.position, glm::vec3(-3, 0, 20));
    EXPECT_EQ(source.placement().follow, nullptr);
    EXPECT_EQ(source.placement().position, glm::vec3(-3, 0, 20));
    w.Frames(10);  // the sanitizer build would catch a voice still reading the object
    EXPECT_TRUE(source.isMainVoicePlaying());
    EXPECT_EQ(source.oneShotsPlaying(), 1);
}

// The mixer keeps a short list of the objects voices follow; a long run follows far more
// objects over time than the list holds, and the ones still followed must stay on it.
TEST_F(SoundPlaces, AnObjectStillFollowedAfterManyOthersIsLetGoWhenItGoes) {
    SceneObject& car = w->CreateObject("Car");
    car.transform.SetPosition({1, 0, 2});
    // The car is followed from the start and throughout, so it is the entry that must outlast the
    // 150 pickups that come and go after it.
    source.Place(SoundPlacement::On(car));
    source.Play();
    SoundSource& shots = w->CreateObject("Shots").Add<SoundSource>();
    std::vector<SceneObject*> pickups;
    for (int i = 0; i < 150; ++i) {
        SceneObject& pickup = w->CreateObject("Pickup");
        pickups.push_back(&pickup);
        // At 0.01 s the clip is shorter than one frame, so the two frames that follow are enough
        // to end it.
        shots.PlayOneShot(Clip(0.01), SoundPlacement::On(pickup));
        w.Frames(2);  // the one-shot ends; its pickup is no longer followed
    }
    SceneObject& last = *pickups.back();
    // The last pickup is followed a second time, now with a clip long enough to be playing when
    // the pickup is destroyed.
    shots.PlayOneShot(Clip(1.0), SoundPlacement::On(last));
    car.transform.SetPosition({1, 0, 7});
    // The frame lets the voice take up the car's move before the car goes. Ending at z 7 and not
    // at 2 shows that it was followed up to its end.
    w.Frames(1);
    car.Destroy();
    last.Destroy();
    w.Frames(1);
    EXPECT_EQ(source.placement().follow, nullptr);
    EXPECT_EQ(source.placement().position, glm::vec3(1, 0, 7));
    const AudioMixer::Channel* ch = MixerOf(*w).ChannelOf(shots);
    ASSERT_NE(ch, nullptr);
    for (const AudioMixer::Voice& v : ch->oneShots) EXPECT_EQ(v.place.follow, nullptr);
    w.Frames(5);
}

TEST_F(SoundPlaces, OneShotsComeFromTheSourceUnlessGivenAPlaceOfTheirOwn) {
    struct Case {
        const char* name;
        SoundPlacement source;
        bool ownPlace;
        bool inWorld;
        glm::vec3 at;
    };
    const Case cases[] = {
        {"an unplaced source plays at the listener", SoundPlacement::AtListener(), false, false, {0, 0, 0}},
        {"a placed source plays where it is", SoundPlacement::At({4, 0, 2}), false, true, {4, 0, 2}},
        {"a one-shot's own point wins", SoundPlacement::AtListener(), true, true, {-3, 0, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a world of its own, so the channel holds just the one shot that
        // OnlyOneShot expects.
        TestWorld world;
        SoundSource& s = world->CreateObject("Speaker").Add<SoundSource>();
        s.Place(c.source);
        // Without a place of its own the shot takes the source's, such as (4, 0, 2) in the second
        // row. The third row gives one, and it wins over a source that plays at the listener.
        if (c.ownPlace)
            s.PlayOneShot(Clip(0.5), SoundPlacement::At(c.at));
        else
            s.PlayOneShot(Clip(0.5));
        world.Frames(1);
        const AudioMixer::Voice& shot = OnlyOneShot(world, s);
        EXPECT_EQ(shot.place.inWorld, c.inWorld);
        EXPECT_EQ(shot.place.position, c.at);
    }
}

TEST(AudioListener, TheMixerHearsFromTheListenersPoseOfEachFrame) {
    TestWorld w;
    SceneObject& rig = w->CreateObject("Rig");
    SceneObject& lens = rig.CreateChild("Lens");
    // The offset is local to the rig, so with the rig at z 500 the listener is heard from z 500 -
    // 11 = 489, at height 6. That shows the mixer uses the world pose and not the local one.
    lens.transform.localPosition = {0, 6, -11};
    lens.Add<AudioListener>();
    const AudioMixer& mixer = MixerOf(*w);
    rig.transform.SetPosition({0, 0, 500});
    w.Frames(1);
    EXPECT_EQ(mixer.listenerPose().position, glm::vec3(0, 6, 489));
    EXPECT_NEAR(glm::distance(mixer.listenerPose().forward, glm::vec3(0, 0, 1)), 0, 1e-5);

    // Turned round, as the camera is for the attack: the world's +x is now on its left.
    lens.transform.SetLocalEulerAngles({0, 180, 0});
    w.Frames(1);
    EXPECT_NEAR(glm::distance(mixer.listenerPose().forward, glm::vec3(0, 0, -1)), 0, 1e-5);
    EXPECT_NEAR(glm::distance(mixer.listenerPose().up, glm::vec3(0, 1, 0)), 0, 1e-5);

    // An inactive listener counts as none, so the pose goes back to the origin. It returns with
    // the listener, and destroying the lens has the same effect as switching it off.
    lens.SetActive(false);
    w.Frames(1);
    EXPECT_EQ(mixer.listenerPose().position, glm::vec3(0)) << "no listener: the origin";
    lens.SetActive(true);
    w.Frames(1);
    EXPECT_EQ(mixer.listenerPose().position, glm::vec3(0, 6, 489));
    lens.Destroy();
    w.Frames(2);
    EXPECT_EQ(mixer.listenerPose().position, glm::vec3(0));
}

}  // namespace
