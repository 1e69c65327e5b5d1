/*
 * Brackets body with the level hooks and lowers depth only afterwards, so InTransaction() still
 * holds inside KeepLevel and UndoLevel.
 */
#include "platform/store/SettingsStore.h"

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

}  // namespace lr::platform
