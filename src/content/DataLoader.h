#pragma once

#include <memory>
#include <string>
#include <vector>

#include "audio/Sound.h"
#include "content/DataFile.h"
#include "content/HeliContent.h"
#include "content/RunTuning.h"
#include "missions/Mission.h"
#include "platform/core/Color.h"
#include "profile/Car.h"
#include "profile/RarityColors.h"
#include "profile/ResetImage.h"
#include "profile/SpriteRef.h"
#include "profile/Upgrade.h"
#include "road/Pattern.h"

namespace lr::content {

// The global state's configuration (data/global.json): the advertising game identifier lives
// here and nowhere else.
struct GlobalConfig {
    std::string gameId;
    bool testMode = false;
    platform::Color confirmColor{0, 1, 0, 1};
    platform::Color deniedColor{1, 0, 0, 1};
    profile::SpriteRef missionCompleteIcon;
    profile::RarityColors rarityColors;
};

// Every data file of the data folder, as authored (cars without their body templates, sounds
// without clips: content adds both when it builds the global template).
struct GameData {
    std::vector<profile::Car> cars;           // cars.json
    std::vector<profile::Upgrade> upgrades;   // upgrades.json
    std::vector<missions::Mission> missions;  // missions.json
    std::vector<profile::ResetImage> badges;  // ranks.json
    std::vector<audio::Sound> sounds;         // sounds.json
    float musicFadeOutTime = 1;               // sounds.json
    GlobalConfig global;                      // global.json
    RunTuning run;                            // run.json
    HeliTuning heli;                          // heli.json
    std::vector<road::SpawnGrid> spawnGrids;  // patterns.json, in registration order
};

// The data folder, the one rule for every data file: the override when one was set, else
// $LANERUSH_DATA_DIR, else the folder the build was configured with (LR_DATA_DIR).
std::string DataDirectory();
void SetDataDirectory(std::string directory);

// Reads and checks every data file of `directory`. On the first problem returns false and fills
// `error` with "FILE: FIELD: PROBLEM" ("/.../cars.json: cars[3].price: expected an integer");
// `out` is then left untouched, so nothing ever runs on half a catalog.
bool LoadGameData(const std::string& directory, GameData& out, std::string& error);

// The data files of DataDirectory(), read and checked once per program: the programs call it at
// start in every mode and refuse to start with its message. nullptr when they cannot be used;
// `error` then says why.
const GameData* LoadedGameData(std::string* error = nullptr);
// The same, shared: a holder keeps it even when the data folder is changed and read again.
std::shared_ptr<const GameData> SharedGameData(std::string* error = nullptr);

// patterns.json of the data folder, read with every other data file; throws DataError when any of
// them cannot be used.
const std::vector<road::SpawnGrid>& DefaultSpawnGrids();
// The spawn grids' schema (patterns.json), for tests of the file's rules.
std::vector<road::SpawnGrid> ParseSpawnGrids(const std::string& jsonText, const std::string& fileName);

// Names of the sounds the game plays; sounds.json must hold every one of them.
const std::vector<std::string>& RequiredSoundNames();

}  // namespace lr::content
