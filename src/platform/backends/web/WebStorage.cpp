#include "platform/backends/web/WebStorage.h"

#include <emscripten.h>

#include <cstdlib>

// The state lives on the page (Module.lrStorage) because IndexedDB answers in callbacks, and
// pagehide needs a flush the C++ side never sees.
// clang-format off
EM_JS(void, lr_storage_mount, (const char* folderText), {
    var folder = UTF8ToString(folderText);
    var s = Module.lrStorage = {
        folder: folder, ready: false, persistent: false, busy: false, again: false,
        signature: "", reason: "", warned: false, waiting: false, owner: false, waitNotice: 0
    };
    // What the folder holds, as names, sizes and change times: a commit changes at least one.
    s.scan = function() {
        var parts = [];
        FS.readdir(folder).forEach(function(name) {
            if (name === "." || name === "..") return;
            var st = FS.stat(folder + "/" + name);
            parts.push(name + ":" + st.size + ":" + st.mtime.getTime());
        });
        return parts.join("|");
    };
    // A write copies what changed since the last one into one IndexedDB transaction, taken
    // whole in this moment (IndexedDB clones each file as it is put), so the game never waits
    // for storage: the next change simply starts the next transaction, and IndexedDB commits
    // transactions on one store in the order they began, the newest snapshot last. The entries
    // keep IDBFS's own layout, so a profile stored by an older build loads as before.
    s.stored = {};  // path -> "size:mtime" of the copy in IndexedDB
    s.pending = 0;
    s.writes = 0;
    s.failed = function(err) {
        // Whatever was in that transaction is written again with the next one.
        s.stored = {};
        if (s.warned) return;
        s.warned = true;
        var text = "The browser did not save the last change to your profile (" + (err && err.message || err) +
                   "). Free some space or allow storage for this site.";
        if (Module.lanerushNotice) Module.lanerushNotice(text); else console.warn(text);
    };
    s.sync = function() {
        if (!s.persistent) return;
        var local = {};
        FS.readdir(folder).forEach(function(name) {
            if (name === "." || name === "..") return;
            var path = folder + "/" + name;
            var st = FS.stat(path);
            if (FS.isFile(st.mode)) local[path] = st.size + ":" + st.mtime.getTime();
        });
        s.signature = s.scan();
        var changed = Object.keys(local).filter(function(p) { return s.stored[p] !== local[p]; });
        var gone = Object.keys(s.stored).filter(function(p) { return !(p in local); });
        if (!changed.length && !gone.length) return;
        IDBFS.getDB(folder, function(err, db) {
            if (err) return s.failed(err);
            var tx;
            try {
                tx = db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
                var store = tx.objectStore(IDBFS.DB_STORE_NAME);
                changed.forEach(function(path) {
                    IDBFS.loadLocalEntry(path, function(e, entry) {
                        if (e) throw e;
                        store.put(entry, path);
                    });
                });
                gone.forEach(function(path) { store.delete(path); });
            } catch (e) {
                if (tx) try { tx.abort(); } catch (ignored) {}
                return s.failed(e);
            }
            changed.forEach(function(p) { s.stored[p] = local[p]; });
            gone.forEach(function(p) { delete s.stored[p]; });
            s.pending += 1;
            s.writes += 1;
            s.busy = true;
            var settle = function() { s.pending -= 1; s.busy = s.pending > 0; };
            tx.oncomplete = settle;
            tx.onabort = function() { settle(); s.failed(tx.error || "the write was aborted"); };
            // Nothing more goes into it: the browser may commit it at once, before a closing
            // page is gone.
            if (tx.commit) tx.commit();
        });
    };
    var release = null;
    var finish = function(persistent, reason) {
        if (s.ready) return;
        s.ready = true;
        s.persistent = persistent;
        s.reason = reason || "";
        if (persistent) {
            // What the load found is what IndexedDB holds.
            s.signature = s.scan();
            FS.readdir(folder).forEach(function(name) {
                if (name === "." || name === "..") return;
                var st = FS.stat(folder + "/" + name);
                if (FS.isFile(st.mode)) s.stored[folder + "/" + name] = st.size + ":" + st.mtime.getTime();
            });
        }
        // A page that cannot save has nothing to guard: another page may have the profile.
        if (!persistent && release) release();
    };
    var load = function() {
        FS.mkdirTree(folder);
        try {
            if (typeof indexedDB === "undefined" || !indexedDB) throw new Error("IndexedDB is not available");
            FS.mount(IDBFS, {}, folder);
        } catch (e) {
            finish(false, String(e && e.message || e));
            return;
        }
        // A browser that neither opens nor refuses the database is taken as refusing.
        var timer = setTimeout(function() { finish(false, "the storage did not answer"); }, 10000);
        FS.syncfs(true, function(err) {
            clearTimeout(timer);
            if (err) finish(false, String(err && err.message || err)); else finish(true);
        });
        // Ask the browser not to evict the profile under storage pressure; it may say no.
        if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function() {});
        var flushOnLeave = function() { if (s.ready && s.persistent) s.sync(); };
        window.addEventListener("pagehide", flushOnLeave);
        document.addEventListener("visibilitychange", function() { if (document.hidden) flushOnLeave(); });
    };
    // Every page of the game holds its own copy of the profile in memory, so two pages writing
    // it would each overwrite the other's progress. One page at a time owns it: a second one
    // waits, says why, and starts once the first is closed, reading the profile only then, with
    // everything the first one saved. The lock is held until the page goes away.
    var owned = function() {
        s.waiting = false;
        if (s.waitNotice) clearTimeout(s.waitNotice);
        if (Module.lanerushHideNotice) Module.lanerushHideNotice();
        var held = new Promise(function(resolve) { release = resolve; });
        load();
        return held;
    };
    if (!(navigator.locks && navigator.locks.request)) {
        console.info("lanerush: this browser cannot tell other pages of the game apart (no Web Locks)");
        load();
        return;
    }
    var unlocked = function(e) {
        console.warn("lanerush: the profile lock is unavailable (" + (e && e.message || e) + ")");
        if (!s.ready && !s.owner) { s.waiting = false; load(); }
    };
    navigator.locks.request("lanerush-profile", {ifAvailable: true}, function(lock) {
        if (lock) { s.owner = true; return owned(); }
        s.waiting = true;
        // A reload lets go of the old page's lock a moment after the new page asks: the
        // message waits that moment out so a reload never flashes it.
        s.waitNotice = setTimeout(function() {
            var text = "Lane Rush is already open in another tab or window. Close it there and the game " +
                       "starts here, with everything saved there.";
            if (Module.lanerushNotice) Module.lanerushNotice(text); else console.warn(text);
        }, 1000);
        navigator.locks.request("lanerush-profile", function() { s.owner = true; return owned(); })
            .catch(function(e) { console.warn("lanerush: waiting for the profile failed (" + (e && e.message || e) + ")"); });
        return null;
    }).catch(unlocked);
});

EM_JS(int, lr_storage_ready, (), { return Module.lrStorage && Module.lrStorage.ready ? 1 : 0; });
EM_JS(int, lr_storage_persistent, (), { return Module.lrStorage && Module.lrStorage.persistent ? 1 : 0; });
EM_JS(int, lr_storage_waiting, (), { return Module.lrStorage && Module.lrStorage.waiting ? 1 : 0; });
EM_JS(int, lr_storage_busy, (), { return Module.lrStorage && Module.lrStorage.busy ? 1 : 0; });
EM_JS(int, lr_storage_writes, (), { return Module.lrStorage ? Module.lrStorage.writes : 0; });
EM_JS(char*, lr_storage_reason, (), {
    var text = Module.lrStorage ? Module.lrStorage.reason : "";
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
EM_JS(void, lr_storage_flush_if_changed, (), {
    var s = Module.lrStorage;
    if (!s || !s.ready || !s.persistent) return;
    if (s.scan() !== s.signature) s.sync();
});
EM_JS(void, lr_storage_flush_now, (), {
    var s = Module.lrStorage;
    if (s && s.ready && s.persistent) s.sync();
});
// clang-format on

namespace lr::platform::web_storage {

void Mount(const std::string& folder) {
    lr_storage_mount(folder.c_str());
}

bool Ready() {
    return lr_storage_ready() != 0;
}

bool Persistent() {
    return lr_storage_persistent() != 0;
}

std::string RefusalReason() {
    char* text = lr_storage_reason();
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

void FlushIfChanged() {
    lr_storage_flush_if_changed();
}

void FlushNow() {
    lr_storage_flush_now();
}

bool WaitingForOtherPage() {
    return lr_storage_waiting() != 0;
}

bool Busy() {
    return lr_storage_busy() != 0;
}

int Writes() {
    return lr_storage_writes();
}

}  // namespace lr::platform::web_storage
