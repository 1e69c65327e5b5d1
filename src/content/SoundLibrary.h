#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/SoundClip.h"

namespace lr::content {

// Every sound and song of the game, synthesized on first request and kept for the program's
// lifetime (the same pointer on every call). nullptr for a name the library does not know.
std::shared_ptr<const platform::SoundClip> SynthesizedClip(std::string_view name);

// Renders the sound anew, bypassing the cache (benchmarks); an empty clip for unknown names.
platform::SoundClip RenderSynthesized(std::string_view name);

// The names SynthesizedClip knows: the effects, then the songs.
std::vector<std::string> SynthesizedNames();
// The songs among them ("Menu Theme", "Game Theme", "Game Theme 2", "Garage Theme").
std::vector<std::string> SynthesizedSongNames();

}  // namespace lr::content
