#pragma once

#include <cstdint>
#include <functional>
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
    // The game's own tables in the same file (nullptr: this store keeps none).
    virtual class ProfileTables* Tables() { return nullptr; }
    virtual int GetInt(std::string_view key, int defaultValue = 0) = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual bool HasKey(std::string_view key) = 0;
    virtual void DeleteKey(std::string_view key) = 0;

    // Runs body as one change of the profile: everything written while it runs lands together
    // when it returns, or none of it does. Reads inside see its own writes. When body throws,
    // its writes are undone and the exception goes on to the caller. A Transaction inside
    // another joins it: nothing reaches the file before the outermost one ends, and a throw
    // that leaves the outermost one undoes all of it. (An inner one whose throw the outer body
    // catches undoes only its own writes.)
    //
    // True when the change reached the file now. False when it could not (a locked or full
    // file): the file keeps the profile as it was before, and the store keeps the change whole,
    // reads see it, and it is saved with the next change that can be (see SaveProblem). The
    // body runs either way: the game's own state is authoritative, the store follows it.
    virtual bool Transaction(const std::function<void()>& body);

    // What keeps this session's progress from the file, as one short line for the player's
    // screen (empty: nothing). It changes as causes come and go; problemSerial counts the
    // changes, so a screen redraws only then.
    virtual std::string_view SaveProblem() const { return {}; }
    virtual unsigned problemSerial() const { return 0; }
    // Tries again to save changes that are waiting for the file (nothing happens when none
    // waits). Never waits for another program's lock.
    virtual void RetryWaitingChanges() {}

    // Whether a Transaction is running.
    bool InTransaction() const { return depth > 0; }

    // The keys read so far (GetInt, GetString, HasKey): of the profile a run started from, its
    // replay keeps these. A key nothing reads (another program's, or a stranger's megabytes)
    // stays out of it.
    const std::vector<std::string>& KeysRead() const { return keysRead; }

    // Counts the changes of the values held (writes, and writes a Transaction undid), so that
    // what follows a setting on every frame asks the file again only after one. 0: this store
    // does not count them, and such a reader asks every time.
    std::uint64_t changeSerial() const { return CountsChanges() ? changes + 1 : 0; }

protected:
    // Stores whose every write and undo calls NoteChange say so.
    virtual bool CountsChanges() const { return false; }
    void NoteChange() { ++changes; }

    // Each store's reads call it. The keys are few and short: a lookup, and no allocation once
    // the game has read each of them.
    void NoteRead(std::string_view key);

    // The three steps of a Transaction at nesting level `level` (1 is the outermost). Begin
    // opens the level; Keep ends it keeping its writes (level 1 saves them for good) and says
    // whether everything was kept; Undo ends it throwing its writes away.
    virtual void BeginLevel(int level) = 0;
    virtual bool KeepLevel(int level) = 0;
    virtual void UndoLevel(int level) = 0;

private:
    int depth = 0;
    std::vector<std::string> keysRead;
    std::uint64_t changes = 0;
};

// What a per-frame reader of settings keeps: the store and its change count when it last read
// them. Changed is true the first time, after the store was replaced, after any change of its
// values, and always for a store that does not count its changes.
struct SettingsWatch {
    const SettingsStore* store = nullptr;
    std::uint64_t serial = 0;

    bool Changed(const SettingsStore* now) {
        const std::uint64_t serialNow = now ? now->changeSerial() : 0;
        if (now == store && serialNow != 0 && serialNow == serial) return false;
        store = now;
        serial = serialNow;
        return true;
    }
};

// A stored on/off switch (the sound, music, vibration and control switches): on while it was
// never switched (no key) or holds 1. The switches write 1 or 0; any other number (an edited
// profile) reads as off, wherever it is read.
inline bool SwitchOn(SettingsStore& store, std::string_view key) {
    return !store.HasKey(key) || store.GetInt(key) == 1;
}

}  // namespace lr::platform
