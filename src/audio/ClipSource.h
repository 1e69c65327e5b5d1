#pragma once

#include <memory>
#include <string_view>

namespace lr::platform {
struct SoundClip;
}

namespace lr::audio {

// Where the manager's clips come from when they are made after it is created (synthesized or
// decoded in the background). The manager asks for the clips it still lacks once per frame,
// and says which one it needs now.
class ClipSource {
public:
    virtual ~ClipSource() = default;
    // The clip once it is made, nothing before; never waits.
    virtual std::shared_ptr<const platform::SoundClip> Ready(std::string_view name) = 0;
    // The sound was asked for and is not made yet: make it next.
    virtual void Hurry(std::string_view /*name*/) {}
};

}  // namespace lr::audio
