#include "platform/store/ProfileFile.h"

#include <fmt/format.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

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
    const std::filesystem::path folder = DataHome() / appFolder;
    // Every folder made on the way is the player's alone (0700, as XDG asks of data folders),
    // whatever the umask; folders that exist are left as they are. One that cannot be made
    // shows up when the file is opened.
    std::filesystem::path at;
    for (const auto& part : folder) {
        at /= part;
        if (mkdir(at.c_str(), 0700) == 0) chmod(at.c_str(), 0700);
    }
    return (folder / "profile.sqlite3").string();
}

std::unique_ptr<SettingsStore> OpenProfileStore(const std::string& path, Log& log,
                                                const TableSchema* schema) {
    std::string whyNot;
    if (auto store = SqliteStore::Open(path, log, whyNot, schema)) return store;
    log.Error(fmt::format("Cannot use the profile file {}: {}. Progress of this session will not be saved",
                          path, whyNot));
    auto memory = std::make_unique<MemoryStore>();
    // The player must not take the blank profile for a wiped one.
    memory->SetProblem(
        fmt::format("Profile not loaded ({}): this session plays on a blank one and is not saved.", whyNot));
    return memory;
}

}  // namespace lr::platform
