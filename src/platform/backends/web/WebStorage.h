#pragma once

#include <string>

namespace lr::platform {

// The profile's folder in the browser: emscripten's IDBFS, a file system in memory mirrored to
// IndexedDB. SQLite writes to the memory copy; the page copies changed files to IndexedDB
// between frames, so a committed change reaches storage before the next frame's game logic
// runs, and again when the page is hidden or closed.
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

// Starts copying the folder to IndexedDB when a file in it changed since the last copy.
void FlushIfChanged();
// Copies now whether or not anything changed (page hidden or closing).
void FlushNow();
// A copy is on its way; the frame's game logic waits for it.
bool Busy();

}  // namespace web_storage

}  // namespace lr::platform
