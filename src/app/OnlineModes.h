#pragma once

#include <string>

#include "app/Options.h"

namespace lr::platform {
class World;
}

namespace lr::app {

// The leaderboard's client on the world when a server is set (--server, else the profile's
// "server"); without one nothing is added and the game plays exactly the offline game.
void InstallLeaderboardClient(platform::World& world, const Options& options);
// The server the options and the profile name ("" for none), and why it cannot be used.
std::string ServerOf(const Options& options, platform::World& world, std::string& why);

// --submit and --leaderboard: talk to the server, print what it says, and exit.
bool IsOnlineMode(const Options& options);
int RunOnlineMode(const Options& options);

}  // namespace lr::app
