#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace lr::test {

TempDir::TempDir() {
    // mkdtemp makes a name no other test process holds, even across parallel ctest runs.
    std::string pattern = (std::filesystem::temp_directory_path() / "lanerush-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
    path = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

}  // namespace lr::test
