#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameWorld.h"
#include "app/InputScript.h"
#include "app/Options.h"
#include "platform/core/World.h"
#include "platform/ui/ScrollView.h"
#include "support/ProfileFixture.h"

namespace {

lr::app::Options Fresh(const lr::test::TempDir& dir, const std::string& scene) {
    lr::app::Options o;
    o.headless = true;
    o.quiet = true;
    o.seed = 1;
    o.scene = scene;
    o.width = 1080;
    o.height = 1920;
    o.profilePath = (dir.path / "profile.sqlite3").string();
    return o;
}

}  // namespace

// A first launch goes straight to the game and its tutorial, unless --scene names the scene
// to show: then that scene comes up and the tutorial waits for the first real run.
TEST(StartScene, SceneOptionWinsOverTheFirstLaunchJump) {
    struct Case {
        std::string scene;
        std::string shown;
    };
    const std::vector<Case> cases = {{"", "Game"}, {"menu", "Menu"}, {"garage", "Garage"}, {"game", "Game"}};
    for (const Case& c : cases) {
        lr::test::TempDir dir;
        lr::app::GameWorld game = lr::app::BuildGameWorld(Fresh(dir, c.scene));
        lr::platform::World& world = *game.world;
        world.Tick(1.0f / 60.0f);
        EXPECT_EQ(world.scenes.activeSceneName(), c.shown) << "--scene " << c.scene;
        EXPECT_FALSE(world.scenes.loadPending()) << "--scene " << c.scene;
        EXPECT_EQ(world.store->GetInt("tutorial") == 1, c.shown == "Game") << "--scene " << c.scene;
        if (c.shown != "Game") {
            // The first real run still gets its tutorial.
            world.scenes.LoadScene("Game");
            world.Tick(1.0f / 60.0f);
            world.Tick(1.0f / 60.0f);
            EXPECT_EQ(world.store->GetInt("tutorial"), 1) << "--scene " << c.scene;
            const lr::platform::SceneObject* tutorial = world.Find("Tutorial");
            EXPECT_TRUE(tutorial && tutorial->activeInHierarchy()) << "--scene " << c.scene;
        }
    }
}

TEST(StartScene, AScriptedDragScrollsTheGarageList) {
    lr::test::TempDir dir;
    lr::app::GameWorld game = lr::app::BuildGameWorld(Fresh(dir, "garage"));
    lr::platform::World& world = *game.world;
    std::string error;
    // Up the screen (y grows upward) over the upgrade rows in the lower half.
    auto script = lr::app::InputScript::Parse("1 drag 540 300 540 900 0.5\n", "drag.txt", error);
    ASSERT_TRUE(script) << error;
    script->Attach(world.input);
    for (int i = 0; i < 40; ++i) world.Tick(1.0f / 60.0f);
    auto* scroll = world.FindObjectOfType<lr::platform::ScrollView>();
    ASSERT_TRUE(scroll);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
    for (int i = 0; i < 60; ++i) world.Tick(1.0f / 60.0f);
    EXPECT_LT(scroll->verticalNormalizedPosition(), 0.9f);
}
