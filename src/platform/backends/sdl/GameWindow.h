#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/backends/sdl/Gamepads.h"

struct SDL_Window;
union SDL_Event;

namespace lr::platform {

class World;
class ImGuiOverlay;

struct WindowConfig {
    std::string title;  // the program names its window
    int width = 540;
    int height = 960;
    bool resizable = true;
    bool vsync = true;
    // Drawable pixels per window pixel follow the display's density (the desktop); off where
    // the page sizes the canvas itself (the web).
    bool highDpi = true;
};

// The SDL2 window with its OpenGL ES 3.0 context. Turns the window's events into the world's
// input: touches keep their fingers, the mouse is the first touch (finger 0), keys map to the
// game's keys; positions are drawable pixels with y up from the bottom. Focus changes pause
// and resume the application. Game controllers are opened as they are plugged in and feed the
// world's pad input; the world's rumble goes to them.
class GameWindow {
public:
    GameWindow();
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    bool Open(const WindowConfig& config, std::string& error);
    // Drains the event queue into the world; false once the window was closed.
    bool PumpEvents(World& world);
    void Present();
    // The back buffer as drawn so far, bottom-up RGBA.
    void ReadPixels(std::vector<std::uint8_t>& out) const;

    // Hands an address to the system's browser.
    static bool OpenUrl(const std::string& url);

    // The drawing size comes from its owner from now on (on the web, the page's canvas) rather
    // than from SDL; touches and the mouse map onto it.
    void SetDrawableSize(int width, int height);

    int drawableWidth() const { return drawW; }
    int drawableHeight() const { return drawH; }
    SDL_Window* handle() const { return window; }
    void* glContext() const { return context; }
    // The overlay that sees events first (development builds).
    ImGuiOverlay* overlay = nullptr;
    Gamepads& pads() { return gamepads; }

private:
    void UpdateDrawableSize(World& world);
    void HandleEvent(const SDL_Event& e, World& world);
    int FingerSlot(std::int64_t sdlFinger);
    // Drawable pixels, y up, from window coordinates.
    void ToPixels(float wx, float wy, float& px, float& py) const;

    SDL_Window* window = nullptr;
    void* context = nullptr;
    int drawW = 0, drawH = 0;
    bool externalSize = false;
    bool mouseDown = false;
    // SDL starts with text input on (on the desktop); the first frame turns it off.
    bool textInputOn = true;
    std::unordered_map<std::int64_t, int> fingers;  // SDL finger id -> game finger id
    int nextFinger = 1;
    bool closed = false;
    Gamepads gamepads;
    std::string padProblem;  // why there are no pads, told once
};

}  // namespace lr::platform
