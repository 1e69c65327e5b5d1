#pragma once

#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"

namespace lr::platform {

// The profile file's usual place: $XDG_DATA_HOME/lanerush/profile.sqlite3, else
// ~/.local/share/lanerush/profile.sqlite3. Its folder is created when missing.
std::string DefaultProfilePath();

// The player's profile store at path. When the file cannot serve as the profile (unreadable,
// not a profile, damaged, or locked by another program) one error naming it is logged and an
// in-memory store is returned: the game plays on, nothing of this session is saved, and the
// file is left exactly as it was.
// With a schema, the file also holds the game's own tables (see SqliteStore::Open).
std::unique_ptr<SettingsStore> OpenProfileStore(const std::string& path, Log& log,
                                                const struct TableSchema* schema = nullptr);

}  // namespace lr::platform
