/*
 * Checks the two pools that recycle objects of the road, ObjectPool with one template and MapPool
 * with several kinds of segment. Each test sets the templates and the starting size on a new pool
 * and then runs one frame, in which the pool creates its inactive clones. GetInactiveFromPool only
 * finds or adds a free clone, while GetResetedObject also activates it; a clone becomes free again
 * when it is deactivated.
 */
#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "road/MapPool.h"
#include "road/MapTrackBehaviour.h"
#include "road/ObjectPool.h"
#include "support/TestWorld.h"

using namespace lr;
using lr::test::TestWorld;

namespace {

platform::ObjectTemplate Coin() {
    return {"Coin", [](platform::SceneObject& root) {
                root.transform.localPosition = {0, 1.5f, 0};
                root.CreateChild("Model");
            }};
}

// The template and size must be set before the frame runs, because the pool fills itself from them
// then. The pool belongs to an object of the world, so the reference is good only as long as w
// lives.
road::ObjectPool& MakePool(TestWorld& w, int size) {
    auto& pool = w->CreateObject("Coins").Add<road::ObjectPool>();
    pool.objectTemplate = Coin();
    pool.startingPoolSize = size;
    w.Frames(1);
    return pool;
}

// The wall flag sits on the root's MapTrackBehaviour, where the tests read it back from each
// clone. It is captured by value because the template builds clones long after this call.
platform::ObjectTemplate Segment(bool wall) {
    return {wall ? "Road Walls" : "Road", [wall](platform::SceneObject& root) {
                root.Add<road::MapTrackBehaviour>().hasWall = wall;
                root.CreateChild("Model");
            }};
}

}  // namespace

TEST(ObjectPool, StartsWithInactiveClonesUnderThePoolObject) {
    TestWorld w;
    auto& pool = MakePool(w, 3);
    ASSERT_EQ(pool.pool.size(), 3u);
    for (auto* clone : pool.pool) {
        EXPECT_FALSE(clone->activeSelf());
        EXPECT_EQ(clone->parent(), &pool.object());
    }
    // Taken from the height that the template gives its root.
    EXPECT_FLOAT_EQ(pool.templateHeight, 1.5f);
}

TEST(ObjectPool, HandsOutTheFirstFreeCloneAndGrowsOnlyWhenNoneIsFree) {
    TestWorld w;
    auto& pool = MakePool(w, 3);
    pool.pool[0]->SetActive(true);
    // Clone 0 is in use, so clone 1 is next. Asking doesn't claim it: it stays inactive, and the
    // pool stays at 3.
    EXPECT_EQ(pool.GetInactiveFromPool(), pool.pool[1]);
    EXPECT_EQ(pool.pool.size(), 3u);

    // Clones 1 and 2 serve the first two requests, and the third has to add a fourth clone. With
    // all four active, the next request adds a fifth, at the back and still inactive.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(pool.GetResetedObject()->activeSelf());
    EXPECT_EQ(pool.pool.size(), 4u);
    auto* grown = pool.GetInactiveFromPool();
    EXPECT_EQ(pool.pool.size(), 5u);
    EXPECT_EQ(grown, pool.pool.back());
    EXPECT_FALSE(grown->activeSelf());
}

TEST(ObjectPool, DisableAllObjectsFreesEveryCloneWithoutShrinking) {
    TestWorld w;
    auto& pool = MakePool(w, 2);
    // Four requests to a pool of two leave it at four clones, all active.
    for (int i = 0; i < 4; ++i) pool.GetResetedObject();
    ASSERT_EQ(pool.ActiveCount(), 4u);
    pool.DisableAllObjects();
    EXPECT_EQ(pool.ActiveCount(), 0u);
    EXPECT_EQ(pool.pool.size(), 4u);
    EXPECT_EQ(pool.GetInactiveFromPool(), pool.pool[0]);
}

TEST(MapPool, NeverHandsOutAWalledSegmentWhenWallsAreRefused) {
    TestWorld w(7);
    auto& pool = w->CreateObject("Road Pool").Add<road::MapPool>();
    pool.mapTracks = {Segment(true), Segment(false)};
    pool.startingPoolPerTrack = 3;
    w.Frames(1);
    ASSERT_EQ(pool.pool.size(), 6u);
    for (int i = 0; i < 40; ++i) {
        // The argument true refuses walls.
        auto* segment = pool.GetResetedObject(true);
        ASSERT_NE(segment, nullptr);
        EXPECT_FALSE(segment->Get<road::MapTrackBehaviour>()->hasWall);
        EXPECT_TRUE(segment->activeSelf());
        // Free half of them again so the search keeps meeting walled segments on the way.
        if (i % 2 == 1)
            for (auto* o : pool.pool) o->SetActive(false);
    }
    for (auto* o : pool.pool) {
        if (o->Get<road::MapTrackBehaviour>()->hasWall) {
            EXPECT_FALSE(o->activeSelf());
        }
    }
}

// Two templates with one clone each make two segments; with both active, the request adds a third
// under the pool object and leaves activating it to the caller.
TEST(MapPool, GrowsByOneFromATemplateWhenEverySegmentIsInUse) {
    TestWorld w(3);
    auto& pool = w->CreateObject("Road Pool").Add<road::MapPool>();
    pool.mapTracks = {Segment(true), Segment(false)};
    pool.startingPoolPerTrack = 1;
    w.Frames(1);
    for (auto* segment : pool.pool) segment->SetActive(true);
    auto* extra = pool.GetInactiveFromPool();
    EXPECT_EQ(pool.pool.size(), 3u);
    EXPECT_EQ(extra, pool.pool.back());
    EXPECT_FALSE(extra->activeSelf());
    EXPECT_EQ(extra->parent(), &pool.object());
}

// When no template is free of walls, the pool prefers a walled segment to a gap in the road: it
// returns an active one and logs the error once.
TEST(MapPool, WithoutAWallFreeSegmentTheAttackRoadKeepsItsWalls) {
    TestWorld w(5);
    auto& pool = w->CreateObject("Road Pool").Add<road::MapPool>();
    pool.mapTracks = {Segment(true)};
    pool.startingPoolPerTrack = 2;
    w.Frames(1);
    auto* segment = pool.GetResetedObject(true);
    ASSERT_NE(segment, nullptr);
    EXPECT_TRUE(segment->activeSelf());
    EXPECT_EQ(w->log.Count(platform::LogLevel::Error, "no road segment without walls"), 1);
}
