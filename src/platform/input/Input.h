#pragma once

#include <cstdint>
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

// One raw event as it reached the input (or the window's focus), kept by a recording so that
// a replay can feed the same events back in the same order.
struct InputEvent {
    enum class Kind : std::uint8_t {
        TouchPress,
        TouchMove,
        TouchRelease,
        KeyPress,
        KeyRelease,
        ReleaseAll,
        FocusLost,
        FocusGained,
        Resize,  // the screen's size changed: id is the width, position.x the height
    };
    Kind kind = Kind::TouchPress;
    int id = 0;  // the finger, or the key
    glm::vec2 position{0.0f};
};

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
    // Feeds one recorded event back (focus events belong to the world and are left out).
    void Apply(const InputEvent& event);

    // While set, every raw event is also appended here, in arrival order.
    std::vector<InputEvent>* recording = nullptr;
    void Record(const InputEvent& event) {
        if (recording) recording->push_back(event);
    }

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
