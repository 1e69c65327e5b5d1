// The window turns SDL's events into the world's input. Runs on SDL's offscreen video driver,
// so no display is needed; skipped where even that cannot make a GLES context.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/backends/sdl/GameWindow.h"
#include "support/TestWorld.h"

using namespace lr::platform;
using lr::test::TestWorld;

namespace {

// Notes each pause notification in order, true for a pause and false for a resume, so a test can
// see doubled calls as well as missing ones.
class PauseProbe : public Behaviour {
public:
    std::vector<bool> calls;
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};

// Tests push hand-made SDL events into SDL's queue and call Frame, which takes them through the
// window into w->input; then they read the world's side.
class WindowInput : public ::testing::Test {
protected:
    TestWorld w;
    GameWindow window;

    void SetUp() override {
        // SDL chooses its video driver when video starts, so this has to be set before Open. The
        // last argument replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowConfig config;
        config.width = 100;
        config.height = 200;
        config.vsync = false;
        std::string error;
        if (!window.Open(config, error)) GTEST_SKIP() << "no SDL window: " << error;
        // Opening a window queues events of its own, such as focus changes. Dropping them after
        // Open leaves only what the test pushes.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // SDL copies the event into its queue, so the address of the by-value parameter is good
    // enough.
    static void Push(SDL_Event e) { SDL_PushEvent(&e); }
    // Takes window coordinates from the top left. Motion and button events use different members
    // of SDL's union, so the type decides which one is filled. Device 0 marks a real mouse rather
    // than one that SDL imitates from touches.
    static SDL_Event Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = 0;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.which = 0;
        }
        return e;
    }
    // Finger positions are fractions of the window, 0 to 1, with y running down from the top.
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.repeat = repeat ? 1 : 0;
        return e;
    }
    static SDL_Event WindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }
    // One frame of the window: events into the world, then the world's tick samples them.
    bool Frame() {
        // The events must go in before the tick, or they would be seen one Frame later. The tick
        // runs even when the pump reports that the window is closing, and that report is what the
        // caller gets.
        const bool open = window.PumpEvents(*w);
        w.Frames(1);
        return open;
    }
};

}  // namespace

TEST_F(WindowInput, TheMouseIsFingerZeroInPixelsFromTheBottom) {
    const float h = static_cast<float>(window.drawableHeight());
    // Drawable pixels per window unit, for the 100 by 200 window opened in SetUp. With a scale of
    // 1, the press at (10, 20) must arrive at (10, 200 - 20) = (10, 180).
    const float sx = static_cast<float>(window.drawableWidth()) / 100.0f, sy = h / 200.0f;

    Push(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
    Frame();
    EXPECT_EQ(w->input.screenWidth, window.drawableWidth());
    EXPECT_EQ(w->input.screenHeight, window.drawableHeight());
    ASSERT_EQ(w->input.touchCount(), 1);
    EXPECT_EQ(w->input.GetTouch(0)->fingerId, 0);
    EXPECT_EQ(w->input.GetTouch(0)->phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(w->input.GetTouch(0)->position.x, 10 * sx);
    EXPECT_FLOAT_EQ(w->input.GetTouch(0)->position.y, h - 20 * sy);

    Push(Mouse(SDL_MOUSEMOTION, 30, 20));
    Frame();
    ASSERT_EQ(w->input.touchCount(), 1);
    EXPECT_EQ(w->input.GetTouch(0)->phase, TouchPhase::Moved);
    // From x = 10 to x = 30 in window units, then scaled to pixels.
    EXPECT_FLOAT_EQ(w->input.GetTouch(0)->deltaPosition.x, 20 * sx);

    Push(Mouse(SDL_MOUSEBUTTONUP, 30, 20));
    Frame();
    // A lifted finger is still listed for this one frame, as Ended, so that game code can react to
    // it. The next Frame no longer has it.
    ASSERT_EQ(w->input.touchCount(), 1);
    EXPECT_EQ(w->input.GetTouch(0)->phase, TouchPhase::Ended);

    // Moving without a button held is no touch at all.
    Push(Mouse(SDL_MOUSEMOTION, 50, 50));
    Frame();
    EXPECT_EQ(w->input.touchCount(), 0);
}

TEST_F(WindowInput, TouchesKeepTheirOwnFingersBesideTheMouse) {
    const float W = static_cast<float>(window.drawableWidth()),
                H = static_cast<float>(window.drawableHeight());
    // SDL's ids can be any number. The world must see two different ids, neither of them 0, with
    // positions in pixels from the bottom: 0.25 from the top becomes 0.75 of the height.
    Push(Finger(SDL_FINGERDOWN, 9001, 0.5f, 0.25f));
    Push(Finger(SDL_FINGERDOWN, 42, 0.1f, 0.9f));
    Frame();
    ASSERT_EQ(w->input.touchCount(), 2);
    const Touch* a = w->input.GetTouch(0);
    const Touch* b = w->input.GetTouch(1);
    EXPECT_NE(a->fingerId, b->fingerId);
    EXPECT_NE(a->fingerId, 0) << "finger 0 belongs to the mouse";
    EXPECT_NE(b->fingerId, 0);
    EXPECT_FLOAT_EQ(a->position.x, 0.5f * W);
    EXPECT_FLOAT_EQ(a->position.y, 0.75f * H);

    // One finger moves and the other lifts within the same frame, and each has to keep its own
    // phase.
    Push(Finger(SDL_FINGERMOTION, 9001, 0.6f, 0.25f));
    Push(Finger(SDL_FINGERUP, 42, 0.1f, 0.9f));
    Frame();
    ASSERT_EQ(w->input.touchCount(), 2);
    for (const Touch& t : w->input.touches()) {
        if (t.fingerId == a->fingerId)
            EXPECT_EQ(t.phase, TouchPhase::Moved);
        else
            EXPECT_EQ(t.phase, TouchPhase::Ended);
    }
}

// Each key goes through press, repeat and release, one Frame apart, because GetKeyDown and
// GetKeyUp are checked for the frame of the change while GetKey holds in between.
TEST_F(WindowInput, KeysMapToTheGameKeysAndRepeatsAreIgnored) {
    struct Case {
        SDL_Keycode sdl;
        Key key;
    };
    const Case cases[] = {{SDLK_LEFT, Key::Left}, {SDLK_RIGHT, Key::Right},   {SDLK_a, Key::A},
                          {SDLK_d, Key::D},       {SDLK_ESCAPE, Key::Escape}, {SDLK_F1, Key::F1}};
    for (const Case& c : cases) {
        Push(KeyEvent(SDL_KEYDOWN, c.sdl));
        Frame();
        EXPECT_TRUE(w->input.GetKeyDown(c.key));
        Push(KeyEvent(SDL_KEYDOWN, c.sdl, true));
        Frame();
        EXPECT_FALSE(w->input.GetKeyDown(c.key)) << "a held key's repeats are not new presses";
        EXPECT_TRUE(w->input.GetKey(c.key));
        Push(KeyEvent(SDL_KEYUP, c.sdl));
        Frame();
        EXPECT_TRUE(w->input.GetKeyUp(c.key));
    }
    // A key with no game key must leave no trace. This works only because every case above
    // released its key.
    Push(KeyEvent(SDL_KEYDOWN, SDLK_q));
    Frame();
    EXPECT_FALSE(w->input.anyKey());
}

// A text field's keys: text, the editing keys (repeats too) and the paste, only while a field
// wants them; letters typed then are not the game's keys.
TEST_F(WindowInput, TextComesOnlyWhileAFieldWantsItAndItsLettersAreNotKeys) {
    const auto text = [](const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // The text goes into SDL's fixed-size array inside the event, so the copy is bounded by
        // its size and always ends in a zero byte.
        SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
        return e;
    };
    // SDL's text input is brought into line with textInputWanted during a Frame, so each change of
    // the flag is followed by one before it is checked.
    Frame();
    EXPECT_FALSE(SDL_IsTextInputActive()) << "no field, no text input (nor a phone's keyboard)";
    Push(text("a"));
    Frame();
    EXPECT_TRUE(w->input.textInput().empty());

    w->input.textInputWanted = true;
    Frame();
    EXPECT_TRUE(SDL_IsTextInputActive());
    // Gives no edit of its own: the letter arrives as text. The five events therefore make four
    // edits: the insert, two backspaces and the left arrow, in the order pushed.
    Push(KeyEvent(SDL_KEYDOWN, SDLK_p));
    Push(text("h\xC3\xA9"));
    Push(KeyEvent(SDL_KEYDOWN, SDLK_BACKSPACE));
    Push(KeyEvent(SDL_KEYDOWN, SDLK_BACKSPACE, true));
    Push(KeyEvent(SDL_KEYDOWN, SDLK_LEFT));
    Frame();
    const auto& in = w->input.textInput();
    ASSERT_EQ(in.size(), 4u);
    EXPECT_EQ(in[0].edit, TextEdit::Insert);
    EXPECT_EQ(in[0].text, "h\xC3\xA9");
    EXPECT_EQ(in[1].edit, TextEdit::Backspace);
    EXPECT_EQ(in[2].edit, TextEdit::Backspace) << "a held key repeats";
    EXPECT_EQ(in[3].edit, TextEdit::Left);
    EXPECT_FALSE(w->input.GetKeyDown(Key::P)) << "a letter typed does not pause";
    EXPECT_FALSE(w->input.GetKeyDown(Key::Left)) << "nor does an arrow move the menu's focus";
    Push(KeyEvent(SDL_KEYDOWN, SDLK_RETURN));
    Frame();
    EXPECT_TRUE(w->input.GetKeyDown(Key::Return)) << "RETURN ends the field as a key";

    // The paste is tried only where the video driver really keeps a clipboard.
    if (SDL_SetClipboardText("http://127.0.0.1:8087") == 0 && SDL_HasClipboardText()) {
        SDL_Event paste = KeyEvent(SDL_KEYDOWN, SDLK_v);
        // KeyEvent leaves the modifiers at zero, so Ctrl has to be added by hand to make this a
        // paste.
        paste.key.keysym.mod = KMOD_LCTRL;
        Push(paste);
        Frame();
        ASSERT_EQ(w->input.textInput().size(), 1u);
        EXPECT_EQ(w->input.textInput()[0].text, "http://127.0.0.1:8087");
    }

    w->input.textInputWanted = false;
    Frame();
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(WindowInput, FocusPausesAndResumesOnceAndCloseEndsTheLoop) {
    auto& probe = w->CreateObject("Probe").Add<PauseProbe>();
    // A button held down while the focus goes, with no release event to follow.
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
    Frame();
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    Push(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));  // the same pause, not a second one
    Frame();
    EXPECT_FALSE(w->app.isFocused);
    EXPECT_EQ(probe.calls, std::vector<bool>({true}));
    ASSERT_EQ(w->input.touchCount(), 1);
    EXPECT_EQ(w->input.GetTouch(0)->phase, TouchPhase::Ended) << "a touch held while leaving ends";

    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    // Regaining focus and being restored are one resume, just as the two events above were one
    // pause.
    Push(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    EXPECT_TRUE(Frame());
    EXPECT_TRUE(w->app.isFocused);
    EXPECT_EQ(probe.calls, std::vector<bool>({true, false}));

    Push(WindowEvent(SDL_WINDOWEVENT_CLOSE));
    // Only the close request turns the result false; the resume above still returned true.
    EXPECT_FALSE(Frame());
}
