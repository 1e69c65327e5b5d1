#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/input/Input.h"

namespace lr::app {

// Scripted input for --input-script: one event per line,
//   TIME tap X Y                    a touch at pixel (X, Y), lifted 0.1 s later
//   TIME swipe left|right           a finger dragged across the middle of the screen
//   TIME drag X1 Y1 X2 Y2 SECONDS   a finger put down at (X1, Y1), moved in a straight line to
//                                   (X2, Y2) over SECONDS, then lifted (scrolls a list)
//   TIME key KEY down|up            KEY: left right up down a d w s escape space return p m f1
//   TIME pad BUTTON down|up         a game controller's BUTTON: a b x y back start lb rb up down
//                                   left right (the d-pad's)
//   TIME stick X Y                  the pad's left stick, each -1..1 (y up)
// Positions are pixels of the screen (--size): x from the left edge, y upward from the bottom
// edge, as the game's input reads touches. TIME is seconds since the program started; blank
// lines and lines starting with # are skipped. The events reach the game through the world's
// input feeders, as a device's do.
class InputScript {
public:
    enum class Kind { Press, Move, Release, KeyDown, KeyUp, PadDown, PadUp, Stick };
    struct Event {
        double time = 0;
        Kind kind = Kind::Press;
        // Touch position, as a fraction of the screen for swipes (the screen size is read when
        // the event is played), in pixels for taps and drags.
        glm::vec2 position{0.0f};
        bool fractional = false;
        platform::Key key = platform::Key::Left;
        platform::PadButton button = platform::PadButton::A;  // a stick's X and Y are in position
    };

    // A hand-written script is far below these; beyond them it is refused with a message.
    static constexpr std::size_t kMaxBytes = 1u << 20;
    static constexpr std::size_t kMaxEvents = 1'000'000;

    // Nothing and a message "NAME:LINE: ..." for the first bad line.
    static std::optional<InputScript> Parse(const std::string& text, const std::string& name,
                                            std::string& error);
    static std::optional<InputScript> Load(const std::string& path, std::string& error);

    // Plays the events through the input's feeders; the script must outlive the input.
    void Attach(platform::Input& input);

    const std::vector<Event>& events() const { return timeline; }

private:
    void Feed(platform::Input& input, double now);

    std::vector<Event> timeline;  // in time order
    std::size_t next = 0;
};

}  // namespace lr::app
