/*
 * Keeps log lines in memory, where Count and CountAny search them by substring, and optionally
 * echoes them to stderr. The three level methods all go through Write.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace lr::platform {

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    // A long batch run should not grow the log without bound; tests look at recent lines.
    if (lines.size() >= 10000) lines.erase(lines.begin(), lines.begin() + 5000);
    // Stored whatever the echo settings are. When the 10000 limit was hit, the oldest 5000 are
    // gone and this makes 5001, so the counts below cover only the lines still kept.
    lines.push_back({level, std::string(text)});
    if (!echo) return;
    if (level == LogLevel::Info && !echoInfo) return;
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    // The explicit length is needed because a string_view need not end in a null character.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
}

int Log::Count(LogLevel level, std::string_view contains) const {
    int n = 0;
    for (const auto& line : lines)
        if (line.level == level && line.text.find(contains) != std::string::npos) ++n;
    return n;
}

int Log::CountAny(std::string_view contains) const {
    int n = 0;
    for (const auto& line : lines)
        if (line.text.find(contains) != std::string::npos) ++n;
    return n;
}

}  // namespace lr::platform
