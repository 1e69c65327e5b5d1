// The command line is typed by people and written by scripts: any words must parse to options
// or to one message, never a crash. The input is the words, separated by NUL bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/HistoryModes.h"
#include "app/Options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words{"lanerush"};
    std::string word;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word.push_back(static_cast<char>(data[i]));
        }
    }
    if (size > 0) words.push_back(word);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::string error;
    const auto options = lr::app::ParseOptions(static_cast<int>(words.size()), argv.data(), error);
    if (!options) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    // What a parsed line promises its readers.
    if (!options->exportReplayId.empty() && options->exportReplayFile.empty()) __builtin_trap();
    if (options->runs == 0 || options->autopilotSkill < 0 || options->autopilotSkill > 1) __builtin_trap();
    if (options->width < 64 || options->height < 64 || options->width > 8192 || options->height > 8192)
        __builtin_trap();
    (void)lr::app::IsHistoryMode(*options);
    return 0;
}
