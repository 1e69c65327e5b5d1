// The SDL back end's pads, driven through SDL's virtual game controller: plugging in and out,
// buttons and the stick reaching the world's input, and rumble reaching the pad.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/backends/sdl/GameWindow.h"
#include "platform/backends/sdl/Gamepads.h"
#include "support/TestWorld.h"

using namespace lr;
using platform::PadButton;
using platform::PadDirection;

namespace {

struct RumbleLog {
    int calls = 0;
    Uint16 low = 0, high = 0;
};

int RecordRumble(void* userdata, Uint16 low, Uint16 high) {
    auto* log = static_cast<RumbleLog*>(userdata);
    ++log->calls;
    log->low = low;
    log->high = high;
    return 0;
}

// What SDL is told of a virtual pad: every button and axis of a game controller.
SDL_VirtualJoystickDesc GameControllerDesc() {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    return desc;
}

// One virtual pad with every button and axis of a game controller, plugged into SDL.
struct VirtualPad : ::testing::Test {
    test::TestWorld w;
    platform::Gamepads pads;
    RumbleLog rumble;
    int deviceIndex = -1;
    SDL_Joystick* joystick = nullptr;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(pads.Init(error)) << error;
        Pump();  // whatever the machine has plugged in already
    }
    void TearDown() override {
        if (joystick) SDL_JoystickClose(joystick);
        Unplug();
        Pump();
    }
    void Plug() {
        SDL_VirtualJoystickDesc desc = GameControllerDesc();
        desc.name = "Lane Rush test pad";
        desc.userdata = &rumble;
        desc.Rumble = RecordRumble;
        deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(deviceIndex, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(deviceIndex);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
        Pump();
    }
    void Unplug() {
        if (deviceIndex < 0) return;
        if (joystick) SDL_JoystickClose(joystick);
        joystick = nullptr;
        SDL_JoystickDetachVirtual(deviceIndex);
        deviceIndex = -1;
    }
    // SDL's queue into the input, then one frame of the world.
    void Pump() {
        SDL_JoystickUpdate();
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PollEvent(&e)) pads.HandleEvent(e, w->input);
        w.Frames(1);
    }
    void Button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0);
        Pump();
    }
    void Stick(SDL_GameControllerAxis a, Sint16 value) {
        SDL_JoystickSetVirtualAxis(joystick, a, value);
        Pump();
    }
};

}  // namespace

TEST_F(VirtualPad, APadPluggedInIsReadAtOnceAndUnpluggingItLetsGo) {
    const int before = w->input.padCount();
    Plug();
    EXPECT_EQ(w->input.padCount(), before + 1);
    EXPECT_EQ(pads.openCount(), before + 1);

    Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    EXPECT_TRUE(w->input.GetPadDirectionDown(PadDirection::Left));
    EXPECT_EQ(w->input.pendingPadTurn(), PadDirection::Left);
    Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    Button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(w->input.GetPadButtonDown(PadButton::A));

    // Pulled out with A still down: the game sees the pad go and A let go.
    Unplug();
    Pump();
    EXPECT_TRUE(w->input.padRemovedThisFrame());
    EXPECT_EQ(w->input.padCount(), before);
    EXPECT_FALSE(w->input.GetPadButton(PadButton::A));
    EXPECT_EQ(pads.openCount(), before);
}

TEST_F(VirtualPad, ButtonsAndTheLeftStickReachTheInputWithYUp) {
    Plug();
    struct Case {
        SDL_GameControllerButton sdl;
        PadButton game;
    };
    for (const Case c :
         {Case{SDL_CONTROLLER_BUTTON_A, PadButton::A}, Case{SDL_CONTROLLER_BUTTON_B, PadButton::B},
          Case{SDL_CONTROLLER_BUTTON_START, PadButton::Start},
          Case{SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DpadUp},
          Case{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DpadRight}}) {
        Button(c.sdl, true);
        EXPECT_TRUE(w->input.GetPadButtonDown(c.game)) << SDL_GameControllerGetStringForButton(c.sdl);
        Button(c.sdl, false);
        EXPECT_FALSE(w->input.GetPadButton(c.game)) << SDL_GameControllerGetStringForButton(c.sdl);
    }

    Stick(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    EXPECT_TRUE(w->input.GetPadDirectionDown(PadDirection::Right));
    EXPECT_EQ(w->input.padAxis(platform::PadAxis::LeftX), 1.0f);
    Stick(SDL_CONTROLLER_AXIS_LEFTX, 30000);
    EXPECT_FALSE(w->input.GetPadDirectionDown(PadDirection::Right)) << "held over: no second push";
    Stick(SDL_CONTROLLER_AXIS_LEFTX, 0);
    // SDL's stick y grows downwards; the game's grows upwards like its screen.
    Stick(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    EXPECT_TRUE(w->input.GetPadDirectionDown(PadDirection::Up));
    EXPECT_EQ(w->input.padAxis(platform::PadAxis::LeftY), 1.0f);
}

TEST_F(VirtualPad, RumbleReachesThePadsMotors) {
    Plug();
    w->input.rumble = &pads;
    w->input.RumblePads(1.0f, 300);
    EXPECT_GE(rumble.calls, 1);
    EXPECT_EQ(rumble.low, 0xFFFF);
    EXPECT_EQ(rumble.high, 0xFFFF);
    w->input.RumblePads(0.5f, 100);
    EXPECT_NEAR(rumble.low, 0x8000, 2);
}

TEST(WindowPads, TheWindowOpensPadsPluggedInWhileItRunsAndRoutesTheirRumble) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // An offscreen window never has the focus, and SDL holds back a pad's buttons from a
    // window without it (as a player expects of a game in the background).
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    test::TestWorld w;
    platform::GameWindow window;
    platform::WindowConfig config;
    config.width = 100;
    config.height = 200;
    config.vsync = false;
    std::string error;
    if (!window.Open(config, error)) GTEST_SKIP() << "no SDL window: " << error;
    window.PumpEvents(*w);
    const int before = w->input.padCount();
    EXPECT_EQ(w->input.rumble, &window.pads());

    SDL_VirtualJoystickDesc desc = GameControllerDesc();
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    ASSERT_NE(joystick, nullptr);
    window.PumpEvents(*w);
    w.Frames(1);
    EXPECT_EQ(w->input.padCount(), before + 1) << "plugged in mid-game: read at once";
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_START, 1);
    SDL_JoystickUpdate();
    window.PumpEvents(*w);
    w.Frames(1);
    EXPECT_TRUE(w->input.GetPadButtonDown(PadButton::Start));

    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(index);
    window.PumpEvents(*w);
    w.Frames(1);
    EXPECT_TRUE(w->input.padRemovedThisFrame());
    EXPECT_FALSE(w->input.GetPadButton(PadButton::Start));
}
