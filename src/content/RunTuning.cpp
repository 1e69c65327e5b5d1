#include "content/RunTuning.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content/DataLoader.h"

namespace lr::content {

namespace {

using nlohmann::json;

class Reader {
public:
    Reader(const std::string& file) : file(file) {}

    [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
        throw TuningError(file + ": field \"" + field + "\" " + what);
    }

    const json& Object(const json& parent, const std::string& path, const char* key) const {
        const std::string field = Join(path, key);
        if (!parent.contains(key)) Fail(field, "is missing");
        const json& v = parent.at(key);
        if (!v.is_object()) Fail(field, "must be an object");
        return v;
    }

    float Number(const json& parent, const std::string& path, const char* key, float min, float max) const {
        const std::string field = Join(path, key);
        if (!parent.contains(key)) Fail(field, "is missing");
        const json& v = parent.at(key);
        if (!v.is_number()) Fail(field, "must be a number");
        const double d = v.get<double>();
        if (d < min || d > max) {
            std::ostringstream range;
            range << "must be between " << min << " and " << max;
            Fail(field, range.str());
        }
        return static_cast<float>(d);
    }

    int Integer(const json& parent, const std::string& path, const char* key, int min, int max) const {
        const std::string field = Join(path, key);
        if (!parent.contains(key)) Fail(field, "is missing");
        const json& v = parent.at(key);
        if (!v.is_number_integer()) Fail(field, "must be a whole number");
        const long long n = v.get<long long>();
        if (n < min || n > max)
            Fail(field, "must be between " + std::to_string(min) + " and " + std::to_string(max));
        return static_cast<int>(n);
    }

    static std::string Join(const std::string& path, const char* key) {
        return path.empty() ? key : path + "." + key;
    }

private:
    std::string file;
};

}  // namespace

RunTuning ParseRunTuning(const std::string& jsonText, const std::string& fileName) {
    json doc;
    try {
        doc = json::parse(jsonText);
    } catch (const json::parse_error& e) {
        throw TuningError(fileName + ": not valid JSON (" + e.what() + ")");
    }
    const Reader r(fileName);
    if (!doc.is_object()) r.Fail("(top level)", "must be an object");

    RunTuning t;
    t.physicsStep = r.Number(doc, "", "physicsStep", 0.001f, 0.1f);

    const json& car = r.Object(doc, "", "car");
    t.maxForwardSpeed = r.Number(car, "car", "maxForwardSpeed", 0, 1000);
    t.accelerationSpeed = r.Number(car, "car", "accelerationSpeed", 0, 100);
    t.sidewardSpeed = r.Number(car, "car", "sidewardSpeed", 0, 100);
    t.difficultySpeed = r.Number(car, "car", "difficultySpeed", 0, 100);
    t.laneChangeSeconds = r.Number(car, "car", "laneChangeSeconds", 0.01f, 5);
    t.recenterSeconds = r.Number(car, "car", "recenterSeconds", 0.01f, 5);

    const json& road = r.Object(doc, "", "road");
    // The first pattern row lies beyond z = 50, so the window must reach past it.
    t.maxDistanceInstancing = r.Integer(road, "road", "maxDistanceInstancing", 51, 100000);
    t.itemOffset = r.Number(road, "road", "itemOffset", 0.1f, 100);
    const json& chances = r.Object(road, "road", "chances");
    t.sapphireGemChance = r.Number(chances, "road.chances", "sapphireGem", 0, 100);
    t.coinChance = r.Number(chances, "road.chances", "coin", 0, 100);
    t.enemyChance = r.Number(chances, "road.chances", "enemy", 0, 100);
    t.boostChance = r.Number(chances, "road.chances", "boost", 0, 100);
    t.coneChance = r.Number(chances, "road.chances", "cone", 0, 100);
    t.specialCoinChance = r.Number(chances, "road.chances", "specialCoin", 0, 100);
    t.trafficSpeed = r.Number(road, "road", "trafficSpeed", 0, 100);
    const json& pools = r.Object(road, "road", "pools");
    t.coinsPool = r.Integer(pools, "road.pools", "coins", 0, 10000);
    t.enemiesPool = r.Integer(pools, "road.pools", "enemies", 0, 10000);
    t.boostsPool = r.Integer(pools, "road.pools", "boosts", 0, 10000);
    t.sapphireGemPool = r.Integer(pools, "road.pools", "sapphireGems", 0, 10000);
    t.conesPool = r.Integer(pools, "road.pools", "cones", 0, 10000);
    // The road pool probes at random among its segments, so it must never be empty.
    t.segmentsPerTrack = r.Integer(pools, "road.pools", "segmentsPerTrack", 1, 1000);

    const json& camera = r.Object(doc, "", "camera");
    if (!camera.contains("offset")) r.Fail("camera.offset", "is missing");
    const json& offset = camera.at("offset");
    if (!offset.is_array() || offset.size() != 3)
        r.Fail("camera.offset", "must be an array of three numbers");
    for (std::size_t i = 0; i < 3; ++i) {
        if (!offset[i].is_number()) r.Fail("camera.offset", "must be an array of three numbers");
        t.cameraOffset[i] = offset[i].get<float>();
    }
    t.cameraPitchDegrees = r.Number(camera, "camera", "pitchDegrees", -90, 90);
    t.fieldOfView = r.Number(camera, "camera", "fieldOfView", 1, 179);

    const json& exp = r.Object(doc, "", "experience");
    t.expPerBoost = r.Integer(exp, "experience", "expPerBoost", 0, 1000000);
    t.expPerCoins = r.Integer(exp, "experience", "expPerCoins", 0, 1000000);
    t.additionalExperience = r.Integer(exp, "experience", "additionalExperience", 0, 1000000);
    t.rankExpBonusModifier = r.Number(exp, "experience", "rankExpBonusModifier", 0, 100);

    t.lifesForAd = r.Integer(doc, "", "lifesForAd", 1, 1000);
    return t;
}

RunTuning LoadRunTuning(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw TuningError(path + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    return ParseRunTuning(text.str(), path);
}

const RunTuning& DefaultRunTuning() {
    // The same data folder as the catalogs ($LANERUSH_DATA_DIR or the override), so a study of
    // another tuning plays its road too.
    static const RunTuning tuning = LoadRunTuning(DataDirectory() + "/run.json");
    return tuning;
}

}  // namespace lr::content
