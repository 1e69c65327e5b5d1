#pragma once

#include <array>
#include <string>

#include "content/DataFile.h"

namespace lr::content {

// The designer's numbers of a run, from data/run.json.
struct RunTuning {
    float physicsStep = 0;

    float maxForwardSpeed = 0;
    float accelerationSpeed = 0;
    float sidewardSpeed = 0;
    float difficultySpeed = 0;
    float laneChangeSeconds = 0;
    float recenterSeconds = 0;

    int maxDistanceInstancing = 0;
    float itemOffset = 0;
    float sapphireGemChance = 0;
    float coinChance = 0;
    float enemyChance = 0;
    float boostChance = 0;
    float coneChance = 0;
    float specialCoinChance = 0;
    float trafficSpeed = 0;
    int coinsPool = 0;
    int enemiesPool = 0;
    int boostsPool = 0;
    int sapphireGemPool = 0;
    int conesPool = 0;
    int segmentsPerTrack = 0;

    std::array<float, 3> cameraOffset{0, 4.5f, -8.5f};
    float cameraPitchDegrees = 14;
    float fieldOfView = 60;

    int expPerBoost = 25;
    int expPerCoins = 2;
    int additionalExperience = 0;
    float rankExpBonusModifier = 0.1f;
    int lifesForAd = 3;
};

// The schema of run.json; problems come back as DataError naming the file and the field.
RunTuning ReadRunTuning(const DataField& root);
RunTuning ParseRunTuning(const std::string& jsonText, const std::string& fileName);
// run.json of the game's data folder (DataDirectory), read with every other data file once per
// program; throws DataError when any of them cannot be used.
const RunTuning& DefaultRunTuning();

}  // namespace lr::content
