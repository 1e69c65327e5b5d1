#pragma once

#include <string>
#include <vector>

#include "audio/Sound.h"
#include "missions/Mission.h"
#include "platform/core/Color.h"
#include "profile/Car.h"
#include "profile/RarityColors.h"
#include "profile/ResetImage.h"
#include "profile/SpriteRef.h"
#include "profile/Upgrade.h"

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

// Every catalog of data/*.json, as authored (cars without their body templates, sounds
// without clips: content adds both when it builds the global template).
struct GameData {
    std::vector<profile::Car> cars;           // cars.json
    std::vector<profile::Upgrade> upgrades;   // upgrades.json
    std::vector<missions::Mission> missions;  // missions.json
    std::vector<profile::ResetImage> badges;  // ranks.json
    std::vector<audio::Sound> sounds;         // sounds.json
    float musicFadeOutTime = 1;               // sounds.json
    GlobalConfig global;                      // global.json
};

// The data directory: the override when one was set, else $LANERUSH_DATA_DIR, else the
// directory the build was configured with (LR_DATA_DIR).
std::string DataDirectory();
void SetDataDirectory(std::string directory);

// Reads and checks every catalog of `directory`. On the first problem returns false and fills
// `error` with the file, the field and what is wrong with it
// ("/.../cars.json: cars[3].price: expected an integer"); `out` is then left untouched, so
// nothing ever runs on half a catalog.
bool LoadGameData(const std::string& directory, GameData& out, std::string& error);

// The catalogs of DataDirectory(), read once per program. nullptr when they cannot be read;
// `error` then says why (the program refuses to start with that message).
const GameData* LoadedGameData(std::string* error = nullptr);

// Names of the sounds the game plays; sounds.json must hold every one of them.
const std::vector<std::string>& RequiredSoundNames();

}  // namespace lr::content
