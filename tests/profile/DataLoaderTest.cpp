#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "content/DataLoader.h"
#include "content/GlobalContent.h"
#include "profile/GlobalController.h"
#include "support/TestWorld.h"

namespace lr::content {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A copy of the shipped data in a temporary directory, for one file to be spoiled.
struct DataCopy {
    fs::path dir;
    explicit DataCopy(const std::string& name) {
        dir = fs::temp_directory_path() / ("lanerush-data-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const auto& e : fs::directory_iterator(LR_DATA_DIR))
            if (e.path().extension() == ".json") fs::copy_file(e.path(), dir / e.path().filename());
    }
    ~DataCopy() { fs::remove_all(dir); }
    void Replace(const std::string& file, const std::string& from, const std::string& to) {
        std::string text = ReadText(dir / file);
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        std::ofstream(dir / file) << text;
    }
};

TEST(DataLoader, ShippedCatalogsLoadComplete) {
    GameData data;
    std::string error;
    ASSERT_TRUE(LoadGameData(LR_DATA_DIR, data, error)) << error;

    EXPECT_GE(data.cars.size(), 8u);
    int adCars = 0, cheapest = 1 << 30;
    for (const auto& car : data.cars) {
        adCars += car.unlockableWithAd;
        EXPECT_LE(car.requiredReset, 2);
        EXPECT_GE(car.requiredLevel, 1);
        EXPECT_LE(car.requiredLevel, 60);
        if (car.id == 0) {
            EXPECT_TRUE(car.acquired);
        }
        if (car.price > 0) cheapest = std::min(cheapest, car.price);
    }
    EXPECT_EQ(adCars, 1);
    EXPECT_LE(cheapest, 500) << "the first purchase should be a few runs away";

    std::set<missions::MissionType> types;
    for (const auto& m : data.missions) {
        types.insert(m.type);
        EXPECT_GE(m.difficultyGoals->size(), 3u) << m.id;
        EXPECT_LE(m.difficultyGoals->size(), 4u) << m.id;
    }
    EXPECT_GE(data.missions.size(), 24u);
    EXPECT_EQ(types.size(), 10u);
    EXPECT_EQ(data.badges.size(), 11u);
    EXPECT_FALSE(data.global.gameId.empty());
}

TEST(DataLoader, AMalformedFileNamesTheFileAndTheField) {
    const struct {
        const char* file;
        const char* from;
        const char* to;
        const char* message;
    } cases[] = {
        {"cars.json", "\"price\": 400", "\"price\": \"400\"",
         "cars.json: cars[1].price: expected an integer"},
        {"cars.json", "\"id\": 0,", "\"id\": 99,", "cars.json: cars: no car with id 0"},
        {"cars.json", "\"bodyColor\": \"#1E88E5\"", "\"bodyColor\": \"blue\"",
         "cars.json: cars[1].bodyColor"},
        {"cars.json", "\"shape\": \"van\"", "\"shape\": \"bus\"",
         "cars.json: cars[4].shape: unknown car shape \"bus\""},
        {"upgrades.json", "\"id\": 3,", "\"id\": 7,", "upgrades.json: upgrades: no upgrade with id 3"},
        {"upgrades.json", "\"currency\": \"Sapphire\"", "\"currency\": \"Gold\"", "upgrades[2].currency"},
        {"missions.json", "\"type\": \"ConeHit\"", "\"type\": \"ConeHits\"",
         "missions[10].type: unknown mission type"},
        {"missions.json", "\"id\": 2,", "\"id\": 1,", "missions[1].id: id 1 used twice"},
        {"missions.json", "({1} m to go)", "", "missions[14].description: needs the placeholder {1}"},
        {"ranks.json", "\"reset\": 1,", "\"reset\": 5,", "ranks.json: badges[1].reset"},
        {"sounds.json", "\"name\": \"Crash\"", "\"name\": \"Crush\"",
         "sounds.json: sounds: no sound named \"Crash\""},
        {"sounds.json", "\"musicFadeOutTime\"", "\"musicFade\"", "sounds.json: musicFadeOutTime: missing"},
        {"global.json", "\"gameId\"", "\"game\"", "global.json: gameId: missing"},
        {"global.json", "{", "[", "global.json: not valid JSON"},
    };
    int n = 0;
    for (const auto& c : cases) {
        DataCopy copy("bad" + std::to_string(n++));
        copy.Replace(c.file, c.from, c.to);
        GameData data;
        data.musicFadeOutTime = 42;
        std::string error;
        EXPECT_FALSE(LoadGameData(copy.dir.string(), data, error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_TRUE(data.cars.empty()) << "nothing handed out on failure";
        EXPECT_EQ(data.musicFadeOutTime, 42);
    }
}

TEST(DataLoader, AMissingFileIsReported) {
    DataCopy copy("missing");
    fs::remove(copy.dir / "ranks.json");
    GameData data;
    std::string error;
    EXPECT_FALSE(LoadGameData(copy.dir.string(), data, error));
    EXPECT_NE(error.find("ranks.json: cannot be opened"), std::string::npos) << error;
}

TEST(DataLoader, ScenesWithoutReadableCatalogsGetNoGlobalState) {
    DataCopy copy("override");
    copy.Replace("upgrades.json", "\"maxLevel\": 10", "\"maxLevel\": -1");
    SetDataDirectory(copy.dir.string());
    std::string error;
    EXPECT_EQ(LoadedGameData(&error), nullptr);
    EXPECT_NE(error.find("upgrades.json: upgrades[0].maxLevel: must not be negative"), std::string::npos)
        << error;

    test::TestWorld w;
    AddLoader(*w);
    EXPECT_EQ(profile::GlobalController::instance, nullptr);
    EXPECT_EQ(w->log.Count(platform::LogLevel::Error, error), 1);

    SetDataDirectory(LR_DATA_DIR);
    EXPECT_NE(LoadedGameData(&error), nullptr) << error;
    EXPECT_EQ(error, "");
}

}  // namespace
}  // namespace lr::content
