/*
 * Checks that a text script of timed input events is either refused with a message naming the
 * source and line, or parsed and played back through the platform input. The refusal tests need
 * only the parser and loader. The playback tests parse first, attach the script to a test world's
 * input, then step frames and look at what arrives as touches, keys, pad state or movement
 * directions. Event times are compared with the world's running clock, so the checks in a playback
 * test must follow the order of the script.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/InputScript.h"
#include "platform/core/SceneObject.h"
#include "run/InputManager.h"
#include "support/TestWorld.h"

using namespace lr;
using lr::app::InputScript;
using lr::run::MovementDirection;

TEST(InputScript, BadLinesNameTheirLine) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"1 tap 10 10\nsoon swipe left\n", "s.txt:2: the time"},
        {"# comment\n\n0.5 jump\n", "s.txt:3: unknown event 'jump'"},
        {"0.5 swipe up\n", "s.txt:1: swipe takes left or right"},
        {"0.5 tap 10\n", "s.txt:1: tap takes X and Y"},
        {"0.5 tap -1 4\n", "s.txt:1: tap takes X and Y in pixels of 0 or more"},
        {"1 drag 10 10 20\n", "s.txt:1: drag takes two points in pixels and a duration"},
        {"1 drag 10 10 20 20 -1\n", "s.txt:1: drag takes pixels and seconds of 0 or more, not '-1'"},
        {"1 drag 10 x 20 20 1\n", "s.txt:1: drag takes pixels and seconds of 0 or more, not 'x'"},
        {"1 drag 10 10 20 20 nan\n", "s.txt:1: drag takes pixels and seconds"},
        {"1 drag 10 10 20 20 1e9\n", "s.txt:1: a drag lasts at most 600 seconds"},
        {"2 key q down\n", "s.txt:1: unknown key 'q'"},
        {"2 key left sideways\n", "s.txt:1: key takes down or up"},
        {"-1 key left down\n", "s.txt:1: the time"},
        {"3\n", "s.txt:1: an event"},
        {"1 pad z down\n", "s.txt:1: unknown pad button 'z'"},
        {"1 pad a held\n", "s.txt:1: pad takes down or up"},
        {"1 stick 0.5\n", "s.txt:1: stick takes X and Y from -1 to 1"},
        {"1 stick 1.5 0\n", "s.txt:1: stick takes X and Y from -1 to 1"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, "s.txt", error)) << c.text;
        // Finding the text at position 0 makes this a prefix test, so a case may leave out the end
        // of the message, but the source name and line number have to match.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
    }
    std::string error;
    EXPECT_FALSE(InputScript::Load("/nonexistent/input.txt", error));
    EXPECT_NE(error.find("/nonexistent/input.txt"), std::string::npos);
    // A folder opens as a stream and would read as a script with no events.
    EXPECT_FALSE(InputScript::Load(testing::TempDir(), error));
    EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
}

// A script is a hand-written file: one far larger, or a few lines of long drags (each a finger
// step every frame), is refused with its reason instead of filling the memory.
TEST(InputScript, AScriptBeyondWhatAHandWritesIsRefused) {
    std::string drags;
    for (int i = 0; i < 40; ++i) drags += std::to_string(i) + " drag 10 10 500 900 600\n";
    std::string error;
    EXPECT_FALSE(InputScript::Parse(drags, "s.txt", error));
    EXPECT_EQ(error.rfind("s.txt:28: the script makes more than 1000000 events", 0), 0u) << error;
    EXPECT_LT(drags.size(), 2000u) << "a small file";

    // One byte over the limit is enough, even though the text is a single comment with no events.
    EXPECT_FALSE(InputScript::Parse(std::string(InputScript::kMaxBytes + 1, '#'), "s.txt", error));
    EXPECT_EQ(error, "s.txt: larger than an input script can be (1024 KiB at most)");
    // Endless zeros stop at the limit.
    EXPECT_FALSE(InputScript::Load("/dev/zero", error));
    EXPECT_EQ(error, "/dev/zero: larger than an input script can be (1024 KiB at most)");
    // Up to the limit is a script like any other.
    std::string comments(InputScript::kMaxBytes - 11, '#');
    // These 11 bytes fill the space left above. The leading newline ends the long comment,
    // otherwise the tap would be part of it.
    comments += "\n1 tap 5 5\n";
    ASSERT_EQ(comments.size(), InputScript::kMaxBytes);
    const auto script = InputScript::Parse(comments, "s.txt", error);
    ASSERT_TRUE(script) << error;
    // The one tap counts as two events; the comment adds none.
    EXPECT_EQ(script->events().size(), 2u);
}

TEST(InputScript, ADragMovesTheFingerFrameByFrameAlongItsLine) {
    std::string error;
    auto script = InputScript::Parse("1 drag 100 200 100 800 0.5\n", "s.txt", error);
    ASSERT_TRUE(script) << error;
    test::TestWorld w;
    script->Attach(w->input);
    std::vector<glm::vec2> seen;
    bool released = false;
    while (w->time.realtimeSinceStartup < 2.0) {
        w.Frames(1);
        if (w->input.touchCount() > 0)
            seen.push_back(w->input.GetTouch(0)->position);
        else if (!seen.empty())
            released = true;
    }
    // Down at the start, one step per frame for half a second, up at the end.
    ASSERT_GE(seen.size(), 30u);
    // Half a second at 60 frames a second is 30 steps; the few extra leave room for the frames at
    // either end.
    EXPECT_LE(seen.size(), 33u);
    EXPECT_EQ(seen.front(), glm::vec2(100, 200));
    EXPECT_EQ(seen.back(), glm::vec2(100, 800));
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_GE(seen[i].y, seen[i - 1].y);
        // 600 pixels over 30 frames is 20 a frame, so 25 allows for rounding but not for a jump.
        EXPECT_LE(seen[i].y - seen[i - 1].y, 25.0f);
        EXPECT_EQ(seen[i].x, 100.0f);
    }
    EXPECT_TRUE(released);
}

TEST(InputScript, PlaysTapsSwipesAndKeysThroughTheInput) {
    std::string error;
    auto script = InputScript::Parse(
        "# a short session\n"
        "0.5 tap 900 100\n"
        "1.0 swipe left\n"
        "1.5 key d down\n"
        "1.7 key d up\n",
        "s.txt", error);
    ASSERT_TRUE(script) << error;
    test::TestWorld w;
    w->app.isDebugBuild = true;
    auto& input = w->CreateObject("Input").Add<run::InputManager>();
    script->Attach(w->input);

    // Steps frames up to an absolute time and tells whether the reading was ever true. The clock
    // carries on from call to call, so each call needs a later time than the last. After the first
    // hit the reading is no longer taken, but the frames still run.
    auto seen = [&](double until, auto&& read) {
        bool any = false;
        while (w->time.realtimeSinceStartup < until) {
            w.Frames(1);
            any = any || read();
        }
        return any;
    };
    w->store->SetInt("swipe", 0);
    input.ReadControlSetting();
    EXPECT_FALSE(seen(0.45, [&] { return input.TakeMovement() != MovementDirection::None; }));
    EXPECT_TRUE(seen(0.7, [&] { return input.Tap() == MovementDirection::Right; }));
    // Changed between the tap at 0.5 and the swipe at 1.0, because the stored mode is picked up
    // when the setting is read again.
    w->store->SetInt("swipe", 1);
    input.ReadControlSetting();
    EXPECT_TRUE(seen(1.2, [&] { return input.Swipe() == MovementDirection::Left; }));
    // The swipe's finger must be up again before the key events start.
    EXPECT_FALSE(seen(1.45, [&] { return w->input.touchCount() > 0; }));
    EXPECT_TRUE(seen(1.6, [&] { return input.Keyboard() == MovementDirection::Right; }));
    // Moves from about 1.6 to 1.9, past the key's release at 1.7.
    w.Seconds(0.3);
    EXPECT_EQ(input.Keyboard(), MovementDirection::None);
}

TEST(InputScript, PlaysPadButtonsAndTheStickThroughTheInput) {
    std::string error;
    auto script = InputScript::Parse(
        "0.5 pad left down\n"
        "0.6 pad left up\n"
        "1.0 stick 0.9 0\n"
        "1.2 stick 0 0\n"
        "1.5 pad start down\n",
        "s.txt", error);
    ASSERT_TRUE(script) << error;
    test::TestWorld w;
    script->Attach(w->input);
    // Reads the push of a direction, whether it comes from a pad button or the stick, so the same
    // check serves both.
    auto pushed = [&](double until, platform::PadDirection d) {
        bool any = false;
        while (w->time.realtimeSinceStartup < until) {
            w.Frames(1);
            any = any || w->input.GetPadDirectionDown(d);
        }
        return any;
    };
    EXPECT_FALSE(pushed(0.45, platform::PadDirection::Left));
    EXPECT_TRUE(pushed(0.7, platform::PadDirection::Left));
    EXPECT_TRUE(pushed(1.1, platform::PadDirection::Right));
    // Runs to about 1.6: the stick was centred at 1.2 and start went down at 1.5 with no release
    // in the script, so it is still held.
    w.Seconds(0.5);
    EXPECT_TRUE(w->input.GetPadButton(platform::PadButton::Start));
    EXPECT_EQ(w->input.padAxis(platform::PadAxis::LeftX), 0.0f);
}
