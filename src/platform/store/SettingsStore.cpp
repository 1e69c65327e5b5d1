/*
 * Runs a Transaction through the store's begin, keep and undo steps, and lists each key read once.
 */
#include "platform/store/SettingsStore.h"

#include <algorithm>

namespace lr::platform {

bool SettingsStore::Transaction(const std::function<void()>& body) {
    const int level = ++depth;
    BeginLevel(level);
    try {
        body();
    } catch (...) {
        UndoLevel(level);
        --depth;
        throw;
    }
    const bool kept = KeepLevel(level);
    --depth;
    return kept;
}

void SettingsStore::NoteRead(std::string_view key) {
    if (std::find(keysRead.begin(), keysRead.end(), key) != keysRead.end()) return;
    // Room for 64 keys is taken at the first, so the next 63 never regrow the list.
    if (keysRead.empty()) keysRead.reserve(64);
    keysRead.emplace_back(key);
}

}  // namespace lr::platform
