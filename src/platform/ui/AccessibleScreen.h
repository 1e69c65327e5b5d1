#pragma once

#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/UiRect.h"

namespace lr::platform {

class SceneObject;
class TextField;
class World;

// What a screen reader is told about the screen: the buttons a tap could reach and the texts a
// player can read, as the UI shows them right now. Taken from the drawing list, so every screen
// (and every one added later) is described without knowing it.
struct AccessibleItem {
    // Field: a line of text to type (a TextField), its words in `value`.
    enum class Role { Button, Text, Field };
    Role role = Role::Text;
    // The object's path of names from its canvas ("Dead Screen/Dead Buttons/Menu"; a second
    // sibling of the same name gets "#1"), stable while the object lives.
    std::string id;
    // What is read out: the text, or a button's captions (its object's name, less " Button",
    // when its captions are a sign rather than words, as the pause button's "II").
    std::string name;
    UiRect screenRect;    // the part on screen, pixels, y up
    bool enabled = true;  // a button that takes a tap now (the dead screen's wait as they fade in)
    std::string value;    // a field's text (its `name` is what it asks for)
    bool operator==(const AccessibleItem&) const = default;
};

// In drawing order, which is the screens' reading order (content lays out top to bottom). A
// button is listed when a tap at its middle reaches it; a text when nothing that catches taps
// is drawn over its middle (a modal's backdrop hides the screen under it); both only while
// they show (not faded out, not scrolled out of their list).
std::vector<AccessibleItem> DescribeScreen(World& world);

// Where a tap on the described button or text lands (the middle of its part on screen), for a
// screen reader's "activate" to go through the same path as a finger: a text can be what to
// touch ("TOUCH THE SCREEN TO START", "TAP TO CONTINUE"). None when nothing of that id is on
// screen, or its button takes no tap now.
std::optional<glm::vec2> TapPointOf(World& world, std::string_view id);

// The text field of that id on screen now, for a page's own text box to type into it (a phone's
// keyboard comes up for a real input element, not for a canvas); none when it is not there.
TextField* FieldOf(World& world, std::string_view id);

}  // namespace lr::platform
