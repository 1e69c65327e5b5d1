#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"

namespace lr::platform {

// The profile file's usual place for the program whose folder is `appFolder`:
// $XDG_DATA_HOME/APP/profile.sqlite3, else ~/.local/share/APP/profile.sqlite3. Folders that are
// missing are created, each 0700 whatever the umask.
std::string DefaultProfilePath(std::string_view appFolder);

// The player's profile store at path. When the file cannot serve as the profile (unreadable,
// not a profile, damaged, or locked by another program) one error naming it is logged and an
// in-memory store is returned: the game plays on, nothing of this session is saved, the file
// is left exactly as it was, and the store's SaveProblem says so for the player's screen. A
// file that reads but cannot be written is used read-only (SqliteStore::Open).
// With a schema, the file also holds the game's own tables (see SqliteStore::Open).
std::unique_ptr<SettingsStore> OpenProfileStore(const std::string& path, Log& log,
                                                const struct TableSchema* schema = nullptr);

}  // namespace lr::platform
