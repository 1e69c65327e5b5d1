/*
 * Keeps the values in one map, each key holding either an int or a string. A Transaction level
 * pushes a copy of the whole map; keeping the level drops that copy, undoing it puts the copy
 * back. Writes and undos raise the change count, so per-frame readers notice them.
 */
#include "platform/store/MemoryStore.h"

namespace lr::platform {

int MemoryStore::GetInt(std::string_view key, int defaultValue) {
    NoteRead(key);
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    // A key holding a string reads as the default: "7" is not converted.
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return defaultValue;
}

void MemoryStore::SetInt(std::string_view key, int value) {
    NoteChange();
    values.insert_or_assign(std::string(key), value);
}

std::string MemoryStore::GetString(std::string_view key, std::string_view defaultValue) {
    NoteRead(key);
    auto it = values.find(key);
    if (it == values.end()) return std::string(defaultValue);
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return std::string(defaultValue);
}

void MemoryStore::SetString(std::string_view key, std::string_view value) {
    NoteChange();
    values.insert_or_assign(std::string(key), std::string(value));
}

bool MemoryStore::HasKey(std::string_view key) {
    NoteRead(key);
    return values.find(key) != values.end();
}

void MemoryStore::DeleteKey(std::string_view key) {
    NoteChange();
    auto it = values.find(key);
    if (it != values.end()) values.erase(it);
}

std::vector<std::pair<std::string, SettingsStore::Value>> MemoryStore::AllValues() {
    return {values.begin(), values.end()};
}

void MemoryStore::BeginLevel(int) {
    before.push_back(values);
}

bool MemoryStore::KeepLevel(int) {
    // Only this level's copy goes; an outer level's older copy can still undo these writes.
    before.pop_back();
    return true;
}

void MemoryStore::UndoLevel(int) {
    NoteChange();
    values = std::move(before.back());
    before.pop_back();
}

}  // namespace lr::platform
