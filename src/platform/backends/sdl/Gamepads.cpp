/*
 * Merges the connected controllers into one logical pad for the game's input. Plug events add and
 * remove entries in pads, and button and stick events look up their entry by instance id, update
 * its stored state and pass on changes alone. That stored state lets a button shared by several
 * pads be pressed once and released once, and lets an unplugged pad be let go properly. Init has
 * to succeed before controller events can arrive.
 */
#include "platform/backends/sdl/Gamepads.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace lr::platform {

namespace {

// Buttons without a case, such as the guide button or stick clicks, return false and leave out
// unset.
bool MapButton(Uint8 sdlButton, PadButton& out) {
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_A:
            out = PadButton::A;
            return true;
        case SDL_CONTROLLER_BUTTON_B:
            out = PadButton::B;
            return true;
        case SDL_CONTROLLER_BUTTON_X:
            out = PadButton::X;
            return true;
        case SDL_CONTROLLER_BUTTON_Y:
            out = PadButton::Y;
            return true;
        case SDL_CONTROLLER_BUTTON_BACK:
            out = PadButton::Back;
            return true;
        case SDL_CONTROLLER_BUTTON_START:
            out = PadButton::Start;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            out = PadButton::LeftShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            out = PadButton::RightShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            out = PadButton::DpadUp;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            out = PadButton::DpadDown;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            out = PadButton::DpadLeft;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            out = PadButton::DpadRight;
            return true;
        default:
            return false;
    }
}

// Sticks report a stream of tiny changes; steps of 1/64 are all the game can tell apart, and
// every value passed on is an event a run's replay has to keep.
float Quantise(Sint16 raw) {
    // The raw range is lopsided: -32768 / 32767 falls just below -1, hence the clamp.
    const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    // 16384 gives about 32.001 steps, which rounds to 32 and returns 0.5. Raw values within 255 of
    // zero round to 0, so slight jitter at rest disappears.
    return std::round(v * 64.0f) / 64.0f;
}

}  // namespace

// Controllers must be closed while the subsystem that owns them still runs.
Gamepads::~Gamepads() {
    for (Pad& p : pads) SDL_GameControllerClose(p.controller);
    pads.clear();
    if (running) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Gamepads::Init(std::string& error) {
    // A repeated call takes no second subsystem reference, matching the single quit in the
    // destructor.
    if (running) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        error = std::string("SDL game controllers: ") + SDL_GetError();
        return false;
    }
    running = true;
    return true;
}

// The pointer goes into the vector, so it is good only until a pad is added or erased.
Gamepads::Pad* Gamepads::Find(int id) {
    for (Pad& p : pads)
        if (p.id == id) return &p;
    return nullptr;
}

bool Gamepads::HeldElsewhere(const Pad* except, PadButton b) const {
    for (const Pad& p : pads)
        if (&p != except && p.held[static_cast<std::size_t>(b)]) return true;
    return false;
}

void Gamepads::Open(int deviceIndex, Input& input) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) return;
    // The device index shifts as devices come and go; the instance id stays fixed while the pad is
    // connected, and later events carry it.
    const int id = static_cast<int>(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)));
    // SDL announces a pad present at start-up once more when the subsystem first polls it.
    if (Find(id)) {
        // SDL counts opens of the same controller, so this drops the extra reference and the
        // stored pad stays open.
        SDL_GameControllerClose(controller);
        return;
    }
    Pad pad;
    pad.controller = controller;
    pad.id = id;
    pads.push_back(pad);
    input.AddPad(id);
}

void Gamepads::Close(int id, Input& input) {
    Pad* pad = Find(id);
    if (!pad) return;
    // What the pad held is let go first, so nothing stays pressed once it is gone.
    for (std::size_t i = 0; i < kButtons; ++i) {
        const auto b = static_cast<PadButton>(i);
        // If two pads hold A and one is unplugged, no release is sent, as the other still holds
        // it.
        if (pad->held[i] && !HeldElsewhere(pad, b)) input.ReleasePadButton(b);
    }
    for (std::size_t a = 0; a < 2; ++a)
        if (pad->stick[a] != 0.0f) input.MovePadStick(static_cast<PadAxis>(a), 0.0f);
    SDL_GameControllerClose(pad->controller);
    // The pointer's distance from the start of the vector is the pad's index. The controller is
    // closed before this because pad no longer refers to it afterwards.
    pads.erase(pads.begin() + (pad - pads.data()));
    input.RemovePad(id);
}

bool Gamepads::HandleEvent(const SDL_Event& e, Input& input) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device, which is a device index; for a removed one it is the instance
            // id that Close expects.
            Open(e.cdevice.which, input);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            Close(e.cdevice.which, input);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            Pad* pad = Find(e.cbutton.which);
            PadButton b;
            // Ignored controller events still return true, so the window does not offer them to
            // the overlay.
            if (!pad || !MapButton(e.cbutton.button, b)) return true;
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            bool& held = pad->held[static_cast<std::size_t>(b)];
            if (held == down) return true;
            held = down;
            // The pad's own state is already stored, so this asks about the others. Pad 1 presses
            // A: press sent. Pad 2 presses A: nothing. Pad 1 lets go: nothing. Pad 2 lets go:
            // release sent.
            if (HeldElsewhere(pad, b)) return true;
            if (down)
                input.PressPadButton(b);
            else
                input.ReleasePadButton(b);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            Pad* pad = Find(e.caxis.which);
            if (!pad) return true;
            std::size_t axis = 0;
            float value = Quantise(e.caxis.value);
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                axis = 0;
            } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                axis = 1;
                value = -value;  // SDL's y grows downwards
            } else {
                // The right stick and the triggers are taken from the queue but not passed on.
                return true;
            }
            // Compared after rounding, so movement within one step sends nothing. A negated zero
            // equals zero here, so a resting y axis stays quiet.
            if (pad->stick[axis] == value) return true;
            pad->stick[axis] = value;
            input.MovePadStick(static_cast<PadAxis>(axis), value);
            return true;
        }
        default:
            return false;
    }
}

void Gamepads::Rumble(float strength, int milliseconds) {
    // Clamping first keeps the product within 16 bits: 0.5 gives 32768 and anything above 1 gives
    // 65535. Both motors get this level.
    const auto level = static_cast<Uint16>(std::lround(std::clamp(strength, 0.0f, 1.0f) * 0xFFFF));
    const auto ms = static_cast<Uint32>(std::max(milliseconds, 0));
    // A pad without motors says so and is left alone.
    for (Pad& p : pads) SDL_GameControllerRumble(p.controller, level, level, ms);
}

}  // namespace lr::platform
