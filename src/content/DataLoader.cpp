#include "content/DataLoader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "content/Catalog.h"

namespace lr::content {

namespace {

using nlohmann::json;

// A problem in one field; the file is added by the caller.
struct DataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& field, const std::string& what) {
    throw DataError(field + ": " + what);
}

std::string Path(const std::string& path, const char* key) {
    return path.empty() ? key : path + "." + key;
}

const json& Member(const json& obj, const std::string& path, const char* key) {
    if (!obj.is_object()) Fail(path, "expected an object");
    auto it = obj.find(key);
    if (it == obj.end()) Fail(Path(path, key), "missing");
    return *it;
}

int Int(const json& obj, const std::string& path, const char* key) {
    const json& v = Member(obj, path, key);
    if (!v.is_number_integer()) Fail(Path(path, key), "expected an integer");
    const auto value = v.get<long long>();
    if (value < INT32_MIN || value > INT32_MAX) Fail(Path(path, key), "out of the 32-bit range");
    return static_cast<int>(value);
}

int NonNegative(const json& obj, const std::string& path, const char* key) {
    const int value = Int(obj, path, key);
    if (value < 0) Fail(Path(path, key), "must not be negative");
    return value;
}

float Float(const json& obj, const std::string& path, const char* key) {
    const json& v = Member(obj, path, key);
    if (!v.is_number()) Fail(Path(path, key), "expected a number");
    return v.get<float>();
}

bool Bool(const json& obj, const std::string& path, const char* key) {
    const json& v = Member(obj, path, key);
    if (!v.is_boolean()) Fail(Path(path, key), "expected true or false");
    return v.get<bool>();
}

std::string String(const json& obj, const std::string& path, const char* key) {
    const json& v = Member(obj, path, key);
    if (!v.is_string()) Fail(Path(path, key), "expected a string");
    return v.get<std::string>();
}

platform::Color Colour(const json& obj, const std::string& path, const char* key) {
    const std::string text = String(obj, path, key);
    const bool shaped = text.size() == 7 && text[0] == '#' &&
                        text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!shaped) Fail(Path(path, key), "expected a colour \"#RRGGBB\", got \"" + text + "\"");
    return platform::Rgb(static_cast<int>(std::stoul(text.substr(1), nullptr, 16)));
}

const json& Array(const json& obj, const std::string& path, const char* key, std::size_t minimum) {
    const json& v = Member(obj, path, key);
    if (!v.is_array()) Fail(Path(path, key), "expected an array");
    if (v.size() < minimum) Fail(Path(path, key), fmt::format("needs at least {} entries", minimum));
    return v;
}

std::string Item(const char* key, std::size_t i) {
    return fmt::format("{}[{}]", key, i);
}

template <class T, class Pred>
bool Any(const std::vector<T>& items, Pred pred) {
    return std::any_of(items.begin(), items.end(), pred);
}

template <class T>
void UniqueIds(const std::vector<T>& items, const char* key) {
    std::set<int> seen;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!seen.insert(items[i].id).second)
            Fail(Item(key, i) + ".id", fmt::format("id {} used twice", items[i].id));
}

std::vector<profile::Car> ReadCars(const json& root) {
    std::vector<profile::Car> cars;
    const json& list = Array(root, "", "cars", 1);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = Item("cars", i);
        const json& c = list[i];
        profile::Car car;
        car.id = Int(c, at, "id");
        car.name = String(c, at, "name");
        car.requiredLevel = Int(c, at, "requiredLevel");
        car.requiredReset = NonNegative(c, at, "requiredReset");
        car.price = NonNegative(c, at, "price");
        car.acquired = Bool(c, at, "acquired");
        car.unlockableWithAd = Bool(c, at, "unlockableWithAd");
        car.bodyColor = Colour(c, at, "bodyColor");
        car.bodyShape = String(c, at, "shape");
        if (!FindCarShape(car.bodyShape)) Fail(at + ".shape", "unknown car shape \"" + car.bodyShape + "\"");
        cars.push_back(std::move(car));
    }
    UniqueIds(cars, "cars");
    if (!Any(cars, [](const profile::Car& car) { return car.id == 0; }))
        Fail("cars", "no car with id 0 (the starter car)");
    return cars;
}

profile::CurrencyType Currency(const json& obj, const std::string& path) {
    const std::string name = String(obj, path, "currency");
    if (name == "Coin") return profile::CurrencyType::Coin;
    if (name == "Sapphire") return profile::CurrencyType::Sapphire;
    Fail(path + ".currency", "expected \"Coin\" or \"Sapphire\", got \"" + name + "\"");
}

std::vector<profile::Upgrade> ReadUpgrades(const json& root) {
    std::vector<profile::Upgrade> upgrades;
    const json& list = Array(root, "", "upgrades", 1);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = Item("upgrades", i);
        const json& u = list[i];
        profile::Upgrade upgrade;
        upgrade.id = Int(u, at, "id");
        upgrade.name = String(u, at, "name");
        upgrade.level = NonNegative(u, at, "level");
        upgrade.currency = Currency(u, at);
        upgrade.basePrice = NonNegative(u, at, "basePrice");
        upgrade.missionPointsRequired = NonNegative(u, at, "missionPointsRequired");
        upgrade.maxLevel = NonNegative(u, at, "maxLevel");
        upgrade.units = String(u, at, "units");
        upgrade.levelIncrementValue = Float(u, at, "levelIncrementValue");
        upgrade.isPercentModifier = Bool(u, at, "isPercentModifier");
        if (upgrade.level > upgrade.maxLevel) Fail(at + ".level", "above maxLevel");
        upgrades.push_back(std::move(upgrade));
    }
    UniqueIds(upgrades, "upgrades");
    // The run multiplies its quantities by these four; a missing one would zero them.
    for (int id = 1; id <= 4; ++id)
        if (!Any(upgrades, [id](const profile::Upgrade& u) { return u.id == id; }))
            Fail("upgrades", fmt::format("no upgrade with id {}", id));
    return upgrades;
}

struct TypeName {
    const char* name;
    missions::MissionType type;
    bool accumulative;
};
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

std::vector<missions::Mission> ReadMissions(const json& root) {
    std::vector<missions::Mission> pool;
    // Three are active at once and an active template is never drawn twice.
    const json& list = Array(root, "", "missions", 3);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = Item("missions", i);
        const json& m = list[i];
        missions::Mission mission;
        mission.id = Int(m, at, "id");
        const std::string typeName = String(m, at, "type");
        const TypeName* type = nullptr;
        for (const auto& t : kTypes)
            if (typeName == t.name) type = &t;
        if (!type) Fail(at + ".type", "unknown mission type \"" + typeName + "\"");
        mission.type = type->type;
        mission.isAccumulative = Bool(m, at, "isAccumulative");
        if (mission.isAccumulative != type->accumulative)
            Fail(at + ".isAccumulative", fmt::format("must be {} for {}", type->accumulative, typeName));
        mission.description = String(m, at, "description");
        if (mission.description.find("{0}") == std::string::npos &&
            mission.type != missions::MissionType::WinHelicopter)
            Fail(at + ".description", "needs the goal placeholder {0}");
        if (mission.isAccumulative && mission.description.find("{1}") == std::string::npos)
            Fail(at + ".description", "needs the placeholder {1} (the amount still missing)");
        mission.icon = String(m, at, "icon");
        const json& steps = Array(m, at, "difficultyGoals", 1);
        std::vector<missions::DifficultyGoals> goals;
        for (std::size_t s = 0; s < steps.size(); ++s) {
            const std::string sat = at + "." + Item("difficultyGoals", s);
            missions::DifficultyGoals g;
            g.goal = Int(steps[s], sat, "goal");
            if (g.goal < 1) Fail(sat + ".goal", "must be at least 1");
            g.coinsReward = NonNegative(steps[s], sat, "coinsReward");
            g.expReward = NonNegative(steps[s], sat, "expReward");
            g.missionPointsReward = NonNegative(steps[s], sat, "missionPointsReward");
            goals.push_back(g);
        }
        mission.difficultyGoals =
            std::make_shared<const std::vector<missions::DifficultyGoals>>(std::move(goals));
        pool.push_back(std::move(mission));
    }
    UniqueIds(pool, "missions");
    return pool;
}

std::vector<profile::ResetImage> ReadBadges(const json& root) {
    std::vector<profile::ResetImage> badges;
    const json& list = Array(root, "", "badges", 1);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = Item("badges", i);
        profile::ResetImage badge;
        badge.reset = NonNegative(list[i], at, "reset");
        badge.image = String(list[i], at, "image");
        badge.unlocks = String(list[i], at, "unlocks");
        if (badge.reset != static_cast<int>(i))
            Fail(at + ".reset", fmt::format("expected {} (one badge per rank from rank 0 on)", i));
        badges.push_back(std::move(badge));
    }
    return badges;
}

audio::GamePhase Phase(const json& obj, const std::string& path) {
    const std::string name = String(obj, path, "phase");
    for (auto p :
         {audio::GamePhase::None, audio::GamePhase::Game, audio::GamePhase::Menu, audio::GamePhase::Garage})
        if (name == audio::GamePhaseName(p)) return p;
    Fail(path + ".phase", "expected None, Game, Menu or Garage, got \"" + name + "\"");
}

void ReadSounds(const json& root, GameData& data) {
    data.musicFadeOutTime = Float(root, "", "musicFadeOutTime");
    if (data.musicFadeOutTime <= 0) Fail("musicFadeOutTime", "must be above 0");
    const json& list = Array(root, "", "sounds", 1);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = Item("sounds", i);
        const json& s = list[i];
        audio::Sound sound;
        sound.name = String(s, at, "name");
        sound.volume = Float(s, at, "volume");
        if (sound.volume < 0 || sound.volume > 1) Fail(at + ".volume", "must be between 0 and 1");
        sound.loop = Bool(s, at, "loop");
        sound.isMusic = Bool(s, at, "music");
        sound.gamePhase = Phase(s, at);
        sound.fadeInTime = Float(s, at, "fadeInTime");
        sound.fadeOutTime = Float(s, at, "fadeOutTime");
        if (sound.fadeInTime <= 0) Fail(at + ".fadeInTime", "must be above 0");
        if (sound.fadeOutTime <= 0) Fail(at + ".fadeOutTime", "must be above 0");
        data.sounds.push_back(std::move(sound));
    }
    for (const auto& name : RequiredSoundNames())
        if (!Any(data.sounds, [&name](const audio::Sound& s) { return s.name == name; }))
            Fail("sounds", "no sound named \"" + name + "\"");
    for (auto phase : {audio::GamePhase::Game, audio::GamePhase::Menu, audio::GamePhase::Garage})
        if (!Any(data.sounds, [phase](const audio::Sound& s) { return s.isMusic && s.gamePhase == phase; }))
            Fail("sounds", fmt::format("no song for the phase {}", audio::GamePhaseName(phase)));
    for (const auto& s : data.sounds)
        if (s.name == "Car Engine" && !s.loop) Fail("sounds", "\"Car Engine\" must loop");
}

GlobalConfig ReadGlobal(const json& root) {
    GlobalConfig g;
    g.gameId = String(root, "", "gameId");
    if (g.gameId.empty()) Fail("gameId", "must not be empty");
    g.testMode = Bool(root, "", "testMode");
    g.confirmColor = Colour(root, "", "confirmColor");
    g.deniedColor = Colour(root, "", "deniedColor");
    g.missionCompleteIcon = String(root, "", "missionCompleteIcon");
    const json& r = Member(root, "", "rarityColors");
    g.rarityColors.common = Colour(r, "rarityColors", "common");
    g.rarityColors.uncommon = Colour(r, "rarityColors", "uncommon");
    g.rarityColors.rare = Colour(r, "rarityColors", "rare");
    g.rarityColors.epic = Colour(r, "rarityColors", "epic");
    g.rarityColors.legendary = Colour(r, "rarityColors", "legendary");
    return g;
}

// Parses one file and hands its root to `read`; every problem comes back naming the file.
template <class Read>
bool ReadFile(const std::string& directory, const char* file, Read&& read, std::string& error) {
    const std::string path = directory + "/" + file;
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be opened";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        const json root = json::parse(text.str());
        read(root);
    } catch (const json::parse_error& e) {
        error = path + ": not valid JSON: " + e.what();
        return false;
    } catch (const json::exception& e) {
        error = path + ": " + e.what();
        return false;
    } catch (const DataError& e) {
        error = path + ": " + e.what();
        return false;
    }
    return true;
}

std::optional<std::string>& DirectoryOverride() {
    static std::optional<std::string> dir;
    return dir;
}

struct Cache {
    bool loaded = false;
    std::unique_ptr<GameData> data;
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
    if (const char* env = std::getenv("LANERUSH_DATA_DIR"); env && *env) return env;
    return LR_DATA_DIR;
}

void SetDataDirectory(std::string directory) {
    DirectoryOverride() = std::move(directory);
    LoadedCache() = Cache{};
}

bool LoadGameData(const std::string& directory, GameData& out, std::string& error) {
    GameData data;
    const bool ok =
        ReadFile(
            directory, "cars.json", [&](const json& r) { data.cars = ReadCars(r); }, error) &&
        ReadFile(
            directory, "upgrades.json", [&](const json& r) { data.upgrades = ReadUpgrades(r); }, error) &&
        ReadFile(
            directory, "missions.json", [&](const json& r) { data.missions = ReadMissions(r); }, error) &&
        ReadFile(
            directory, "ranks.json", [&](const json& r) { data.badges = ReadBadges(r); }, error) &&
        ReadFile(
            directory, "sounds.json", [&](const json& r) { ReadSounds(r, data); }, error) &&
        ReadFile(
            directory, "global.json", [&](const json& r) { data.global = ReadGlobal(r); }, error);
    if (!ok) return false;
    out = std::move(data);
    return true;
}

const GameData* LoadedGameData(std::string* error) {
    Cache& cache = LoadedCache();
    if (!cache.loaded) {
        cache.loaded = true;
        auto data = std::make_unique<GameData>();
        if (LoadGameData(DataDirectory(), *data, cache.error)) cache.data = std::move(data);
    }
    if (error) *error = cache.error;
    return cache.data.get();
}

}  // namespace lr::content
