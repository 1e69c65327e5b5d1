/*
 * Turns JSON text into range-checked C++ values, and reports what it finds wrong as a DataError
 * naming the file and, where there is one, the field. ReadDataFile loads the text and passes it to
 * ParseDataText, which parses it, wraps the root in a DataField and calls the reader. The reader
 * steps down with operator[], each step giving a new field with a longer path, and ends in a typed
 * getter. Fields only point into the parsed root and the file name, so none may be kept after the
 * reader returns.
 */
#include "content/DataFile.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace lr::content {

using nlohmann::json;

namespace {

// A problem of the whole file rather than of one of its fields.
[[noreturn]] void FailFile(const std::string& file, const std::string& problem) {
    throw DataError(file + ": " + problem);
}

}  // namespace

DataField::DataField(const json& value, const std::string& file, std::string path)
    : value(&value), file(&file), where(std::move(path)) {}

void DataField::Fail(const std::string& problem) const {
    throw DataError(*file + ": " + where + ": " + problem);
}

DataField DataField::operator[](const char* key) const {
    if (!value->is_object()) Fail("expected an object");
    // The root's own label is dropped from the paths below it: root["cars"][3]["price"] goes
    // through "cars" and "cars[3]" to "cars[3].price".
    const std::string path = where == "(top level)" ? key : where + "." + key;
    auto it = value->find(key);
    // Thrown here rather than through Fail, which would name the enclosing object instead of the
    // absent member.
    if (it == value->end()) throw DataError(*file + ": " + path + ": missing");
    return DataField(*it, *file, path);
}

DataField DataField::operator[](std::size_t index) const {
    if (!value->is_array()) Fail("expected an array");
    // The check has to come first, since the JSON library does not check the index of a const
    // array.
    if (index >= value->size()) Fail(fmt::format("has no entry {}", index));
    return DataField((*value)[index], *file, fmt::format("{}[{}]", where, index));
}

bool DataField::Has(const char* key) const {
    return value->is_object() && value->contains(key);
}

std::size_t DataField::Size(std::size_t minimum, std::size_t maximum) const {
    if (!value->is_array()) Fail("expected an array");
    const std::size_t n = value->size();
    if (n < minimum) Fail(fmt::format("needs at least {} entries", minimum));
    if (n > maximum) Fail(fmt::format("takes at most {} entries", maximum));
    return n;
}

int DataField::Int(int min, int max) const {
    // Judged by how the number is written: 3 passes, while 3.0 is stored as floating point and
    // refused.
    if (!value->is_number_integer()) Fail("expected an integer");
    const std::string range = fmt::format("must be between {} and {}", min, max);
    // Unsigned first: a number above the signed 64-bit range would wrap when read as signed.
    if (value->is_number_unsigned() &&
        (max < 0 || value->get<std::uint64_t>() > static_cast<std::uint64_t>(max)))
        Fail(range);
    // An unsigned value has already been held to max, so the signed read is exact and what remains
    // to catch is mostly negative numbers.
    const std::int64_t n = value->get<std::int64_t>();
    if (n < min || n > max) Fail(range);
    return static_cast<int>(n);
}

float DataField::Float(float min, float max) const {
    if (!value->is_number()) Fail("expected a number");
    const double d = value->get<double>();
    if (!std::isfinite(d)) Fail("must be a finite number");
    // Compared as double, before narrowing. NaN would slip through both comparisons, hence the
    // finite test above.
    if (d < min || d > max) Fail(fmt::format("must be between {} and {}", min, max));
    return static_cast<float>(d);
}

bool DataField::Bool() const {
    if (!value->is_boolean()) Fail("expected true or false");
    return value->get<bool>();
}

std::string DataField::String() const {
    if (!value->is_string()) Fail("expected a string");
    return value->get<std::string>();
}

platform::Color DataField::Colour() const {
    const std::string text = String();
    const bool shaped = text.size() == 7 && text[0] == '#' &&
                        text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    // The shape is settled before std::stoul runs, because that would accept a sign or leading
    // spaces and throws exceptions ParseDataText does not catch. "#FF8000" becomes 0xFF8000.
    if (!shaped) Fail("expected a colour \"#RRGGBB\", got \"" + text + "\"");
    return platform::Rgb(static_cast<int>(std::stoul(text.substr(1), nullptr, 16)));
}

std::array<float, 3> DataField::Vector3(float min, float max) const {
    if (!value->is_array() || value->size() != 3) Fail("expected an array of three numbers");
    std::array<float, 3> out{};
    // Going through operator[] lets a bad component be named by its index, such as "offset[1]".
    for (std::size_t i = 0; i < 3; ++i) out[i] = (*this)[i].Float(min, max);
    return out;
}

void ParseDataText(const std::string& text, const std::string& file,
                   const std::function<void(const DataField& root)>& read) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {
        // A syntax error, or a number too large for a double ("1e999").
        FailFile(file, std::string("not valid JSON: ") + e.what());
    }
    const DataField field(root, file, "(top level)");
    if (!root.is_object()) field.Fail("expected an object");
    // A DataError is not a json::exception, so one thrown by the reader passes this catch with its
    // field path intact.
    try {
        read(field);
    } catch (const json::exception& e) {
        // The getters check types before they read, so this is a reader's own slip; the file
        // is still the one to name.
        FailFile(file, e.what());
    }
}

void ReadDataFile(const std::string& path, const std::function<void(const DataField& root)>& read) {
    std::ifstream in(path);
    if (!in) FailFile(path, "cannot be opened");
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) FailFile(path, "cannot be read");
    ParseDataText(text.str(), path, read);
}

}  // namespace lr::content
