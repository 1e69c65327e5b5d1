#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"

namespace lr::platform {

// One stretch of text with the same look, or one inline sprite. Line breaks stay inside the
// text as '\n'.
struct RichTextRun {
    std::string text;       // UTF-8; empty for a sprite
    std::string sprite;     // the inline sprite's name (non-empty only for a sprite run)
    bool hasColor = false;  // false: the label's own colour
    Color color{1.0f};      // a colour tag's value (alpha 1 unless the tag gave one)
    bool strike = false;
    bool bold = false;
    int link = -1;  // index into ParsedRichText::links
};

struct ParsedRichText {
    std::vector<RichTextRun> runs;
    std::vector<std::string> links;  // link ids in the order the links open in the text
};

// Markup understood:
//   <color=#RGB> <color=#RGBA> <color=#RRGGBB> <color=#RRGGBBAA> (quotes around the value are
//   allowed) and a few names (red, green, blue, yellow, white, black, orange, purple, grey);
//   </color> returns to the colour before (a stack);
//   <s> </s> strike-through; <b> </b> bold;
//   <sprite name="X"> <sprite name=X> <sprite="X"> an inline sprite;
//   <link="id"> <link=id> ... </link> a clickable stretch.
// Anything else between < and > — unknown tags, bad colour values, a '<' never closed — is
// shown as the literal text it is. Closing tags with nothing open are dropped.
void ParseRichText(std::string_view text, ParsedRichText& out);
ParsedRichText ParseRichText(std::string_view text);

// The text with every recognised tag removed (what a reader sees, sprites omitted).
std::string StripRichText(std::string_view text);

}  // namespace lr::platform
