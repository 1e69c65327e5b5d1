#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace lr::platform {

// The persistent key-value store of the player's profile. Missing keys are never errors:
// integers read as the default, strings as empty.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // Every integer and string value held, by key: the profile a replay starts from.
    using Value = std::variant<int, std::string>;
    virtual std::vector<std::pair<std::string, Value>> AllValues() { return {}; }
    virtual int GetInt(std::string_view key, int defaultValue = 0) = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual bool HasKey(std::string_view key) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
};

}  // namespace lr::platform
