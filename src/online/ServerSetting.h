#pragma once

#include <string>

#include "platform/core/Behaviour.h"

namespace lr::platform {
class TextField;
class TextLabel;
}  // namespace lr::platform

namespace lr::online {

// The SERVER entry of SETTINGS: the leaderboard server's address, kept under the profile's
// "server" key the moment it is accepted, and played on at once; an empty field is the
// offline game. An address that is not one is refused with why, and nothing is stored (the
// field keeps what was typed, to be mended). A server named on the command line stays the
// session's: the entry is then kept for the next start.
class ServerSetting : public platform::Behaviour {
public:
    // authored
    platform::TextField* field = nullptr;
    platform::TextLabel* message = nullptr;

    void OnEnable() override;
    void Commit(const std::string& typed);
};

}  // namespace lr::online
