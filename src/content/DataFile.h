#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/core/Color.h"

namespace lr::content {

// A data file that cannot be used. The message always reads "FILE: FIELD: PROBLEM"
// ("/.../cars.json: cars[3].price: expected an integer"); a problem of the file as a whole says
// what it is instead of a field ("/.../cars.json: cannot be opened", "...: not valid JSON: ...").
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One value of a data file with the path that names it in messages ("missions[4].difficultyGoals[0]
// .goal"). Every getter checks the type and the range the game can live with and throws DataError
// otherwise, so a number that reaches the game is always finite and inside its bounds.
class DataField {
public:
    DataField(const nlohmann::json& value, const std::string& file, std::string path);

    // A member of this object ("missing" when absent) and an element of this array.
    DataField operator[](const char* key) const;
    DataField operator[](std::size_t index) const;
    bool Has(const char* key) const;
    // The element count of this array, which must lie in [minimum, maximum].
    std::size_t Size(std::size_t minimum, std::size_t maximum = 100000) const;

    int Int(int min, int max) const;
    // Finite, in [min, max].
    float Float(float min, float max) const;
    bool Bool() const;
    std::string String() const;
    // "#RRGGBB".
    platform::Color Colour() const;
    // Three numbers, each finite and in [min, max].
    std::array<float, 3> Vector3(float min, float max) const;

    // A string that must be one of the names; gives the value paired with it.
    template <class T>
    T OneOf(std::span<const std::pair<const char*, T>> names) const {
        const std::string text = String();
        std::string expected;
        for (const auto& [name, value] : names) {
            if (text == name) return value;
            expected += (expected.empty() ? "" : ", ") + std::string(name);
        }
        Fail("expected one of " + expected + ", got \"" + text + "\"");
    }
    template <class T>
    T OneOf(std::initializer_list<std::pair<const char*, T>> names) const {
        return OneOf(std::span<const std::pair<const char*, T>>(names.begin(), names.size()));
    }

    [[noreturn]] void Fail(const std::string& problem) const;
    const std::string& path() const { return where; }

private:
    const nlohmann::json* value;
    const std::string* file;
    std::string where;
};

// Every data file goes through these two: the text is parsed and its root handed to `read`;
// whatever is wrong, with the file or with a field, comes back as one DataError.
void ReadDataFile(const std::string& path, const std::function<void(const DataField& root)>& read);
void ParseDataText(const std::string& text, const std::string& file,
                   const std::function<void(const DataField& root)>& read);

}  // namespace lr::content
