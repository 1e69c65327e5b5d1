/*
 * Puts a thin layer between SQLite and its default file system, so that chosen writes can be
 * refused and databases opened read-only. The constructor registers the layer as the default; from
 * then on Open pairs each real file with a wrapper whose method table passes calls down. Write and
 * FileControl consult the settings in the shared `state`, which the FaultyDisk methods change, so
 * a new setting also reaches files that are already open, except for read-only mode, which Open
 * alone applies.
 */
#include "support/FaultyDisk.h"

#include <sqlite3.h>

#include <cstring>

#include "platform/store/SqliteStore.h"

namespace lr::test {

namespace {

struct State {
    sqlite3_vfs* real = nullptr;
    sqlite3_vfs vfs{};
    int writes = 0;
    int failAt = 0;
    bool andAfter = false;
    int failed = 0;
    bool readOnly = false;
};
// SQLite calls plain functions that get no FaultyDisk pointer, so the settings and counters live
// here.
State state;

// Our file wraps the real one, which lives right after it.
struct File {
    // Must stay first: SQLite holds a pointer to this base, and Of() casts it back to the File.
    sqlite3_file base;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
File* Of(sqlite3_file* f) {
    return reinterpret_cast<File*>(f);
}

int Close(sqlite3_file* f) {
    // The real file has no methods when its open failed, and then there is nothing to close.
    sqlite3_file* r = Of(f)->real();
    return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
}
int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
    sqlite3_file* r = Of(f)->real();
    return r->pMethods->xRead(r, buf, n, at);
}
int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
    const int index = ++state.writes;
    // With failAt 3, writes 1 and 2 pass, 3 fails and 4 passes again; with andAfter, 4 and later
    // fail too. A refused write never reaches the real file.
    if (state.failAt > 0 && (index == state.failAt || (state.andAfter && index > state.failAt))) {
        ++state.failed;
        return SQLITE_FULL;
    }
    sqlite3_file* r = Of(f)->real();
    return r->pMethods->xWrite(r, buf, n, at);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    sqlite3_file* r = Of(f)->real();
    return r->pMethods->xTruncate(r, size);
}
int Sync(sqlite3_file* f, int flags) {
    sqlite3_file* r = Of(f)->real();
    return r->pMethods->xSync(r, flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    sqlite3_file* r = Of(f)->real();
    return r->pMethods->xFileSize(r, size);
}
int Lock(sqlite3_file* f, int level) {
    sqlite3_file* r = Of(f)->real();
    return r->pMethods->xLock(r, level);
}
int Unlock(sqlite3_file* f, int level) {
    sqlite3_file* r = Of(f)->real();
    return r->pMethods->xUnlock(r, level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    sqlite3_file* r = Of(f)->real();
    return r->pMethods->xCheckReservedLock(r, out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    // A disk that refuses every write from the next on has no room left, as a full one says.
    if (op == platform::SqliteStore::kFreeBytesControl) {
        // writes + 1 is the number of the next write: with failAt 3 and andAfter, space runs out
        // once two writes are counted. A single failure leaves the disk roomy.
        const bool full = state.failAt > 0 && state.andAfter && state.writes + 1 >= state.failAt;
        *static_cast<sqlite3_int64*>(arg) = full ? 0 : sqlite3_int64{1} << 40;
        return SQLITE_OK;
    }
    sqlite3_file* r = Of(f)->real();
    return r->pMethods->xFileControl(r, op, arg);
}
int SectorSize(sqlite3_file* f) {
    sqlite3_file* r = Of(f)->real();
    return r->pMethods->xSectorSize(r);
}
int DeviceCharacteristics(sqlite3_file* f) {
    sqlite3_file* r = Of(f)->real();
    return r->pMethods->xDeviceCharacteristics(r);
}
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    sqlite3_file* r = Of(f)->real();
    return r->pMethods->xShmMap(r, region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    sqlite3_file* r = Of(f)->real();
    return r->pMethods->xShmLock(r, offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
    sqlite3_file* r = Of(f)->real();
    r->pMethods->xShmBarrier(r);
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    sqlite3_file* r = Of(f)->real();
    return r->pMethods->xShmUnmap(r, deleteFlag);
}
int Fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
    sqlite3_file* r = Of(f)->real();
    return r->pMethods->xFetch(r, at, n, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
    sqlite3_file* r = Of(f)->real();
    return r->pMethods->xUnfetch(r, at, p);
}

// Entries are positional, in SQLite's own order. Version 3 announces the shared-memory and Fetch
// calls, so the real file must offer them too.
const sqlite3_io_methods kMethods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

int Open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = Of(f);
    // SQLite closes a file only if its methods are set, so this stays null unless the real open
    // set its own.
    file->base.pMethods = nullptr;
    int openFlags = flags;
    // Only the main database is downgraded; logs and journals keep their flags. CREATE goes too,
    // as it is valid only with READWRITE.
    if (state.readOnly && (flags & SQLITE_OPEN_MAIN_DB) && (flags & SQLITE_OPEN_READWRITE))
        openFlags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    int got = 0;
    const int rc = state.real->xOpen(state.real, name, file->real(), openFlags, &got);
    // Passes on the mode really obtained, so SQLite learns that the file is read-only.
    if (outFlags) *outFlags = got;
    if (file->real()->pMethods) file->base.pMethods = &kMethods;
    return rc;
}

}  // namespace

FaultyDisk::FaultyDisk() {
    sqlite3_initialize();
    state = State{};
    // Looked up before registering, or the default found would be this layer itself.
    state.real = sqlite3_vfs_find(nullptr);
    state.vfs = *state.real;
    state.vfs.iVersion = 2;  // no system-call overrides: those are the real layer's own
    state.vfs.zName = "faulty-disk";
    // SQLite allocates this many bytes per file: the wrapper, then the real file behind it.
    state.vfs.szOsFile = static_cast<int>(sizeof(File)) + state.real->szOsFile;
    state.vfs.xOpen = Open;
    state.vfs.pAppData = nullptr;
    sqlite3_vfs_register(&state.vfs, 1);
}

FaultyDisk::~FaultyDisk() {
    sqlite3_vfs_unregister(&state.vfs);
    // Registering the real layer again makes it the default once more.
    sqlite3_vfs_register(state.real, 1);
}

void FaultyDisk::FailWrite(int n, bool andAfter) {
    // Restarting the count makes `n` relative to this call. Read-only mode is left as it was.
    state.writes = 0;
    state.failed = 0;
    state.failAt = n;
    state.andAfter = andAfter;
}

int FaultyDisk::writes() const {
    return state.writes;
}

int FaultyDisk::failed() const {
    return state.failed;
}

void FaultyDisk::SetReadOnlyFiles(bool on) {
    state.readOnly = on;
}

}  // namespace lr::test
