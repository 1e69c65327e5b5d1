#pragma once

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <string>
#include <string_view>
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

// The buttons of a game controller, named by their place on an Xbox-style pad (A is the
// bottom face button).
enum class PadButton {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};
// The left stick, each axis -1..1 with y up.
enum class PadAxis { LeftX, LeftY, Count };
enum class PadDirection { Left, Right, Up, Down, None };

// What reaches a text field, in the order it came: text typed or pasted, and the editing keys
// (sent once per press and again while the key repeats, as a keyboard's do).
enum class TextEdit : std::uint8_t { Insert, Backspace, Delete, Left, Right, Home, End };
struct TextInput {
    TextEdit edit = TextEdit::Insert;
    std::string text;  // Insert's, UTF-8
};

// Where a rumble request goes: the backend that owns the pads, or a test's recorder.
class PadRumble {
public:
    virtual ~PadRumble() = default;
    // strength 0..1 for both motors.
    virtual void Rumble(float strength, int milliseconds) = 0;
};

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
        Resize,      // the screen's size changed: id is the width, position.x the height
        PadAdded,    // id: the backend's pad id
        PadRemoved,  // id: the backend's pad id
        PadPress,    // id: the PadButton
        PadRelease,  // id: the PadButton
        PadStick,    // id: the PadAxis, position.x the value
    };
    Kind kind = Kind::TouchPress;
    int id = 0;  // the finger, or the key
    glm::vec2 position{0.0f};
};

// Input as the game sees it in one frame. Backends, input scripts and the autopilot feed raw
// events; BeginFrame turns what arrived since the previous frame into phases and deltas.
class Input {
public:
    // Larger sides than any screen has are not taken from a resize event.
    static constexpr float kMaxResizeSide = 1 << 20;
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
    void AddPad(int padId);
    // Lets go of whatever the pad held first (the backend sends those releases).
    void RemovePad(int padId);
    void PressPadButton(PadButton b);
    void ReleasePadButton(PadButton b);
    void MovePadStick(PadAxis axis, float value);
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

    // Game controllers, all connected pads acting as one.
    // The stick counts as pushed beyond stickPressAt and lets go below stickReleaseAt, so a
    // stick held over, or wobbling at the edge of the dead zone, is one push.
    float stickPressAt = 0.5f;
    float stickReleaseAt = 0.3f;
    // Seconds a pushed direction waits for the car to take it (a push during a lane change
    // is not lost, one long before is not kept).
    double padTurnWindow = 0.3;

    int padCount() const { return static_cast<int>(pads.size()); }
    bool padAddedThisFrame() const { return padAdded; }
    bool padRemovedThisFrame() const { return padRemoved; }
    bool GetPadButton(PadButton b) const { return padHeld[PadIndex(b)]; }
    bool GetPadButtonDown(PadButton b) const { return padPressedThisFrame[PadIndex(b)]; }
    bool GetPadButtonUp(PadButton b) const { return padReleasedThisFrame[PadIndex(b)]; }
    bool anyPadButton() const;
    // A button held or the stick pushed: "press anything to go on" counts the pad.
    bool anyPadInput() const { return anyPadButton() || stickZone != PadDirection::None; }
    // "Press anything to go on": a key, the pad or a finger on the screen.
    bool anyInput() const { return anyKey() || anyPadInput() || touchCount() > 0; }
    float padAxis(PadAxis a) const { return stick[static_cast<std::size_t>(a)]; }
    // A push this frame: the d-pad pressed that way, or the stick leaving its dead zone that way.
    bool GetPadDirectionDown(PadDirection d) const {
        return d != PadDirection::None && pushed[static_cast<std::size_t>(d)];
    }
    // The last thing used was a pad, or the keyboard's arrows, RETURN or ESCAPE (any touch or the
    // mouse ends it): menus show their focus.
    bool padInUse() const { return usingPad; }
    // A left or right push not yet taken by the car (None when there is none).
    PadDirection pendingPadTurn() const { return pendingTurn; }
    void TakePadTurn() { pendingTurn = PadDirection::None; }

    // Rumble goes to the pads when a backend installed a sink.
    PadRumble* rumble = nullptr;
    void RumblePads(float strength, int milliseconds) {
        if (rumble) rumble->Rumble(strength, milliseconds);
    }

    // Text entry, only while a text field has the keyboard (`textInputWanted`): the backend
    // then shows its text input (the phone's keyboard) and sends what is typed or pasted. What
    // came since the previous frame is the frame's. Not recorded: a run types nothing.
    bool textInputWanted = false;
    void TypeText(std::string_view utf8) { pendingText.push_back({TextEdit::Insert, std::string(utf8)}); }
    void EditText(TextEdit edit) { pendingText.push_back({edit, {}}); }
    const std::vector<TextInput>& textInput() const { return frameText; }

    // The pad state a replay starts from (what is held, the stick, the pending push), as text.
    std::string PadState() const;
    bool RestorePadState(std::string_view text);

private:
    static std::size_t Index(Key k) { return static_cast<std::size_t>(k); }
    static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
    static std::size_t PadIndex(PadButton b) { return static_cast<std::size_t>(b); }
    static constexpr std::size_t kPadButtons = static_cast<std::size_t>(PadButton::Count);
    void SamplePad(double realTime);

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

    std::vector<int> pads;
    bool padAdded = false, padRemoved = false;
    bool pendingPadAdded = false, pendingPadRemoved = false;
    bool padHeld[kPadButtons] = {};
    bool padPressedThisFrame[kPadButtons] = {};
    bool padReleasedThisFrame[kPadButtons] = {};
    bool padPendingPress[kPadButtons] = {};
    bool padPendingRelease[kPadButtons] = {};
    float stick[2] = {0.0f, 0.0f};
    PadDirection stickZone = PadDirection::None;
    bool pushed[4] = {};
    bool usingPad = false;
    PadDirection pendingTurn = PadDirection::None;
    double pendingTurnAt = 0;
    std::vector<TextInput> pendingText, frameText;
};

}  // namespace lr::platform
