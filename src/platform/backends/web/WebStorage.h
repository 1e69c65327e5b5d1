#pragma once

#include <string>

namespace lr::platform {

// The profile's folder in the browser: emscripten's IDBFS, a file system in memory mirrored to
// IndexedDB. SQLite writes to the memory copy; at the end of the frame that committed a change
// the page hands a snapshot of the changed files to IndexedDB, which writes it while the game
// plays on, and again when the page is hidden or closed.
//
// Where the browser refuses IndexedDB (private windows of some browsers, storage switched
// off) the folder stays a plain memory folder: the game plays on and nothing is kept.
namespace web_storage {

// Mounts the folder and starts loading what IndexedDB holds of it; Ready() turns true when
// that is done (or refused). Only one page of the game at a time owns the profile (a Web Lock):
// another page waits, with a message, until that one closes, and loads the profile only then.
void Mount(const std::string& folder);
bool Ready();
// False when the browser refused storage (known once Ready()).
bool Persistent();
// Another page of the game owns the profile and this one waits for it (not yet Ready()).
bool WaitingForOtherPage();
// The reason storage was refused, for the page's one message.
std::string RefusalReason();

// Hands IndexedDB a snapshot of the files that changed since the last one, when any did.
void FlushIfChanged();
// The same, without first asking whether the folder changed (page hidden or closing).
void FlushNow();
// A snapshot is still on its way to storage (the game does not wait for it).
bool Busy();
// Snapshots handed to IndexedDB since the page started.
int Writes();

}  // namespace web_storage

}  // namespace lr::platform
