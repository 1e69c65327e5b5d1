#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lr::platform {

enum class LogLevel { Info, Warning, Error };

// The engine's log. Failures are logged and skipped, never thrown, so every line is kept
// for tests to read back; echo sends them to stderr as well.
class Log {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    bool echo = true;
    bool echoInfo = true;

    void Info(std::string_view text);
    void Warning(std::string_view text);
    void Error(std::string_view text);
    void Write(LogLevel level, std::string_view text);

    const std::vector<Line>& Lines() const { return lines; }
    // How many lines of this level contain the text (all levels' lines when level is omitted).
    int Count(LogLevel level, std::string_view contains = {}) const;
    int CountAny(std::string_view contains) const;
    bool Contains(std::string_view contains) const { return CountAny(contains) > 0; }
    void Clear() { lines.clear(); }

private:
    std::vector<Line> lines;
};

}  // namespace lr::platform
