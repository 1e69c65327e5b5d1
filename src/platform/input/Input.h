#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <vector>

namespace lr::platform {

enum class TouchPhase { Began, Moved, Stationary, Ended };

// Positions are pixels, x from the left edge and y upward from the bottom edge.
struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};  // movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

enum class Key { Left, Right, Up, Down, A, D, W, S, Escape, Space, Return, P, M, F1, Count };

// Input as the game sees it in one frame. Backends, input scripts and the autopilot feed raw
// events; BeginFrame turns what arrived since the previous frame into phases and deltas.
class Input {
public:
    int screenWidth = 1080;
    int screenHeight = 1920;

    const std::vector<Touch>& touches() const { return frameTouches; }
    int touchCount() const { return static_cast<int>(frameTouches.size()); }
    const Touch* GetTouch(int index) const {
        return index >= 0 && index < touchCount() ? &frameTouches[static_cast<std::size_t>(index)] : nullptr;
    }

    bool GetKey(Key k) const { return held[Index(k)]; }
    bool GetKeyDown(Key k) const { return pressedThisFrame[Index(k)]; }
    bool GetKeyUp(Key k) const { return releasedThisFrame[Index(k)]; }
    bool anyKey() const;

    // The pointer is the first touch (a mouse drags as the first touch on desktop).
    glm::vec2 pointerPosition() const { return pointer; }
    bool pointerHeld() const { return pointerIsDown; }
    bool pointerPressedThisFrame() const { return pointerPressed; }
    bool pointerReleasedThisFrame() const { return pointerReleased; }

    // Raw events.
    void PressTouch(int fingerId, glm::vec2 position);
    void MoveTouch(int fingerId, glm::vec2 position);
    void ReleaseTouch(int fingerId);
    void PressKey(Key k);
    void ReleaseKey(Key k);
    void ReleaseAll();

    // Called before each frame's sampling, with the world's real time since start: input
    // scripts and the autopilot inject their events here, through the same path as a device.
    std::vector<std::function<void(Input&, double)>> feeders;

    void BeginFrame(double realTime);

private:
    static std::size_t Index(Key k) { return static_cast<std::size_t>(k); }
    static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);

    struct Finger {
        int id;
        glm::vec2 position;
        glm::vec2 lastSampled;
        bool began;     // pressed since the last sample
        bool released;  // lifted since the last sample
        bool reported;  // has been reported at least once
    };
    Finger* FindFinger(int id);

    std::vector<Finger> fingers;
    std::vector<Touch> frameTouches;
    bool held[kKeys] = {};
    bool pressedThisFrame[kKeys] = {};
    bool releasedThisFrame[kKeys] = {};
    bool pendingPress[kKeys] = {};
    bool pendingRelease[kKeys] = {};
    glm::vec2 pointer{0.0f};
    bool pointerIsDown = false;
    bool pointerPressed = false;
    bool pointerReleased = false;
};

}  // namespace lr::platform
