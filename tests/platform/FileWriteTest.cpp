/*
 * Checks WriteWholeFile on real paths: a short text must fully replace a longer one, and a failed
 * write must return false with an error that names the path and the system's reason.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/FileWrite.h"
#include "support/TempDir.h"

using lr::platform::WriteWholeFile;

TEST(FileWrite, WritesTheWholeTextAndReplacesWhatWasThere) {
    lr::test::TempDir dir;
    const std::string path = (dir.path / "out.txt").string();
    std::ofstream(path) << "an older and longer content";
    std::string error;
    ASSERT_TRUE(WriteWholeFile(path, "fresh", error)) << error;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "fresh");
}

TEST(FileWrite, EveryFailureIsReportedWithThePathAndTheReason) {
    lr::test::TempDir dir;
    struct Case {
        std::string path;
        std::string reason;
    };
    // On Linux /dev/full opens normally and refuses only the data, so this case catches a writer
    // that checks nothing after opening.
    const std::vector<Case> cases = {
        {"/dev/full", "No space left on device"},
        {(dir.path / "missing" / "out.txt").string(), "No such file or directory"},
        {dir.path.string(), "Is a directory"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(WriteWholeFile(c.path, std::string(100000, 'x'), error)) << c.path;
        // Searching backwards from position 0 can match only at the start.
        EXPECT_EQ(error.rfind(c.path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}
