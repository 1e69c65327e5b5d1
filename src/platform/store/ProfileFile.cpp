/*
 * Works out where the profile file lives and opens it, falling back to a store in memory when that
 * fails.
 */
#include "platform/store/ProfileFile.h"

#include <fmt/format.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"

namespace lr::platform {

namespace {

// The order is XDG_DATA_HOME, HOME, the user database, and finally the current directory.
std::filesystem::path DataHome() {
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        // The string belongs to getpwuid and a later call may overwrite it, so it is copied into a
        // path before returning.
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    }
    return std::filesystem::path(home && *home ? home : ".") / ".local" / "share";
}

}  // namespace

std::string DefaultProfilePath(std::string_view appFolder) {
    // The folder name must be relative, because joining an absolute path with / would discard the
    // data home.
    const std::filesystem::path folder = DataHome() / appFolder;
    std::error_code ignored;  // a folder that cannot be made shows up when the file is opened
    std::filesystem::create_directories(folder, ignored);
    return (folder / "profile.sqlite3").string();
}

std::unique_ptr<SettingsStore> OpenProfileStore(const std::string& path, Log& log,
                                                const TableSchema* schema) {
    std::string whyNot;
    if (auto store = SqliteStore::Open(path, log, whyNot, schema)) return store;
    log.Error(fmt::format("Cannot use the profile file {}: {}. Progress of this session will not be saved",
                          path, whyNot));
    // The schema is not passed on: the fallback holds key-value settings only.
    return std::make_unique<MemoryStore>();
}

}  // namespace lr::platform
