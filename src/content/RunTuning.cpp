/*
 * Turns the field tree of run.json into a flat RunTuning, giving the accepted range beside each
 * number as it is read. ReadRunTuning holds the whole schema. ParseRunTuning feeds it the root of
 * a given text, while DefaultRunTuning skips parsing and hands out the run section of the game
 * data that is already loaded.
 */
#include "content/RunTuning.h"

#include "content/DataLoader.h"

namespace lr::content {

RunTuning ReadRunTuning(const DataField& root) {
    RunTuning t;
    // The lower bound is above zero, so a step of 0 is out of range.
    t.physicsStep = root["physicsStep"].Float(0.001f, 0.1f);

    const DataField car = root["car"];
    t.maxForwardSpeed = car["maxForwardSpeed"].Float(0, 1000);
    t.accelerationSpeed = car["accelerationSpeed"].Float(0, 100);
    t.sidewardSpeed = car["sidewardSpeed"].Float(0, 100);
    t.difficultySpeed = car["difficultySpeed"].Float(0, 100);
    // Both durations have a floor of 0.01, unlike the speeds above, whose ranges include 0.
    t.laneChangeSeconds = car["laneChangeSeconds"].Float(0.01f, 5);
    t.recenterSeconds = car["recenterSeconds"].Float(0.01f, 5);

    const DataField road = root["road"];
    // The first pattern row lies beyond z = 50, so the window must reach past it.
    t.maxDistanceInstancing = road["maxDistanceInstancing"].Int(51, 100000);
    t.itemOffset = road["itemOffset"].Float(0.1f, 100);
    const DataField chances = road["chances"];
    t.sapphireGemChance = chances["sapphireGem"].Float(0, 100);
    t.coinChance = chances["coin"].Float(0, 100);
    t.enemyChance = chances["enemy"].Float(0, 100);
    t.boostChance = chances["boost"].Float(0, 100);
    t.coneChance = chances["cone"].Float(0, 100);
    t.specialCoinChance = chances["specialCoin"].Float(0, 100);
    t.trafficSpeed = road["trafficSpeed"].Float(0, 100);
    const DataField pools = road["pools"];
    t.coinsPool = pools["coins"].Int(0, 10000);
    t.enemiesPool = pools["enemies"].Int(0, 10000);
    t.boostsPool = pools["boosts"].Int(0, 10000);
    t.sapphireGemPool = pools["sapphireGems"].Int(0, 10000);
    t.conesPool = pools["cones"].Int(0, 10000);
    // The road pool probes at random among its segments, so it must never be empty.
    t.segmentsPerTrack = pools["segmentsPerTrack"].Int(1, 1000);

    const DataField camera = root["camera"];
    t.cameraOffset = camera["offset"].Vector3(-1000, 1000);
    t.cameraPitchDegrees = camera["pitchDegrees"].Float(-90, 90);
    t.fieldOfView = camera["fieldOfView"].Float(1, 179);

    const DataField exp = root["experience"];
    t.expPerBoost = exp["expPerBoost"].Int(0, 1000000);
    t.expPerCoins = exp["expPerCoins"].Int(0, 1000000);
    t.additionalExperience = exp["additionalExperience"].Int(0, 1000000);
    t.rankExpBonusModifier = exp["rankExpBonusModifier"].Float(0, 100);

    t.lifesForAd = root["lifesForAd"].Int(1, 1000);
    return t;
}

RunTuning ParseRunTuning(const std::string& jsonText, const std::string& fileName) {
    RunTuning t;
    // The root field is only handed to the callback, so the result is copied out through the
    // captured variable instead of being returned.
    ParseDataText(jsonText, fileName, [&](const DataField& root) { t = ReadRunTuning(root); });
    return t;
}

const RunTuning& DefaultRunTuning() {
    std::string error;
    const GameData* data = LoadedGameData(&error);
    // A failed load gives a null pointer and fills the error text, which is rethrown here as
    // DataError; the returned reference points into the loaded data, not to a copy.
    if (!data) throw DataError(error);
    return data->run;
}

}  // namespace lr::content
