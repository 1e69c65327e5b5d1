/*
 * Loads the game's data files into one GameData and refuses the whole set on the first problem.
 * LoadGameData runs one reader per file; a reader checks field by field, and those that read lists
 * then check rules that span entries, such as unique ids or entries that must exist.
 * SharedGameData keeps the result of the first load, good or bad, in a static cache that
 * LoadedGameData and DefaultSpawnGrids also use. SetDataDirectory empties that cache, so the next
 * request reads again from the new folder.
 */
#include "content/DataLoader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "content/Catalog.h"

namespace lr::content {

namespace {

// The game's ranges for authored numbers. Prices and rewards stay far enough below the 32-bit
// limit that a price times a level, or a balance plus a reward, cannot wrap.
constexpr int kMaxId = 1000000;
constexpr int kMaxLevel = 99;  // levels run 1 to 99 inside a rank
constexpr int kMaxRank = 10;   // ranks run 0 to 10
constexpr int kMaxUpgradeLevel = 100;
// At the limits this gives 1000000 x 101 = 101000000, well inside a 32-bit int.
constexpr int kMaxBasePrice = 1000000;  // the top price is basePrice x (maxLevel + 1)
constexpr int kMaxPrice = 100000000;
constexpr int kMaxGoal = 100000000;
constexpr int kMaxReward = 1000000;
constexpr int kMaxMissionPoints = 1000000;
constexpr float kMaxSeconds = 60;

// False for an empty list, so a "must contain" check built on it fails there as it should.
template <class T, class Pred>
bool Any(const std::vector<T>& items, Pred pred) {
    return std::any_of(items.begin(), items.end(), pred);
}

// Needs items[i] to have been read from list[i], which holds because the readers append exactly
// one item per entry, in order. The later of two equal ids is blamed: ids 0, 3, 3 fail at entry 2.
template <class T>
void UniqueIds(const DataField& list, const std::vector<T>& items) {
    std::set<int> seen;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!seen.insert(items[i].id).second)
            list[i]["id"].Fail(fmt::format("id {} used twice", items[i].id));
}

std::vector<profile::Car> ReadCars(const DataField& root) {
    std::vector<profile::Car> cars;
    const DataField list = root["cars"];
    // Size both refuses an empty list and supplies the loop bound, so the indexing below cannot
    // run past the end.
    for (std::size_t i = 0, n = list.Size(1); i < n; ++i) {
        const DataField c = list[i];
        profile::Car car;
        car.id = c["id"].Int(0, kMaxId);
        car.name = c["name"].String();
        car.requiredLevel = c["requiredLevel"].Int(1, kMaxLevel);
        car.requiredReset = c["requiredReset"].Int(0, kMaxRank);
        car.price = c["price"].Int(0, kMaxPrice);
        car.acquired = c["acquired"].Bool();
        car.unlockableWithAd = c["unlockableWithAd"].Bool();
        car.bodyColor = c["bodyColor"].Colour();
        car.bodyShape = c["shape"].String();
        // CarBodyTemplate falls back to style 1 for a shape it does not know, so a misspelt name
        // has to be stopped here or the car would just be drawn as a sedan.
        if (!FindCarShape(car.bodyShape)) c["shape"].Fail("unknown car shape \"" + car.bodyShape + "\"");
        cars.push_back(std::move(car));
    }
    // Rules about the list as a whole wait until every entry has been read, so a bad field is
    // reported before a duplicate or missing id.
    UniqueIds(list, cars);
    if (!Any(cars, [](const profile::Car& car) { return car.id == 0; }))
        list.Fail("no car with id 0 (the starter car)");
    return cars;
}

std::vector<profile::Upgrade> ReadUpgrades(const DataField& root) {
    std::vector<profile::Upgrade> upgrades;
    const DataField list = root["upgrades"];
    for (std::size_t i = 0, n = list.Size(1); i < n; ++i) {
        const DataField u = list[i];
        profile::Upgrade upgrade;
        upgrade.id = u["id"].Int(0, kMaxId);
        upgrade.name = u["name"].String();
        upgrade.maxLevel = u["maxLevel"].Int(0, kMaxUpgradeLevel);
        // maxLevel must be read first because it is the upper bound here: with maxLevel 5 the
        // starting level may be 0 to 5, with maxLevel 0 only 0.
        upgrade.level = u["level"].Int(0, upgrade.maxLevel);
        // The match is exact, including case: "coin" fails with a message listing Coin and
        // Sapphire.
        upgrade.currency = u["currency"].OneOf<profile::CurrencyType>(
            {{"Coin", profile::CurrencyType::Coin}, {"Sapphire", profile::CurrencyType::Sapphire}});
        upgrade.basePrice = u["basePrice"].Int(0, kMaxBasePrice);
        upgrade.missionPointsRequired = u["missionPointsRequired"].Int(0, kMaxMissionPoints);
        upgrade.units = u["units"].String();
        upgrade.levelIncrementValue = u["levelIncrementValue"].Float(0, 10);
        upgrade.isPercentModifier = u["isPercentModifier"].Bool();
        upgrades.push_back(std::move(upgrade));
    }
    UniqueIds(list, upgrades);
    // The run multiplies its quantities by these four; a missing one would zero them.
    for (int id = 1; id <= 4; ++id)
        if (!Any(upgrades, [id](const profile::Upgrade& u) { return u.id == id; }))
            list.Fail(fmt::format("no upgrade with id {}", id));
    return upgrades;
}

// Ties a type's name in missions.json to its enum value and to the isAccumulative flag an entry of
// that type has to carry.
struct TypeName {
    const char* name;
    missions::MissionType type;
    bool accumulative;
};
// The only names ReadMissions accepts; a mission type without a row here cannot be loaded from the
// file.
constexpr TypeName kTypes[] = {
    {"CollectCoins", missions::MissionType::CollectCoins, false},
    {"TravelDistance", missions::MissionType::TravelDistance, false},
    {"PickUpBoosts", missions::MissionType::PickUpBoosts, false},
    {"WinHelicopter", missions::MissionType::WinHelicopter, false},
    {"DoNotCollectCoins", missions::MissionType::DoNotCollectCoins, false},
    {"ConeHit", missions::MissionType::ConeHit, false},
    {"ConeAvoid", missions::MissionType::ConeAvoid, false},
    {"TravelDistanceAccumulative", missions::MissionType::TravelDistanceAccumulative, true},
    {"CollectCoinsAccumulative", missions::MissionType::CollectCoinsAccumulative, true},
    {"PickUpBoostsAccumulative", missions::MissionType::PickUpBoostsAccumulative, true},
};

// Reads one difficulty step. The goal starts at 1, so no step is met by doing nothing through a
// goal of zero, while any of the rewards may be 0.
missions::DifficultyGoals ReadGoals(const DataField& step) {
    missions::DifficultyGoals g;
    g.goal = step["goal"].Int(1, kMaxGoal);
    g.coinsReward = step["coinsReward"].Int(0, kMaxReward);
    g.expReward = step["expReward"].Int(0, kMaxReward);
    g.missionPointsReward = step["missionPointsReward"].Int(0, kMaxMissionPoints);
    return g;
}

std::vector<missions::Mission> ReadMissions(const DataField& root) {
    std::vector<missions::Mission> pool;
    const DataField list = root["missions"];
    // Three are active at once and an active template is never drawn twice.
    for (std::size_t i = 0, n = list.Size(3); i < n; ++i) {
        const DataField m = list[i];
        missions::Mission mission;
        mission.id = m["id"].Int(0, kMaxId);
        const std::string typeName = m["type"].String();
        // Points into the static table, so it stays valid for the checks below; null after the
        // loop means no name matched.
        const TypeName* type = nullptr;
        for (const auto& t : kTypes)
            if (typeName == t.name) type = &t;
        if (!type) m["type"].Fail("unknown mission type \"" + typeName + "\"");
        mission.type = type->type;
        mission.isAccumulative = m["isAccumulative"].Bool();
        // The flag is redundant with the type and is checked against it, so the two cannot
        // disagree later: CollectCoins with true fails with "must be false for CollectCoins".
        if (mission.isAccumulative != type->accumulative)
            m["isAccumulative"].Fail(fmt::format("must be {} for {}", type->accumulative, typeName));
        mission.description = m["description"].String();
        // WinHelicopter alone may leave the goal out of its text.
        if (mission.description.find("{0}") == std::string::npos &&
            mission.type != missions::MissionType::WinHelicopter)
            m["description"].Fail("needs the goal placeholder {0}");
        // Accumulative missions need both placeholders, as the check for {0} above applies to them
        // too.
        if (mission.isAccumulative && mission.description.find("{1}") == std::string::npos)
            m["description"].Fail("needs the placeholder {1} (the amount still missing)");
        mission.icon = m["icon"].String();
        const DataField steps = m["difficultyGoals"];
        std::vector<missions::DifficultyGoals> goals;
        for (std::size_t s = 0, count = steps.Size(1, 100); s < count; ++s)
            goals.push_back(ReadGoals(steps[s]));
        // Held through a shared pointer to const, so copies of the mission can share one list of
        // steps and none of them can change it.
        mission.difficultyGoals =
            std::make_shared<const std::vector<missions::DifficultyGoals>>(std::move(goals));
        pool.push_back(std::move(mission));
    }
    UniqueIds(list, pool);
    return pool;
}

// Reads the badges in rank order. The list may stop before the top rank, but it cannot have gaps.
std::vector<profile::ResetImage> ReadBadges(const DataField& root) {
    std::vector<profile::ResetImage> badges;
    const DataField list = root["badges"];
    // One badge per rank, rank 0 first.
    for (std::size_t i = 0, n = list.Size(1, kMaxRank + 1); i < n; ++i) {
        const DataField b = list[i];
        profile::ResetImage badge;
        badge.reset = b["reset"].Int(0, kMaxRank);
        badge.image = b["image"].String();
        badge.unlocks = b["unlocks"].String();
        // Forces position and rank to agree, which also rules out duplicates without UniqueIds:
        // ranks 0, 1, 3 fail at the third entry with "expected 2".
        if (badge.reset != static_cast<int>(i))
            b["reset"].Fail(fmt::format("expected {} (one badge per rank from rank 0 on)", i));
        badges.push_back(std::move(badge));
    }
    return badges;
}

// Fills two members of data, the sounds and the music fade time, which is why it takes the whole
// struct rather than returning a list.
void ReadSounds(const DataField& root, GameData& data) {
    // The lower bound keeps a fade time above zero; the same bound is used for each sound's own
    // fades below.
    data.musicFadeOutTime = root["musicFadeOutTime"].Float(0.01f, kMaxSeconds);
    const DataField list = root["sounds"];
    for (std::size_t i = 0, n = list.Size(1); i < n; ++i) {
        const DataField s = list[i];
        audio::Sound sound;
        sound.name = s["name"].String();
        sound.volume = s["volume"].Float(0, 1);
        sound.loop = s["loop"].Bool();
        sound.isMusic = s["music"].Bool();
        sound.gamePhase = s["phase"].OneOf<audio::GamePhase>({{"None", audio::GamePhase::None},
                                                              {"Game", audio::GamePhase::Game},
                                                              {"Menu", audio::GamePhase::Menu},
                                                              {"Garage", audio::GamePhase::Garage}});
        sound.fadeInTime = s["fadeInTime"].Float(0.01f, kMaxSeconds);
        sound.fadeOutTime = s["fadeOutTime"].Float(0.01f, kMaxSeconds);
        data.sounds.push_back(std::move(sound));
    }
    // Sounds beyond the required ones are allowed; only a missing name is refused.
    for (const auto& name : RequiredSoundNames())
        if (!Any(data.sounds, [&name](const audio::Sound& s) { return s.name == name; }))
            list.Fail("no sound named \"" + name + "\"");
    // Each of these phases needs at least one entry marked as music. None is left out, so a file
    // without music for it still loads.
    for (auto phase : {audio::GamePhase::Game, audio::GamePhase::Menu, audio::GamePhase::Garage})
        if (!Any(data.sounds, [phase](const audio::Sound& s) { return s.isMusic && s.gamePhase == phase; }))
            list.Fail(fmt::format("no song for the phase {}", audio::GamePhaseName(phase)));
    // The name check above has already made sure there is an engine sound for this rule to apply
    // to.
    for (const auto& s : data.sounds)
        if (s.name == "Car Engine" && !s.loop) list.Fail("\"Car Engine\" must loop");
}

// Reads a single object rather than a list, so there are no cross-entry checks; a bad nested
// colour is still named in full, such as "rarityColors.epic".
GlobalConfig ReadGlobal(const DataField& root) {
    GlobalConfig g;
    g.gameId = root["gameId"].String();
    if (g.gameId.empty()) root["gameId"].Fail("must not be empty");
    g.testMode = root["testMode"].Bool();
    g.confirmColor = root["confirmColor"].Colour();
    g.deniedColor = root["deniedColor"].Colour();
    g.missionCompleteIcon = root["missionCompleteIcon"].String();
    const DataField r = root["rarityColors"];
    g.rarityColors.common = r["common"].Colour();
    g.rarityColors.uncommon = r["uncommon"].Colour();
    g.rarityColors.rare = r["rare"].Colour();
    g.rarityColors.epic = r["epic"].Colour();
    g.rarityColors.legendary = r["legendary"].Colour();
    return g;
}

using road::PatternList;
// Used twice by ReadSpawnGrids, to turn the "list" text into its enum value and to check that each
// list has a pattern. A new row therefore also makes at least one pattern of that kind compulsory.
constexpr std::pair<const char*, PatternList> kPatternLists[] = {
    {"coinPatterns", PatternList::Coin},   {"specialCoinPatterns", PatternList::SpecialCoin},
    {"enemyPatterns", PatternList::Enemy}, {"conePatterns", PatternList::Cone},
    {"boostPatterns", PatternList::Boost}, {"sapphireGemPatterns", PatternList::SapphireGem},
};

std::vector<road::SpawnGrid> ReadSpawnGrids(const DataField& root) {
    std::vector<road::SpawnGrid> grids;
    const DataField list = root["patterns"];
    for (std::size_t i = 0, n = list.Size(1); i < n; ++i) {
        const DataField p = list[i];
        road::SpawnGrid grid;
        grid.list = p["list"].OneOf<PatternList>(kPatternLists);
        const int width = p["width"].Int(3, 12);
        // The range check above still lets through widths such as 4 or 7, so the exact set is
        // tested separately.
        if (width != 3 && width != 6 && width != 12) p["width"].Fail("expected 3, 6 or 12");
        grid.width = static_cast<float>(width);
        const DataField rows = p["rows"];
        for (std::size_t r = 0, count = rows.Size(1, 1000); r < count; ++r) {
            const std::string row = rows[r].String();
            // Each row must have one character per cell: for width 3, "010" passes, while "01" and
            // "0 1" are refused with the row's index.
            if (row.size() != static_cast<std::size_t>(width) ||
                row.find_first_not_of("01") != std::string::npos)
                rows[r].Fail(fmt::format("expected {} cells of 0 or 1, got \"{}\"", width, row));
            grid.grid += row;
            // Every row ends in a newline, the last included, so the rows "010" and "111" are
            // stored as "010\n111\n".
            grid.grid += '\n';
        }
        // Grids keep the order of the file, with the lists mixed together; each grid's list field
        // tells them apart.
        grids.push_back(std::move(grid));
    }
    // The spawner draws from every list, so none may be empty.
    for (const auto& [name, kind] : kPatternLists)
        if (!Any(grids, [kind = kind](const road::SpawnGrid& g) { return g.list == kind; }))
            list.Fail(fmt::format("no pattern for {}", name));
    return grids;
}

// A static inside a function is built on first use, so it is ready even when called during another
// file's static initialization.
std::optional<std::string>& DirectoryOverride() {
    static std::optional<std::string> dir;
    return dir;
}

// The outcome of one load attempt. loaded means it was tried, not that it worked: after a failure
// loaded is true, data is null and error holds the message.
struct Cache {
    bool loaded = false;
    std::shared_ptr<const GameData> data;
    std::string error;
};
Cache& LoadedCache() {
    static Cache cache;
    return cache;
}

}  // namespace

const std::vector<std::string>& RequiredSoundNames() {
    static const std::vector<std::string> names = {
        "Car Engine",
        "Whoosh",
        "Crash",
        "Cone Hit",
        "Coin Pick Up",
        "Gem Pick Up",
        "Boost",
        "Helicopter",
        "Rocket Launch",
        "Target Locked",
        "Explosion",
        "Highscore",
        "Exp Increase",
        "Level Up",
        "Level Up 100",
        "Coin Pick Up Short",
        "Coins Multiplied",
        "Confirm",
        "Cancel",
        "Switch Car",
        "Upgrade Bought",
        "Alert",
        "Mission Complete",
        "Whoosh Move 2",
        "Whoosh Move",
        "Rank Up",
        "Mission Reward",
    };
    return names;
}

std::string DataDirectory() {
    if (DirectoryOverride()) return *DirectoryOverride();
    // A variable that is set but empty counts as unset and falls through to the configured folder.
    if (const char* env = std::getenv("LANERUSH_DATA_DIR"); env && *env) return env;
    return LR_DATA_DIR;
}

void SetDataDirectory(std::string directory) {
    DirectoryOverride() = std::move(directory);
    // Drops the cache's hold on the old data as well as any remembered error. Pointers from
    // LoadedGameData and references from DefaultSpawnGrids must not be used past this call, unless
    // a SharedGameData holder keeps that data alive.
    LoadedCache() = Cache{};
}

bool LoadGameData(const std::string& directory, GameData& out, std::string& error) {
    // Everything is read into this local first, which is what leaves out untouched when a later
    // file fails.
    GameData data;
    const auto file = [&directory](const char* name) { return directory + "/" + name; };
    try {
        // The order decides which problem is reported when several files are wrong: a bad
        // cars.json hides one in patterns.json until it is fixed.
        ReadDataFile(file("cars.json"), [&](const DataField& r) { data.cars = ReadCars(r); });
        ReadDataFile(file("upgrades.json"), [&](const DataField& r) { data.upgrades = ReadUpgrades(r); });
        ReadDataFile(file("missions.json"), [&](const DataField& r) { data.missions = ReadMissions(r); });
        ReadDataFile(file("ranks.json"), [&](const DataField& r) { data.badges = ReadBadges(r); });
        ReadDataFile(file("sounds.json"), [&](const DataField& r) { ReadSounds(r, data); });
        ReadDataFile(file("global.json"), [&](const DataField& r) { data.global = ReadGlobal(r); });
        ReadDataFile(file("run.json"), [&](const DataField& r) { data.run = ReadRunTuning(r); });
        ReadDataFile(file("heli.json"), [&](const DataField& r) { data.heli = ReadHeliTuning(r); });
        ReadDataFile(file("patterns.json"), [&](const DataField& r) { data.spawnGrids = ReadSpawnGrids(r); });
    } catch (const DataError& e) {
        // Only DataError is turned into a false return; any other exception, such as running out
        // of memory, goes on to the caller.
        error = e.what();
        return false;
    }
    // Reached only once every file has passed, so the caller's old contents are replaced as a
    // whole.
    out = std::move(data);
    return true;
}

// Turns the null result of LoadedGameData into an exception, since a reference cannot stand for
// "no data". The grids belong to the cached GameData and live as long as it does.
const std::vector<road::SpawnGrid>& DefaultSpawnGrids() {
    std::string error;
    const GameData* data = LoadedGameData(&error);
    if (!data) throw DataError(error);
    return data->spawnGrids;
}

// Works on the given text alone, without touching the data folder or the cache; fileName serves
// only to label error messages.
std::vector<road::SpawnGrid> ParseSpawnGrids(const std::string& jsonText, const std::string& fileName) {
    std::vector<road::SpawnGrid> grids;
    ParseDataText(jsonText, fileName, [&](const DataField& root) { grids = ReadSpawnGrids(root); });
    return grids;
}

const GameData* LoadedGameData(std::string* error) {
    // The shared pointer returned here is temporary, but the cache holds another, so the raw
    // pointer stays valid until SetDataDirectory replaces the cache.
    return SharedGameData(error).get();
}

std::shared_ptr<const GameData> SharedGameData(std::string* error) {
    Cache& cache = LoadedCache();
    if (!cache.loaded) {
        // Set before the load, so a failure is remembered too: later calls return the same error
        // without reading the disk, even if the file has been corrected, until SetDataDirectory is
        // called.
        cache.loaded = true;
        auto data = std::make_shared<GameData>();
        // Published only on success, so data is either a fully checked set or null.
        if (LoadGameData(DataDirectory(), *data, cache.error)) cache.data = std::move(data);
    }
    // Written on success as well, when it clears whatever text the caller's string held before.
    if (error) *error = cache.error;
    return cache.data;
}

}  // namespace lr::content
