#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/SoundClip.h"

namespace lr::content {

// The game's songs, rendered by a small step sequencer (drums, bass, chords, lead) from a
// per-song style: "Menu Theme", "Game Theme", "Game Theme 2", "Garage Theme". Each is a
// seamless loop of at least a minute whose two halves differ: every note ends inside the loop,
// so it starts and ends in silence and can wrap without a click.
std::vector<std::string> SongNames();
// An empty clip (no samples) for an unknown name.
platform::SoundClip RenderSong(std::string_view name);

class Sequencer;

// One song rendered in small steps (a bar, a phrase, a chunk of filtering), so a build without
// threads can make it between frames.
class SongRenderer {
public:
    explicit SongRenderer(std::string_view name);  // an unknown name renders an empty clip
    ~SongRenderer();
    SongRenderer(SongRenderer&&) noexcept;
    // One step; true once the song is complete.
    bool Step();
    // The finished song (the remaining steps are done first).
    platform::SoundClip Take();

private:
    std::unique_ptr<Sequencer> sequencer;
};

}  // namespace lr::content
