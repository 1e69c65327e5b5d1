#include <gtest/gtest.h>

#include <optional>

#include "profile/GlobalController.h"
#include "support/ProfileFixture.h"

namespace lr {
namespace {

using profile::GlobalController;
using profile::GlobalScope;

// A watched replay beside the game: the replay's world boots and ticks on its own global state,
// and the game's comes back when the replay's world is gone.
TEST(GlobalScope, PutsTheLiveStateAsideForAWorldOfItsOwnAndBack) {
    test::GlobalFixture game;
    auto& live = game.Boot();
    ASSERT_EQ(GlobalController::instance, &live);
    {
        GlobalScope scope;
        EXPECT_EQ(GlobalController::instance, nullptr);
        EXPECT_EQ(GlobalScope::PutAside(), &live);
        test::GlobalFixture replay(2);
        auto& own = replay.Boot();
        EXPECT_EQ(GlobalController::instance, &own);
        replay.w.Frames(3);
        EXPECT_EQ(GlobalController::instance, &own);
    }
    EXPECT_EQ(GlobalController::instance, &live);
    EXPECT_EQ(GlobalScope::PutAside(), nullptr);
    game.w.Frames(1);
}

TEST(GlobalScope, AStateThatGoesWhileAsideIsNotPutBack) {
    std::optional<test::GlobalFixture> game(std::in_place);
    game->Boot();
    {
        GlobalScope scope;
        game.reset();
        EXPECT_EQ(GlobalScope::PutAside(), nullptr);
    }
    EXPECT_EQ(GlobalController::instance, nullptr) << "no pointer to a world that is gone";
}

// Each way of breaking the swap stops the program and says how, instead of one world's
// behaviours going on with the other's global state.
TEST(GlobalScopeDeathTest, EveryMisuseStopsWithItsReason) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            GlobalScope outer;
            GlobalScope inner;
        },
        "scopes do not nest");
    EXPECT_DEATH(
        {
            test::GlobalFixture game;
            game.Boot();
            GlobalScope scope;
            game.w.Frames(1);
        },
        "the world put aside ticked");
    EXPECT_DEATH(
        {
            std::optional<GlobalScope> scope(std::in_place);
            test::GlobalFixture replay;
            replay.Boot();
            scope.reset();
        },
        "still live");
}

}  // namespace
}  // namespace lr
