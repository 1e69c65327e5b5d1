#pragma once

#include <glm/vec3.hpp>

namespace lr::platform {

class SceneObject;

// Where a voice is heard from. At the listener (the default) a sound is neither panned nor
// attenuated, whatever the camera does: music, the interface, the player's own car. In the
// world it is panned and attenuated by where it is relative to the listener. A followed object
// carries its voices along each frame; once it is destroyed they stay where it last was.
struct SoundPlacement {
    bool inWorld = false;
    glm::vec3 position{0.0f};  // world position, metres (inWorld only)
    const SceneObject* follow = nullptr;

    static SoundPlacement AtListener() { return {}; }
    static SoundPlacement At(const glm::vec3& world) { return {true, world, nullptr}; }
    // Starts at the object's world position of this moment.
    static SoundPlacement On(const SceneObject& object);
};

}  // namespace lr::platform
