#include <gtest/gtest.h>

#include "content/DataLoader.h"
#include "content/MenuContent.h"
#include "platform/ui/Sprite.h"

namespace lr {
namespace {

// The menu draws mission rows and the garage inline currency icons: every name the catalogues
// give them must be a sprite of the screens' set, or it shows as a blank square.
TEST(FrontEndSprites, NameEveryIconTheCataloguesUse) {
    std::string error;
    const content::GameData* data = content::LoadedGameData(&error);
    ASSERT_NE(data, nullptr) << error;
    const auto sprites = content::FrontEndSprites();
    for (const auto& mission : data->missions)
        EXPECT_TRUE(sprites->Has(mission.icon.name)) << mission.icon.name;
    EXPECT_TRUE(sprites->Has(data->global.missionCompleteIcon.name));
    for (const char* currency : {"Coin", "Sapphire"}) EXPECT_TRUE(sprites->Has(currency)) << currency;
}

}  // namespace
}  // namespace lr
