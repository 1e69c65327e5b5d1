#pragma once

#include <string>
#include <vector>

#include "platform/input/Input.h"

struct _SDL_GameController;
union SDL_Event;

namespace lr::platform {

// SDL's game controllers, opened as they are plugged in and closed as they go, turned into the
// world's pad input: buttons, the left stick (y up) and plug events. Also the rumble sink: a
// request goes to every open pad that has motors.
class Gamepads : public PadRumble {
public:
    Gamepads() = default;
    ~Gamepads() override;
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Starts SDL's game-controller subsystem; pads already plugged in arrive as plug events.
    bool Init(std::string& error);
    // Takes the controller events of SDL's queue (true), leaves every other event (false).
    bool HandleEvent(const SDL_Event& e, Input& input);
    void Rumble(float strength, int milliseconds) override;

    int openCount() const { return static_cast<int>(pads.size()); }
    bool started() const { return running; }

private:
    static constexpr std::size_t kButtons = static_cast<std::size_t>(PadButton::Count);
    struct Pad {
        _SDL_GameController* controller = nullptr;
        int id = -1;  // SDL's joystick instance id
        bool held[kButtons] = {};
        float stick[2] = {0.0f, 0.0f};
    };
    Pad* Find(int id);
    void Open(int deviceIndex, Input& input);
    void Close(int id, Input& input);
    // Whether another open pad than `except` holds the button (pads act as one).
    bool HeldElsewhere(const Pad* except, PadButton b) const;

    std::vector<Pad> pads;
    bool running = false;
};

}  // namespace lr::platform
