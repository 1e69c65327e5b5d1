#pragma once

#include <filesystem>
#include <string>

namespace lr::test {

// A fresh temporary directory of its own, removed with everything in it when the object goes.
struct TempDir {
    std::filesystem::path path;
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string File(const std::string& name) const { return (path / name).string(); }
};

}  // namespace lr::test
