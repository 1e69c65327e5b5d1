#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameWorld.h"
#include "app/InputScript.h"
#include "app/Options.h"
#include "content/SoundLibrary.h"
#include "menu/MenuManager.h"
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

TEST(StartScene, AScriptedDragScrollsAList) {
    lr::test::TempDir dir;
    lr::app::GameWorld game = lr::app::BuildGameWorld(Fresh(dir, "menu"));
    lr::platform::World& world = *game.world;
    world.Tick(1.0f / 60.0f);
    auto* menu = world.FindObjectOfType<lr::menu::MenuManager>();
    ASSERT_TRUE(menu && menu->scrollRect);
    menu->OpenPrivacyPolicy();
    world.Tick(1.0f / 60.0f);
    lr::platform::ScrollView& scroll = *menu->scrollRect;
    ASSERT_GT(scroll.Overflow().y, 0.0f) << "the policy text is longer than its panel";
    ASSERT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1.0f);

    // Up the screen (y grows upward) inside the panel, once the menu has faded in: the text
    // follows the finger.
    const lr::platform::UiRect view = scroll.ViewportScreenRect();
    const float x = (view.min.x + view.max.x) / 2, h = view.max.y - view.min.y;
    const std::string line = fmt::format("2 drag {:.0f} {:.0f} {:.0f} {:.0f} 0.5\n", x, view.min.y + 0.2f * h,
                                         x, view.min.y + 0.7f * h);
    std::string error;
    auto script = lr::app::InputScript::Parse(line, "drag.txt", error);
    ASSERT_TRUE(script) << error;
    script->Attach(world.input);
    for (int i = 0; i < 180; ++i) world.Tick(1.0f / 60.0f);
    EXPECT_LT(scroll.verticalNormalizedPosition(), 1.0f) << line;
    EXPECT_FALSE(scroll.dragging());
}

// Sounds are made for a run that something plays or records: a window, or a headless run with
// --audio-out; a plain headless run (tests, balance players) makes none.
TEST(StartScene, SoundsAreMadeOnlyWhenHeardOrRecorded) {
    struct Case {
        bool headless;
        bool recorded;
        bool makesSounds;
    };
    for (const Case& c : {Case{true, false, false}, Case{true, true, true}}) {
        lr::test::TempDir dir;
        lr::app::Options o = Fresh(dir, "menu");
        o.headless = c.headless;
        if (c.recorded) o.audioOut = (dir.path / "run.wav").string();
        lr::app::GameWorld game = lr::app::BuildGameWorld(o);
        game.world->log.echo = false;
        auto* background = game.world->GetSystem<lr::content::BackgroundSynthesis>();
        ASSERT_NE(background, nullptr);
        EXPECT_EQ(background->makeSounds, c.makesSounds) << "recorded: " << c.recorded;
        lr::app::FinishAudioOut(game);
    }
}
