#pragma once

#include <string>
#include <string_view>

namespace lr::platform {

// Writes `bytes` as the whole content of the file at `path`. A file that cannot be opened, a
// short write or a failing close (a full disk, /dev/full) gives false and "PATH: REASON" in
// `error`: an output the program reports as written is on disk.
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace lr::platform
