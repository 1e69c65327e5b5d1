#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace lr::test {

// The lanerush binary of this build and its folder.
inline std::filesystem::path LanerushBinary() {
    return LR_LANERUSH;
}

struct ProcessResult {
    int code = -1;
    std::string out, err;
};

inline std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs `command` with sh in `folder`, after `setup` (exports), with `lanerush` on the PATH.
// The command goes on a line of its own, so a trailing "# comment" stays a comment.
inline ProcessResult RunShell(const std::string& command, const std::filesystem::path& folder,
                              const std::string& setup = {}) {
    const std::filesystem::path out = folder / ".stdout", err = folder / ".stderr";
    const std::string script = "cd '" + folder.string() + "' && export PATH='" +
                               LanerushBinary().parent_path().string() + "':\"$PATH\" && " + setup + " (\n" +
                               command + "\n) >'" + out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(script.c_str());
    ProcessResult r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadText(out);
    r.err = ReadText(err);
    return r;
}

}  // namespace lr::test
