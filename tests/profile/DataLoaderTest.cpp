/*
 * Loads the game's JSON data through the loader and checks both outcomes: the shipped files load
 * with sensible contents, and a damaged file is refused with an error that says where the damage
 * is. The damage is done in a temporary copy of the data, by text replacement or by JSON pointer,
 * and the copy is then loaded and its error text searched. The last two tests go through the data
 * folder setting, which is shared state outside any one object. They point it at a copy and must
 * set it back to the shipped folder before they end, or later readers would look in the copy's
 * folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "content/DataLoader.h"
#include "content/GlobalContent.h"
#include "profile/GlobalController.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace lr::content {
namespace {

namespace fs = std::filesystem;

// Gives an empty string when the file cannot be opened. The callers then fail in their own way:
// Replace does not find its text, and parsing throws on empty input.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A copy of the shipped data in a temporary directory, for one file to be spoiled.
struct DataCopy {
    test::TempDir temp;
    // Refers to the path held inside temp, so it is valid for as long as this object lives.
    const fs::path& dir = temp.path;
    DataCopy() {
        // The iterator does not descend into subfolders, so the copy holds the JSON files that lie
        // directly in the data folder.
        for (const auto& e : fs::directory_iterator(LR_DATA_DIR))
            if (e.path().extension() == ".json") fs::copy_file(e.path(), dir / e.path().filename());
    }
    // Changes the first occurrence only, so a fragment that appears in several entries damages the
    // earliest one. Replacing "id": 2, in missions.json, for example, hits missions[1], the entry
    // the expected message names.
    void Replace(const std::string& file, const std::string& from, const std::string& to) {
        std::string text = ReadText(dir / file);
        const auto at = text.find(from);
        // A fatal assertion returns from this function alone. The file then stays undamaged and
        // the caller goes on, so a stale fragment shows up here first and again in Error, where
        // the load unexpectedly succeeds.
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        // The stream is a temporary that is flushed and closed at the end of the statement, so a
        // load that follows sees the new text.
        std::ofstream(dir / file) << text;
    }
    // Sets the value at a JSON pointer ("/cars/1/price").
    void Set(const std::string& file, const std::string& pointer, const nlohmann::json& value) {
        // Needs a file that is still valid JSON, since parse throws otherwise. Damage to the
        // syntax itself has to go through Replace.
        nlohmann::json doc = nlohmann::json::parse(ReadText(dir / file));
        // An index one past the end of an array appends. With the 11 shipped badges at 0 to 10,
        // "/badges/11" adds a twelfth.
        doc[nlohmann::json::json_pointer(pointer)] = value;
        std::ofstream(dir / file) << doc.dump(2);
    }
    // Loads the copy, expecting failure, and returns the message for the caller to search. The
    // checks are non-fatal because fatal ones cannot be used in a function that returns a value.
    // Each call loads the files afresh.
    std::string Error() const {
        GameData data;
        std::string error;
        EXPECT_FALSE(LoadGameData(dir.string(), data, error));
        EXPECT_TRUE(data.cars.empty()) << "nothing handed out on failure";
        return error;
    }
};

// Checks loose bounds on the catalogs where they may grow, and exact counts for the ad car, the
// mission types and the badges. Adding a badge or a second ad car to the data means changing this
// test too.
TEST(DataLoader, ShippedCatalogsLoadComplete) {
    GameData data;
    std::string error;
    ASSERT_TRUE(LoadGameData(LR_DATA_DIR, data, error)) << error;

    EXPECT_GE(data.cars.size(), 8u);
    // The large start value stays in place if no car has a price above zero, and the check against
    // 500 then fails instead of passing on an empty search.
    int adCars = 0, cheapest = 1 << 30;
    for (const auto& car : data.cars) {
        adCars += car.unlockableWithAd;
        EXPECT_LE(car.requiredReset, 2);
        EXPECT_GE(car.requiredLevel, 1);
        EXPECT_LE(car.requiredLevel, 60);
        // The car with id 0 has to be owned from the start. The loader insists that this id
        // exists, as the malformed file cases show.
        if (car.id == 0) {
            EXPECT_TRUE(car.acquired);
        }
        // Cars priced at zero are left out, or a free car would always be the cheapest and the
        // limit would test nothing.
        if (car.price > 0) cheapest = std::min(cheapest, car.price);
    }
    EXPECT_EQ(adCars, 1);
    EXPECT_LE(cheapest, 500) << "the first purchase should be a few runs away";

    // A set counts distinct types, so the 10 expected below means that each of ten types has at
    // least one mission, however many share a type.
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

// Damages one spot per case by text replacement and looks for the resulting message. The fragments
// must match the shipped files to the character, spacing included, so reformatting or reordering
// that data can break cases here.
TEST(DataLoader, AMalformedFileNamesTheFileAndTheField) {
    // The message is a part of the full error, so some rows leave out the file name or the end of
    // the sentence. The last row turns the first brace of the file into a bracket, which makes the
    // root an array with keys in it and so breaks the syntax.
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
    for (const auto& c : cases) {
        // A new copy per case keeps the damage from adding up. With two faults in one folder, the
        // error could name the earlier one.
        DataCopy copy;
        copy.Replace(c.file, c.from, c.to);
        const std::string error = copy.Error();
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// Numbers the game does arithmetic on must stay inside its ranges, whatever the file says:
// a base price of 2,147,483,647 would wrap to a negative price at the next level.
TEST(DataLoader, RejectsNumbersOutsideTheGamesRanges) {
    // Each row overwrites one value and keeps the file valid JSON, so the refusal comes from the
    // type and range checks and not from the parser. Most numbers lie just past a limit or at the
    // edge of an integer type: 11 for a level of at most 10, 2147483648 as one more than a 32-bit
    // int holds, 18446744073709551615 as the largest unsigned 64-bit value.
    const struct {
        const char* file;
        const char* pointer;
        // Held as JSON so that one table can mix integers, fractions, an object and a NaN. The
        // type matters: 400.5 is refused for not being an integer, while -400 is an integer out of
        // range.
        nlohmann::json value;
        const char* message;
    } cases[] = {
        {"upgrades.json", "/upgrades/0/basePrice", 2147483647,
         "upgrades.json: upgrades[0].basePrice: must be between 0 and 1000000"},
        {"upgrades.json", "/upgrades/0/basePrice", -150, "upgrades[0].basePrice: must be between 0"},
        {"upgrades.json", "/upgrades/0/level", 11, "upgrades[0].level: must be between 0 and 10"},
        {"upgrades.json", "/upgrades/0/maxLevel", 1000000, "upgrades[0].maxLevel: must be between 0 and 100"},
        {"upgrades.json", "/upgrades/0/levelIncrementValue", 1e300,
         "upgrades[0].levelIncrementValue: must be between 0 and 10"},
        {"cars.json", "/cars/1/price", -400, "cars.json: cars[1].price: must be between 0 and 100000000"},
        {"cars.json", "/cars/1/price", 18446744073709551615ull,
         "cars[1].price: must be between 0 and 100000000"},
        {"cars.json", "/cars/1/price", 400.5, "cars[1].price: expected an integer"},
        {"cars.json", "/cars/1/requiredLevel", 100, "cars[1].requiredLevel: must be between 1 and 99"},
        {"cars.json", "/cars/1/requiredLevel", 0, "cars[1].requiredLevel: must be between 1 and 99"},
        {"cars.json", "/cars/1/requiredReset", 11, "cars[1].requiredReset: must be between 0 and 10"},
        {"missions.json", "/missions/0/difficultyGoals/0/goal", 2147483647,
         "missions[0].difficultyGoals[0].goal: must be between 1 and 100000000"},
        {"missions.json", "/missions/0/difficultyGoals/1/coinsReward", 2000000000,
         "missions[0].difficultyGoals[1].coinsReward: must be between 0 and 1000000"},
        {"missions.json", "/missions/2/difficultyGoals/0/expReward", -1,
         "missions[2].difficultyGoals[0].expReward: must be between 0 and 1000000"},
        {"ranks.json",
         "/badges/11",
         {{"reset", 11}, {"image", "Rank 11"}, {"unlocks", ""}},
         "ranks.json: badges: takes at most 11 entries"},
        {"sounds.json", "/sounds/0/volume", 1.5, "sounds[0].volume: must be between 0 and 1"},
        {"sounds.json", "/musicFadeOutTime", 0, "sounds.json: musicFadeOutTime: must be between 0.01 and 60"},
        {"run.json", "/car/maxForwardSpeed", -1, "run.json: car.maxForwardSpeed: must be between 0 and 1000"},
        {"run.json", "/experience/expPerCoins", 2147483648ll,
         "run.json: experience.expPerCoins: must be between"},
        {"run.json", "/camera/offset/1", 1e30, "run.json: camera.offset[1]: must be between -1000 and 1000"},
        // JSON has no NaN or infinity: a writer that tries leaves null.
        {"run.json", "/road/itemOffset", std::nan(""), "run.json: road.itemOffset: expected a number"},
        {"heli.json", "/rocketSpeed", 1e30, "heli.json: rocketSpeed: must be between 1 and 1000"},
        {"heli.json", "/marker/lockAt", 0.5, "heli.json: marker.lockAt: must be between 0 and 0.3"},
    };
    for (const auto& c : cases) {
        DataCopy copy;
        copy.Set(c.file, c.pointer, c.value);
        const std::string error = copy.Error();
        EXPECT_NE(error.find(c.message), std::string::npos) << c.pointer << ": " << error;
    }
    // A number too large for a double cannot even be parsed.
    DataCopy copy;
    // Doubles end near 1.8e308. The number has to be written as text, because Set would take it as
    // a double, where it becomes infinity and is written out as null.
    copy.Replace("run.json", "\"maxForwardSpeed\": 45.0", "\"maxForwardSpeed\": 1e999");
    EXPECT_NE(copy.Error().find("run.json: not valid JSON"), std::string::npos) << copy.Error();
}

// Uses the same copy and search method for the spawn grids, whose rows are strings with one
// character per cell. The indices rely on the order of the shipped patterns: 0 is a grid 3 cells
// wide and 3 is one 12 cells wide.
TEST(DataLoader, SpawnGridsNameTheRowThatIsWrong) {
    const struct {
        const char* pointer;
        // "0000" has one cell too many for a width of 3. "11000000000x" has the right length of 12
        // but ends in a character that is neither 0 nor 1, so both length and content are covered.
        nlohmann::json value;
        const char* message;
    } cases[] = {
        {"/patterns/0/rows/1", "0000",
         "patterns.json: patterns[0].rows[1]: expected 3 cells of 0 or 1, got \"0000\""},
        {"/patterns/3/rows/0", "11000000000x", "patterns[3].rows[0]: expected 12 cells of 0 or 1"},
        {"/patterns/0/width", 5, "patterns[0].width: expected 3, 6 or 12"},
        {"/patterns/0/list", "busPatterns",
         "patterns[0].list: expected one of coinPatterns, specialCoinPatterns"},
        {"/patterns/13/rows", nlohmann::json::array(), "patterns[13].rows: needs at least 1 entries"},
    };
    for (const auto& c : cases) {
        DataCopy copy;
        copy.Set("patterns.json", c.pointer, c.value);
        const std::string error = copy.Error();
        EXPECT_NE(error.find(c.message), std::string::npos) << c.pointer << ": " << error;
    }
    // Every list must keep a pattern: the spawner draws from each.
    DataCopy copy;
    nlohmann::json doc = nlohmann::json::parse(ReadText(copy.dir / "patterns.json"));
    auto& list = doc["patterns"];
    // remove_if moves the kept patterns to the front in their old order and erase drops the rest.
    // The file stays well formed and lacks just the one list, so the error can only be about that
    // list.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const nlohmann::json& p) { return p["list"] == "boostPatterns"; }),
               list.end());
    std::ofstream(copy.dir / "patterns.json") << doc.dump();
    EXPECT_NE(copy.Error().find("patterns.json: patterns: no pattern for boostPatterns"), std::string::npos);
}

// The level design as it was authored: list, width, rows and the number of objects of each grid,
// in registration order.
TEST(DataLoader, ShippedSpawnGridsAreTheLevelDesign) {
    using road::PatternList;
    // The order of the rows is part of the check, as grid i is compared with row i. Inserting a
    // pattern in the data means inserting its row at the same place here.
    const struct {
        PatternList list;
        int width, rows, objects;
    } expected[] = {
        {PatternList::Coin, 3, 11, 4},          {PatternList::Coin, 3, 11, 4},
        {PatternList::Coin, 3, 11, 4},          {PatternList::Coin, 12, 9, 6},
        {PatternList::Coin, 12, 9, 6},          {PatternList::Coin, 12, 9, 6},
        {PatternList::Coin, 6, 11, 14},         {PatternList::Coin, 6, 11, 14},
        {PatternList::SpecialCoin, 12, 14, 48}, {PatternList::SpecialCoin, 12, 16, 16},
        {PatternList::SpecialCoin, 12, 16, 16}, {PatternList::SpecialCoin, 3, 27, 21},
        {PatternList::SpecialCoin, 3, 26, 21},  {PatternList::Enemy, 3, 4, 1},
        {PatternList::Enemy, 3, 12, 2},         {PatternList::Enemy, 3, 4, 2},
        {PatternList::Enemy, 3, 5, 1},          {PatternList::Cone, 3, 3, 1},
        {PatternList::Cone, 3, 3, 1},           {PatternList::Cone, 3, 3, 1},
        {PatternList::Cone, 3, 3, 2},           {PatternList::Cone, 3, 3, 2},
        {PatternList::Cone, 3, 3, 2},           {PatternList::Boost, 3, 9, 1},
        {PatternList::Boost, 3, 9, 1},          {PatternList::Boost, 3, 9, 1},
        {PatternList::SapphireGem, 3, 11, 1},   {PatternList::SapphireGem, 3, 11, 1},
        {PatternList::SapphireGem, 3, 11, 1},
    };
    // Parses the text directly, without the rest of the data. The second argument is the file's
    // name.
    const auto grids = ParseSpawnGrids(ReadText(fs::path(LR_DATA_DIR) / "patterns.json"), "patterns.json");
    // Fatal, because the loop indexes the table by the number of grids and would run past its end
    // if there were more grids than rows.
    ASSERT_EQ(grids.size(), std::size(expected));
    for (std::size_t i = 0; i < grids.size(); ++i) {
        // Width, rows and cells are read back from a Pattern built from the grid, so the
        // conversion the grid goes through is tested along with the parsed text.
        const road::Pattern p(grids[i].grid, nullptr, grids[i].width);
        // The failure text counts from 1, while the loader's messages count from 0: pattern 14
        // here is patterns[13] there.
        EXPECT_EQ(grids[i].list, expected[i].list) << "pattern " << i + 1;
        EXPECT_EQ(p.Width(), expected[i].width) << "pattern " << i + 1;
        EXPECT_EQ(p.Rows(), expected[i].rows) << "pattern " << i + 1;
        EXPECT_EQ(std::count(p.pattern.begin(), p.pattern.end(), 1), expected[i].objects)
            << "pattern " << i + 1;
    }
}

TEST(DataLoader, AMissingFileIsReported) {
    for (const char* file : {"ranks.json", "run.json", "heli.json", "patterns.json"}) {
        DataCopy copy;
        fs::remove(copy.dir / file);
        EXPECT_NE(copy.Error().find(std::string(file) + ": cannot be opened"), std::string::npos) << file;
    }
}

// Follows one bad value from the loader to the scene: no game data, then no global controller, and
// the same message in the log.
TEST(DataLoader, ScenesWithoutReadableCatalogsGetNoGlobalState) {
    DataCopy copy;
    // The first match is in upgrades[0]. A maximum of -1 is just below the allowed range.
    copy.Replace("upgrades.json", "\"maxLevel\": 10", "\"maxLevel\": -1");
    SetDataDirectory(copy.dir.string());
    std::string error;
    EXPECT_EQ(LoadedGameData(&error), nullptr);
    EXPECT_NE(error.find("upgrades.json: upgrades[0].maxLevel: must be between 0 and 100"), std::string::npos)
        << error;

    test::TestWorld w;
    // Runs while the folder still points at the damaged copy, so the loader in this world meets
    // the same error as the direct call above.
    AddLoader(*w);
    EXPECT_EQ(profile::GlobalController::instance, nullptr);
    // The logged text must equal the loader's message, and it must appear once, not once per
    // attempt to use the data.
    EXPECT_EQ(w->log.Count(platform::LogLevel::Error, error), 1);

    // Puts the shipped folder back for later tests. It also shows that a failed load is not
    // remembered: after the folder changes, the next request succeeds and clears the old error
    // text.
    SetDataDirectory(LR_DATA_DIR);
    EXPECT_NE(LoadedGameData(&error), nullptr) << error;
    EXPECT_EQ(error, "");
}

// The tuning files follow the data folder like the catalogs do (they used to be read from the
// build's folder whatever the override said).
TEST(DataLoader, TheDataFolderRuleHoldsForEveryFile) {
    for (const char* file : {"run.json", "heli.json", "patterns.json"}) {
        DataCopy copy;
        // An empty object parses, so the failure comes from the missing contents. Opening the
        // stream for output truncates the copied file.
        std::ofstream(copy.dir / file) << "{}";
        SetDataDirectory(copy.dir.string());
        std::string error;
        EXPECT_EQ(LoadedGameData(&error), nullptr) << file;
        EXPECT_NE(error.find(std::string(file) + ": "), std::string::npos) << error;
        // The three defaults throw whichever of the files is broken. A damaged heli.json also
        // stops the run tuning, so the data is usable as a whole or not at all.
        EXPECT_THROW(DefaultRunTuning(), DataError) << file;
        EXPECT_THROW(DefaultHeliTuning(), DataError) << file;
        EXPECT_THROW(DefaultSpawnGrids(), DataError) << file;
    }
    DataCopy copy;
    // The value 7 differs from the shipped 3, so reading the wrong folder cannot pass unnoticed.
    copy.Set("run.json", "/lifesForAd", 7);
    SetDataDirectory(copy.dir.string());
    EXPECT_EQ(DefaultRunTuning().lifesForAd, 7);
    // Restores the folder while the copy still exists. The 3 that follows proves the tuning is
    // read again after a change of folder and not kept from the copy.
    SetDataDirectory(LR_DATA_DIR);
    EXPECT_EQ(DefaultRunTuning().lifesForAd, 3);
}

}  // namespace
}  // namespace lr::content
