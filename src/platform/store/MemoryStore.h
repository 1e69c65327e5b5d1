#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/store/SettingsStore.h"

namespace lr::platform {

// The store where a file adds nothing (most tests), and the fallback when the profile file
// cannot be opened.
class MemoryStore : public SettingsStore {
public:
    int GetInt(std::string_view key, int defaultValue = 0) override;
    void SetInt(std::string_view key, int value) override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) override;
    void DeleteKey(std::string_view key) override;
    std::vector<std::pair<std::string, Value>> AllValues() override;

    // Set when this store stands in for a profile file that could not be used: why, for the
    // player's screen.
    void SetProblem(std::string line) {
        problem = std::move(line);
        ++serial;
    }
    std::string_view SaveProblem() const override { return problem; }
    unsigned problemSerial() const override { return serial; }

protected:
    bool CountsChanges() const override { return true; }
    void BeginLevel(int level) override;
    bool KeepLevel(int level) override;
    void UndoLevel(int level) override;

private:
    using Values = std::map<std::string, std::variant<int, std::string>, std::less<>>;
    Values values;
    // The values as they were when each open Transaction level began; the profile is small.
    std::vector<Values> before;
    std::string problem;
    unsigned serial = 0;
};

}  // namespace lr::platform
