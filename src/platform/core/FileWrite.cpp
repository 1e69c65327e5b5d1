#include "platform/core/FileWrite.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace lr::platform {

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string& error) {
    auto fail = [&](const char* what) {
        error = path + ": " + what + ": " + std::strerror(errno);
        return false;
    };
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return fail("cannot be opened for writing");
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes reach the disk at the close, so a full disk often shows only there.
    const int writeErrno = errno;
    const bool closed = std::fclose(f) == 0;
    if (!written) {
        errno = writeErrno;
        return fail("writing failed");
    }
    if (!closed) return fail("writing failed");
    return true;
}

}  // namespace lr::platform
