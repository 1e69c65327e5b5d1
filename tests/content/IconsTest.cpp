#include <gtest/gtest.h>

#include "content/Icons.h"
#include "content/MenuContent.h"
#include "platform/ui/SpriteCanvas.h"

namespace lr::content {
namespace {

// Opaque and clear pixels of a 64-pixel picture.
std::pair<int, int> Coverage(const platform::SpriteArt& art) {
    platform::SpriteCanvas canvas(64);
    art(canvas);
    platform::SpriteImage img;
    canvas.Store(img);
    EXPECT_EQ(img.width, 64);
    EXPECT_EQ(img.rgba.size(), 64u * 64u * 4u);
    int opaque = 0, clear = 0;
    for (std::size_t i = 3; i < img.rgba.size(); i += 4) {
        if (img.rgba[i] > 200) ++opaque;
        if (img.rgba[i] < 10) ++clear;
    }
    return {opaque, clear};
}

// Every picture the screens name comes from the sprite set by its exact name; names that mean
// a plain panel have none, and a name the set does not hold is no picture at all (the renderer
// no longer guesses from parts of a name: "Back Button" is not an arrow).
TEST(Icons, SpritesGetTheirPicturesFromTheSetByName) {
    const auto sprites = FrontEndSprites();
    for (const char* name :
         {"Coin", "Sapphire", "Music", "Sound", "Vibrate", "Swipe", "Tap", "Pause", "Lock",
          "Mission Complete", "Arrow Left", "Arrow Right", "Distance", "Cone", "Boost", "Helicopter"}) {
        SCOPED_TRACE(name);
        const platform::SpriteRecord* record = sprites->Find(name);
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(record->art);
        const auto [opaque, clear] = Coverage(record->art);
        EXPECT_GT(opaque, 200) << "a picture, not an empty square";
        EXPECT_GT(clear, 200) << "with a transparent surround";
    }
    for (const char* panel : {"Panel", "Button"}) {
        ASSERT_NE(sprites->Find(panel), nullptr) << panel;
        EXPECT_FALSE(sprites->Find(panel)->art) << panel;
    }
    for (const char* unknown : {"", "Back Button", "coin_icon", "Rank 3"})
        EXPECT_EQ(sprites->Find(unknown), nullptr);
}

TEST(Icons, BadgesFollowTheirRankNotTheirName) {
    platform::SpriteImage pictures[3];
    for (int rank : {0, 1, 3}) {
        platform::SpriteCanvas canvas(64);
        icons::Badge(rank)(canvas);
        canvas.Store(pictures[rank == 3 ? 2 : rank]);
    }
    EXPECT_GT(Coverage(icons::Badge(3)).first, 200);
    EXPECT_NE(pictures[0].rgba, pictures[1].rgba) << "each rank its own colour";
    EXPECT_NE(pictures[1].rgba, pictures[2].rgba);
}

TEST(Icons, UntintedSpritesKeepThePicturesAndDropTheTints) {
    const auto tinted = FrontEndSprites();
    const auto plain = UntintedSprites();
    ASSERT_EQ(plain->records().size(), tinted->records().size());
    const platform::SpriteRecord* coin = plain->Find("Coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_TRUE(coin->art);
    EXPECT_EQ(coin->color, platform::Color{1.0f});
    EXPECT_NE(tinted->Find("Coin")->color, platform::Color{1.0f});
}

}  // namespace
}  // namespace lr::content
