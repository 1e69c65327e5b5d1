/*
 * Opens an SDL window with an OpenGL ES context and feeds SDL's events into a World. Open must
 * succeed before the other instance methods are used; after that, PumpEvents refreshes the
 * drawable size, brings text input and rumble in line with the world, then drains the queue
 * through HandleEvent. An event is offered first to the pads, then to the overlay, and only what
 * both leave reaches the touch, text and key input. Mouse and finger positions are scaled by the
 * stored drawable size, so that size has to be current before events are handled.
 */
#include "platform/backends/sdl/GameWindow.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include "platform/backends/sdl/ImGuiOverlay.h"
#include "platform/core/World.h"

namespace lr::platform {

namespace {
// A text field's editing keys and the paste (Ctrl+V, or Cmd+V on a Mac), repeats included;
// true when the key was the field's. RETURN and ESCAPE stay keys: the field ends on them.
bool EditKey(const SDL_Keysym& key, Input& in) {
    // Either modifier counts on every platform, so one test serves both shortcuts.
    const bool command = (key.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
    if (command && key.sym == SDLK_v) {
        // The clipboard string belongs to the caller and goes back through SDL_free. The shortcut
        // counts as handled even when nothing could be pasted.
        if (char* pasted = SDL_GetClipboardText()) {
            in.TypeText(pasted);
            SDL_free(pasted);
        }
        return true;
    }
    switch (key.sym) {
        case SDLK_BACKSPACE:
            in.EditText(TextEdit::Backspace);
            return true;
        case SDLK_DELETE:
            in.EditText(TextEdit::Delete);
            return true;
        case SDLK_LEFT:
            in.EditText(TextEdit::Left);
            return true;
        case SDLK_RIGHT:
            in.EditText(TextEdit::Right);
            return true;
        case SDLK_HOME:
            in.EditText(TextEdit::Home);
            return true;
        case SDLK_END:
            in.EditText(TextEdit::End);
            return true;
        // Keycodes 32 to 126 are swallowed: with a field active, p (112) reaches the game as text
        // but not as Key::P. Return (13) and Escape (27) lie below the range and the Up and Down
        // arrows far above it, so those still go on to MapKey.
        default:
            // Letters typed come as text; as keys they would also steer or pause.
            return key.sym >= SDLK_SPACE && key.sym < SDLK_DELETE;
    }
}

// Leaves out untouched when it returns false, so the caller may read the key only after a true
// result.
bool MapKey(SDL_Keycode code, Key& out) {
    switch (code) {
        case SDLK_LEFT:
            out = Key::Left;
            return true;
        case SDLK_RIGHT:
            out = Key::Right;
            return true;
        case SDLK_UP:
            out = Key::Up;
            return true;
        case SDLK_DOWN:
            out = Key::Down;
            return true;
        case SDLK_a:
            out = Key::A;
            return true;
        case SDLK_d:
            out = Key::D;
            return true;
        case SDLK_w:
            out = Key::W;
            return true;
        case SDLK_s:
            out = Key::S;
            return true;
        case SDLK_ESCAPE:
            out = Key::Escape;
            return true;
        case SDLK_SPACE:
            out = Key::Space;
            return true;
        case SDLK_RETURN:
            out = Key::Return;
            return true;
        case SDLK_p:
            out = Key::P;
            return true;
        case SDLK_m:
            out = Key::M;
            return true;
        case SDLK_F1:
            out = Key::F1;
            return true;
        default:
            return false;
    }
}
}  // namespace

GameWindow::GameWindow() = default;

// The context goes before the window it was made for. When Open failed to create a window, both
// pointers are null and the subsystems were already given back there, so nothing is released
// twice.
GameWindow::~GameWindow() {
    if (context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    if (window) SDL_DestroyWindow(window);
    if (window || context) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool GameWindow::Open(const WindowConfig& config, std::string& error) {
    // Touches arrive as touches; the synthetic mouse events SDL would add are not wanted.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // GLES through EGL on X11 too, the same path as on phones.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // The hints come before this call because the video driver reads its settings while it starts.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("SDL: ") + SDL_GetError();
        return false;
    }
    // SDL applies these attributes when it creates the window and context, so they must be set
    // before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (config.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              config.width, config.height, flags);
    if (!window) {
        error = std::string("SDL window: ") + SDL_GetError();
        // With neither window nor context set, the destructor skips its own SDL_QuitSubSystem, so
        // the start above is undone here.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    context = SDL_GL_CreateContext(window);
    // On this failure the window stays set, and the destructor destroys it and stops the
    // subsystems.
    if (!context) {
        error = std::string("OpenGL ES 3.0 context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(context));
    // The swap interval applies to the current context, hence after SDL_GL_MakeCurrent.
    SDL_GL_SetSwapInterval(config.vsync ? 1 : 0);
    SDL_GL_GetDrawableSize(window, &drawW, &drawH);
    // The game plays without pads when the system has none to offer.
    if (!gamepads.Init(padProblem) && padProblem.empty()) padProblem = "SDL game controllers did not start";
    return true;
}

// Nothing sets externalSize back, so after the first call the owner has to report each later size
// change itself.
void GameWindow::SetDrawableSize(int width, int height) {
    externalSize = true;
    drawW = width;
    drawH = height;
}

void GameWindow::UpdateDrawableSize(World& world) {
    if (!externalSize) SDL_GL_GetDrawableSize(window, &drawW, &drawH);
    world.input.screenWidth = drawW;
    world.input.screenHeight = drawH;
}

// Scales window units to drawable pixels and flips y. With a 540x960 window and a 1080x1920
// drawable, the point (100, 200) becomes (200, 1920 - 400) = (200, 1520). A window side of zero
// counts as 1 to avoid dividing by zero.
void GameWindow::ToPixels(float wx, float wy, float& px, float& py) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    const float sx = static_cast<float>(drawW) / static_cast<float>(ww > 0 ? ww : 1);
    const float sy = static_cast<float>(drawH) / static_cast<float>(wh > 0 ? wh : 1);
    px = wx * sx;
    py = static_cast<float>(drawH) - wy * sy;
}

// Gives each SDL finger a small id, starting at 1 because 0 is the mouse. Ids are not reused while
// any finger is down: if 1 and 2 are down and 1 lifts, the next finger gets 3. Once the map is
// empty, HandleEvent restarts the count at 1.
int GameWindow::FingerSlot(std::int64_t sdlFinger) {
    auto it = fingers.find(sdlFinger);
    if (it != fingers.end()) return it->second;
    const int id = nextFinger++;
    fingers.emplace(sdlFinger, id);
    return id;
}

bool GameWindow::PumpEvents(World& world) {
    UpdateDrawableSize(world);
    // The text input (on a phone, its keyboard) is up only while a text field wants it: SDL's
    // own default on the desktop would send text events all the time.
    if (world.input.textInputWanted != textInputOn) {
        textInputOn = world.input.textInputWanted;
        if (textInputOn)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
    // Open has no world to log to, so the problem waits here for the first pump; clearing it keeps
    // the warning from repeating.
    if (!padProblem.empty()) {
        world.log.Warning(padProblem + ": the game plays without pads");
        padProblem.clear();
    }
    // The world borrows a pointer to a member of this window, so it must not use it after the
    // window is destroyed.
    world.input.rumble = gamepads.started() ? &gamepads : nullptr;
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e, world);
    return !closed;
}

void GameWindow::HandleEvent(const SDL_Event& e, World& world) {
    // Pads belong to the game even while the overlay is open.
    if (gamepads.HandleEvent(e, world.input)) return;
    if (overlay && overlay->ProcessEvent(e)) return;
    Input& in = world.input;
    switch (e.type) {
        case SDL_QUIT:
            closed = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    closed = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    // Losing focus and being minimised can both be reported for one action; the
                    // focus check skips the second once the world counts as unfocused.
                    if (world.app.isFocused) {
                        in.ReleaseAll();
                        // Without this, motion after the pause would go on moving a touch that
                        // ReleaseAll has already ended.
                        mouseDown = false;
                        world.SendApplicationPause(true);
                    }
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    if (!world.app.isFocused) world.SendApplicationPause(false);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    UpdateDrawableSize(world);
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            {
                float x, y;
                ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y), x, y);
                mouseDown = true;
                in.PressTouch(0, {x, y});
            }
            break;
        case SDL_MOUSEMOTION:
            // Motion without a held button is dropped, since a touch has no hover.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown) break;
            {
                float x, y;
                ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), x, y);
                in.MoveTouch(0, {x, y});
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown)
                break;
            mouseDown = false;
            in.ReleaseTouch(0);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window, with y down. On a 1080x1920
            // drawable, (0.25, 0.25) becomes (270, 1440).
            const float x = e.tfinger.x * static_cast<float>(drawW);
            const float y = (1.0f - e.tfinger.y) * static_cast<float>(drawH);
            const int id = FingerSlot(static_cast<std::int64_t>(e.tfinger.fingerId));
            if (e.type == SDL_FINGERDOWN) {
                in.PressTouch(id, {x, y});
            } else if (e.type == SDL_FINGERMOTION) {
                in.MoveTouch(id, {x, y});
            } else {
                in.ReleaseTouch(id);
                fingers.erase(static_cast<std::int64_t>(e.tfinger.fingerId));
                if (fingers.empty()) nextFinger = 1;
            }
            break;
        }
        case SDL_TEXTINPUT:
            if (in.textInputWanted) in.TypeText(e.text.text);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // This comes before the repeat check so that a held Backspace or arrow keeps editing.
            // Key releases skip it, so a key pressed before the field became active is still
            // released.
            if (e.type == SDL_KEYDOWN && in.textInputWanted && EditKey(e.key.keysym, in)) break;
            if (e.key.repeat) break;
            Key k;
            if (!MapKey(e.key.keysym.sym, k)) break;
            if (e.type == SDL_KEYDOWN)
                in.PressKey(k);
            else
                in.ReleaseKey(k);
            break;
        }
        default:
            break;
    }
}

bool GameWindow::OpenUrl(const std::string& url) {
    // SDL_OpenURL returns 0 on success; that means the request was handed over, not that a page
    // loaded.
    return SDL_OpenURL(url.c_str()) == 0;
}

void GameWindow::Present() {
    SDL_GL_SwapWindow(window);
}

// Call it before Present, since the back buffer's content is undefined after a swap. At 540x960 it
// fills 540 * 960 * 4 = 2,073,600 bytes. Framebuffer 0 stays bound and the pack alignment stays 1
// afterwards.
void GameWindow::ReadPixels(std::vector<std::uint8_t>& out) const {
    out.resize(static_cast<std::size_t>(drawW) * static_cast<std::size_t>(drawH) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, drawW, drawH, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
}

}  // namespace lr::platform
