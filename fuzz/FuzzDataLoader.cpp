// Data files are authored by hand, so the loader must turn any text into either a whole
// catalogue or one message naming the file, never a crash. The first byte picks which file of
// a copy of the real data folder the rest of the input replaces.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/DataLoader.h"

namespace {

namespace fs = std::filesystem;

struct DataCopy {
    fs::path folder;
    std::vector<fs::path> files;

    DataCopy() {
        folder = fs::temp_directory_path() / ("lanerush-fuzz-data-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::copy(LR_DATA_DIR, folder, fs::copy_options::recursive);
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() == ".json") files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
    }
    ~DataCopy() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static DataCopy copy;
    if (size == 0 || copy.files.empty()) return 0;
    const fs::path& target = copy.files[data[0] % copy.files.size()];
    const std::string original = ReadAll(target);
    WriteAll(target, std::string(reinterpret_cast<const char*>(data + 1), size - 1));

    lr::content::GameData loaded;
    std::string error;
    const bool ok = lr::content::LoadGameData(copy.folder.string(), loaded, error);
    WriteAll(target, original);
    if (!ok && error.find(".json") == std::string::npos) __builtin_trap();  // names the file
    return 0;
}
