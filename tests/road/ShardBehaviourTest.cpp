/*
 * Creates eight shards in one seeded world, runs a frame and checks that their rotations are valid
 * and differ from one another.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/SceneObject.h"
#include "road/ShardBehaviour.h"
#include "support/TestWorld.h"

using namespace lr;
using lr::test::TestWorld;

TEST(ShardBehaviour, EachPieceStartsAtItsOwnRandomOrientation) {
    TestWorld w(11);
    std::vector<platform::SceneObject*> shards;
    for (int i = 0; i < 8; ++i) {
        auto& o = w->CreateObject("Shard");
        o.Add<road::ShardBehaviour>();
        shards.push_back(&o);
    }
    w.Frames(1);
    for (std::size_t i = 0; i < shards.size(); ++i) {
        const glm::quat q = shards[i]->transform.rotation();
        EXPECT_NEAR(glm::length(glm::vec4(q.x, q.y, q.z, q.w)), 1.0f, 1e-4f);
        // Compares each pair once. Equal rotations give a dot product of 1 or -1, so a size below
        // 0.9999 means they differ.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_LT(std::abs(glm::dot(q, shards[j]->transform.rotation())), 0.9999f) << i << " " << j;
    }
}
