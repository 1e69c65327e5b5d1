#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/SoundClip.h"

namespace lr::content {

// The game's songs, rendered by a small step sequencer (drums, bass, chords, lead) from a
// per-song style: "Menu Theme", "Game Theme", "Game Theme 2", "Garage Theme". Each is a
// seamless loop of at least 30 seconds: every note ends inside the loop, so it starts and ends
// in silence and can wrap without a click.
std::vector<std::string> SongNames();
// An empty clip (no samples) for an unknown name.
platform::SoundClip RenderSong(std::string_view name);

}  // namespace lr::content
