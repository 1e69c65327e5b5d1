// Frames of a run that has started allocate nothing on the heap: the things that happen for
// the first time long after the scene was built (a pickup joining the physics world and riding
// with the car, traffic and cones placed on the road, the mission rewards flying on the dead
// screen) find their storage made with the scene. The benchmark bench_run checks ten minutes of
// play; this is the short scripted stretch of it that every test run covers. The counter
// replaces the allocator of this program only (one test program per folder).
#include <gtest/gtest.h>

#include <string>

#include "../../bench/AllocationCounter.h"
#include "history/RunHistory.h"
#include "menu/AnimatedNumber.h"
#include "menu/ParticleTarget.h"
#include "platform/core/BlockHeap.h"
#include "platform/core/SceneObject.h"
#include "platform/store/ProfileFile.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextLabel.h"
#include "profile/Bounded.h"
#include "profile/LevelSystem.h"
#include "road/MapController.h"
#include "road/ObjectPool.h"
#include "run/Captions.h"
#include "run/Player.h"
#include "run/UIManager.h"
#include "support/EndRunFixture.h"
#include "support/TempDir.h"

using namespace lr;
using lr::test::EndRunFixture;

namespace {

// Steps the world a frame at a time until `done` (checked between frames, uncounted) or the
// time runs out, and tells how many allocations the frames made and in which frame the first.
struct Counted {
    long allocations = 0;
    int firstFrame = -1;
    int frames = 0;
    bool done = false;
};

template <class Done>
Counted StepUntil(EndRunFixture& e, Done done, double seconds) {
    Counted c;
    const int limit = static_cast<int>(seconds * 60);
    while (c.frames < limit && !(c.done = done())) {
        const long before = allocations.load();
        recordAllocationSites = true;
        e.f.Frames(1);
        recordAllocationSites = false;
        const long made = allocations.load() - before;
        if (made > 0 && c.firstFrame < 0) c.firstFrame = c.frames;
        c.allocations += made;
        ++c.frames;
    }
    // Where they came from, for the failure's message.
    if (c.allocations > 0) PrintAllocationSites(stderr, 8);
    return c;
}

// A player who has played before: the profile already holds what a pickup writes (the
// in-memory profile of the tests makes a key the first time it is written).
lr::test::GameFixture::Setup Returning() {
    lr::test::GameFixture::Setup setup;
    setup.profile = [](platform::SettingsStore& s) {
        s.SetInt("coins", 100);
        s.SetInt("sapphires", 1);
        s.SetInt("highscore", 5000);
    };
    return setup;
}

struct Drive : EndRunFixture {
    Drive() : EndRunFixture(Returning()) {
        run::Player& car = f.player();
        car.difficultySpeed = 0;
        car.accelerationSpeed = 0;
        car.forwardSpeed = car.maxForwardSpeed = 20;
        f.Frames(2);
    }
    float carZ() { return f.player().transform().position().z; }
    platform::SceneObject& Place(road::ObjectPool* pool, glm::vec3 at) {
        platform::SceneObject* o = pool->GetResetedObject();
        o->transform.SetPosition(at);
        return *o;
    }
};

}  // namespace

// With every comfort setting on, a caption written and shown in play takes nothing either.
TEST(WarmFrames, CaptionsInHighContrastWithReducedMotionAllocateNothing) {
    lr::test::GameFixture::Setup setup = Returning();
    const auto coins = setup.profile;
    setup.profile = [coins](platform::SettingsStore& s) {
        coins(s);
        s.SetInt("captions", 1);
        s.SetInt("high contrast", 1);
        s.SetInt("reduced motion", 1);
    };
    EndRunFixture e(setup);
    e.f.Frames(2);
    auto* captions = e.f->FindObjectOfType<run::Captions>();
    ASSERT_NE(captions, nullptr);
    e.f.player().Boost();
    const glm::vec3 left = e.f.player().transform().position() + glm::vec3(-3, 0, 10);
    captions->Post(run::Cue::RocketLockOn, &left);
    const Counted shown = StepUntil(
        e, [&] { return captions->texts[1]->text() == "Boost running out"; }, 3);
    ASSERT_TRUE(shown.done) << "the boost's end was captioned";
    EXPECT_EQ(shown.allocations, 0) << "first in frame " << shown.firstFrame << " of " << shown.frames;
}

TEST(WarmFrames, PickupsTrafficAndConesJoiningTheRoadAllocateNothing) {
    Drive d;
    road::MapController& map = d.f.map();
    // In the next lane and far enough ahead not to be hit in this stretch: they join the
    // simulation and drive or stand there.
    d.Place(map.enemiesPool, {3, 0, d.carZ() + 40});
    d.Place(map.conesPool, {-3, 0, d.carZ() + 60});
    platform::SceneObject& coin = d.Place(map.coinsPool, {0, 1, d.carZ() + 6});
    const Counted collect = StepUntil(
        d, [&] { return coin.parent() == &d.f.player().object(); }, 2);
    ASSERT_TRUE(collect.done) << "the coin was not collected";
    EXPECT_EQ(collect.allocations, 0) << "first in frame " << collect.firstFrame << " of " << collect.frames;
    // It rides with the car through its animation and goes back to its pool.
    const Counted ride = StepUntil(
        d, [&] { return !coin.activeSelf(); }, 2);
    ASSERT_TRUE(ride.done);
    EXPECT_EQ(ride.allocations, 0) << "first in frame " << ride.firstFrame << " of " << ride.frames;
}

TEST(WarmFrames, MissionRewardsFlyingToTheirCountersAllocateNothing) {
    EndRunFixture e;
    for (auto& mission : e.global().activeMissions) mission.completed = false;
    e.Complete(0, 20, 80, missions::Rarity::Rare);
    e.Complete(2, 5, 10, missions::Rarity::Legendary);
    e.Crash(200);
    run::UIManager& ui = e.ui();
    ASSERT_TRUE(e.RunUntil([&] { return e.ScreenIs("Quests Completed"); }));
    // Two missions send three rewards each; the stretch ends when every one has been counted.
    const Counted flights = StepUntil(
        e,
        [&] {
            return ui.missionsExpReward->desiredNumber == 90 && ui.missionsCoinsReward->desiredNumber == 25 &&
                   ui.missionsPointsReward->desiredNumber > 0;
        },
        10);
    ASSERT_TRUE(flights.done) << "the rewards did not all land";
    EXPECT_EQ(flights.allocations, 0) << "first in frame " << flights.firstFrame << " of " << flights.frames;
    // Then the missions that follow are listed, in rows made with the screen.
    const Counted list = StepUntil(
        e, [&] { return e.ScreenIs("Updated Quests"); }, 10);
    ASSERT_TRUE(list.done);
    EXPECT_EQ(list.allocations, 0) << "first in frame " << list.firstFrame << " of " << list.frames;
    EXPECT_EQ(ui.updatedMissionsContainer->ChildCount(), e.global().activeMissions.size());
}

// The dead screen of a run that beat the best distance, with the offer to triple its coins:
// both texts run past a short string's own buffer, and both come up in play. The run is saved
// in the same frame.
TEST(WarmFrames, ADeadScreenWithANewBestAndTheCoinOfferAllocatesNothing) {
    lr::test::TempDir dir;
    EndRunFixture e(Returning());
    e.InstallAds(platform::LocalAdService::Mode::Finish);
    // The game's own profile file: the tests' in-memory store copies itself for every change.
    e.f->store =
        platform::OpenProfileStore(dir.File("profile.sqlite3"), e.f->log, &history::RunHistory::Schema());
    e.CollectCoins(1234);
    e.f.Frames(2);
    e.Crash(12345);
    platform::SceneObject* best = nullptr;
    const Counted shown = StepUntil(
        e,
        [&] {
            if (!best) best = e.f->Find("High Score");
            return best && best->Get<platform::TextLabel>()->text() == "NEW HIGHSCORE! 12,345m" &&
                   e.alert().IsVisible();
        },
        10);
    ASSERT_TRUE(shown.done) << "the new best and the coin offer were shown";
    EXPECT_EQ(shown.allocations, 0) << "first in frame " << shown.firstFrame << " of " << shown.frames;
}

// The experience tally of a player far along, past a level that unlocks two cars: the notice
// listing the cars is longer than a short string holds.
TEST(WarmFrames, ATallyPastALevelWithNewCarsAllocatesNothing) {
    const int level = profile::kMaxLevel - 1;
    const int span = profile::LevelSystem::GetTotalLevelExperience(level);
    lr::test::GameFixture::Setup setup = Returning();
    setup.beforeGame = [=](profile::GlobalController& g) {
        g.levelSystem = profile::LevelSystem(level, span - 100, 0);
        g.levelSystem.resetImages = &g.resetImages;
    };
    EndRunFixture e(setup);
    auto& cars = e.global().cars;
    ASSERT_GE(cars.size(), 2u);
    for (auto& car : cars) car.requiredLevel = profile::kMaxLevel + 1;
    for (auto* car : {&cars[0], &cars[1]}) {
        car->requiredLevel = level + 1;
        car->requiredReset = 0;
        car->acquired = false;
    }
    run::GameManager& game = e.game();
    game.newExperience = 400;
    game.StartRoutine(game.CheckExperience());
    const Counted tally = StepUntil(
        e, [&] { return e.alert().IsVisible(); }, 3);
    ASSERT_TRUE(tally.done) << "the new cars were announced";
    EXPECT_EQ(e.global().levelSystem.level, level + 1);
    EXPECT_NE(e.alert().description->text().find(" and "), std::string::npos)
        << e.alert().description->text();
    EXPECT_EQ(tally.allocations, 0) << "first in frame " << tally.firstFrame << " of " << tally.frames;
}

TEST(WarmFrames, StockedBlockSizesComeWithoutTheSystemAllocator) {
    namespace heap = platform::block_heap;
    heap::Stock(256, 24);
    void* blocks[24];
    const long before = allocations.load();
    for (void*& block : blocks) block = heap::Allocate(200);
    const long made = allocations.load() - before;
    for (void* block : blocks) heap::Free(block);
    EXPECT_EQ(made, 0);
}

// A counter in every script lays out again each frame: once the first layouts are done, the
// next ones (new digits, the same shape of text) shape, reorder and break without allocating,
// Arabic's FriBiDi levels included.
TEST(WarmFrames, CountersInEveryScriptLayOutWithoutAllocating) {
    struct Case {
        const char* format;
        bool rightToLeft;
    } cases[] = {
        {"{} m", false},
        {"م {}", true},                             // Arabic: the metre sign, then the number
        {"<color=#FFD000>{}</color> सिक्के", false},  // Hindi: coins
        {"{} メートル", false},                     // Japanese: metres
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        platform::TextStyle style;
        style.fontSize = 48.0f;
        style.rightToLeft = c.rightToLeft;
        platform::ParsedRichText parsed;
        platform::TextLayout layout;
        std::string text;
        const auto layOut = [&](int value) {
            text.clear();
            fmt::format_to(std::back_inserter(text), fmt::runtime(c.format), value);
            platform::ParseRichText(text, parsed);
            platform::LayoutRichText(parsed, style, {600.0f, 100.0f}, nullptr, layout);
        };
        text.reserve(64);
        for (int v = 1000; v < 1010; ++v) layOut(v);  // warm
        const long before = allocations.load();
        for (int v = 1010; v < 9999; v += 37) layOut(v);
        EXPECT_EQ(allocations.load() - before, 0);
        EXPECT_FALSE(layout.missingGlyph);
    }
}
