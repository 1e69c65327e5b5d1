// Runs a fuzz target over saved inputs without libFuzzer, so the normal build and test run
// replay every corpus and every crash ever found: `fuzz_NAME_replay FILE_OR_DIR...`.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Hands saved inputs one by one to whichever fuzz target is linked in. main expands each argument
// into files, and RunFile loads one and calls the target. The targets report a broken rule by
// trapping, which ends the process, so the failures counted here are inputs that are missing or
// cannot be opened.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

int RunFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    // The extra parentheses stop this from parsing as a function declaration.
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int failures = 0;
    std::size_t inputs = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path arg(argv[i]);
        std::error_code ec;
        if (std::filesystem::is_directory(arg, ec)) {
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(arg)) {
                if (entry.is_regular_file()) files.push_back(entry.path());
            }
            // Directory iteration has no specified order; sorting makes replays repeatable.
            std::sort(files.begin(), files.end());
            for (const auto& file : files) failures += RunFile(file), ++inputs;
        } else if (std::filesystem::exists(arg, ec)) {
            failures += RunFile(arg), ++inputs;
        } else {
            std::fprintf(stderr, "no such input: %s\n", argv[i]);
            ++failures;
        }
    }
    // An empty corpus folder adds no failure, so without this check it would pass unnoticed.
    if (inputs == 0) {
        std::fprintf(stderr, "no inputs replayed\n");
        return 1;
    }
    std::printf("replayed %zu inputs\n", inputs);
    return failures == 0 ? 0 : 1;
}
