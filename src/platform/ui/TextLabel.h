#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <glm/vec2.hpp>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Animatable.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/RichText.h"
#include "platform/ui/UiRect.h"

namespace lr::platform {

class Canvas;
class LayoutRect;

// Left and Right are the start and the end of a line: under a right-to-left canvas (Arabic) a
// Left label lines up on the right, as the reader starts there.
enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

// The laid-out text of a label. Coordinates are the label's own units (canvas units before
// the widget's scale), origin at the bottom-left corner of the label's rectangle, y up;
// TextLabel::LocalToScreen maps them to pixels.
struct TextGlyph {
    char32_t codepoint = 0;  // the first code point of the glyph's cluster
    int glyph = 0;           // glyph index in face `face`; 0 is that face's missing glyph
    int face = 0;            // Font::id() of the face it was shaped with
    int cluster = 0;         // index of that code point in the label's text without its tags
    FontStyle style = FontStyle::Regular;
    glm::vec2 origin{0.0f};  // pen position on the baseline
    UiRect box;              // ink box (empty for spaces)
    bool labelColor = true;  // drawn in the label's colour, else in `color`
    Color color{1.0f};
    int link = -1;
    int line = 0;
};

struct TextSprite {
    std::string name;
    UiRect box;  // a line high, as wide as the sprite's aspect asks
    int link = -1;
    int line = 0;
};

// A strike-through segment: a line across consecutive struck glyphs of one line.
struct TextStrike {
    glm::vec2 from{0.0f};
    glm::vec2 to{0.0f};
    float thickness = 1.0f;
    bool labelColor = true;
    Color color{1.0f};
};

struct TextLine {
    float baseline = 0.0f;
    float top = 0.0f;     // ascent above the baseline
    float bottom = 0.0f;  // descent below
    float width = 0.0f;
};

// One rectangle of a link; a link broken across lines has one per line.
struct TextLinkBox {
    int link = -1;
    UiRect box;
};

struct TextLayout {
    float fontSize = 0.0f;  // the em size used (own units)
    std::vector<TextGlyph> glyphs;
    std::vector<TextSprite> sprites;
    std::vector<TextStrike> strikes;
    std::vector<TextLine> lines;
    std::vector<TextLinkBox> linkBoxes;
    std::vector<std::string> links;
    UiRect bounds;            // union of the lines' boxes: the advance box (pen widths, ascent to descent)
    bool wordBroken = false;  // a word wider than the line was cut across two lines
    UiRect ink;               // union of the glyphs' ink boxes and the sprites' boxes; empty without any
    // A glyph is its face's missing glyph (.notdef, the empty box) after every fallback face
    // was tried: no font of the game can draw that character.
    bool missingGlyph = false;
};

// Where a label's text lies against its rectangle, in the label's own units (origin at the
// rectangle's bottom-left, y up). `advance` is the lines' box, `ink` what is drawn.
struct TextExtent {
    UiRect advance;
    UiRect ink;
    glm::vec2 box{0.0f};  // the label's rectangle, from the origin
    // Any ink or line box beyond the rectangle by more than `tolerance` units: the text leaves
    // its box (or, on a clipping label, is cut).
    bool LeavesBox(float tolerance = 0.5f) const;
};

// A label with rich text (markup in RichText.h). Layout wraps at the rectangle's width when
// `wrap` is set and is recomputed only when the text, size, rectangle or style change;
// colour changes (fades, hue cycling) never re-layout. Text beyond the rectangle is still
// laid out (overflow); `clip` asks the renderer to cut it at the rectangle.
class TextLabel : public Behaviour, public ColorAnimatable {
public:
    Color color{1.0f};
    float fontSize = 36.0f;
    HorizontalAlign horizontalAlign = HorizontalAlign::Left;
    VerticalAlign verticalAlign = VerticalAlign::Top;
    bool wrap = true;
    bool clip = false;
    bool bold = false;
    float lineSpacing = 1.0f;  // multiple of the font's line height
    // Shrink to fit: when above 0, a text too big for the rectangle is laid out smaller, at the
    // largest size that fits down to this one (a longer language's caption in a button sized
    // for English). 0 keeps fontSize whatever the text.
    float minFontSize = 0.0f;
    // The world's text scale (UiSystem::textScale) leaves this label alone: its owner sizes it
    // from a setting of its own (the captions' size).
    bool ownScale = false;
    // Catches the pointer (a label with links); a plain caption lets taps through.
    bool raycastTarget = false;

    TextLabel() = default;
    explicit TextLabel(std::string initial) : content(std::move(initial)) {}

    const std::string& text() const { return content; }
    // Copied into the label's own buffer, never swapped for the caller's: a label rewritten
    // during play keeps the room it was made with, so play does not allocate.
    void SetText(std::string_view value) { content.assign(value); }
    // The same, formatted straight into the label's buffer.
    template <class... Args>
    void FormatText(fmt::format_string<Args...> format, Args&&... args) {
        content.clear();
        fmt::format_to(std::back_inserter(content), format, std::forward<Args>(args)...);
    }
    // Room for a line of text made with the label, so that the scores, counters and captions
    // rewritten in play fit in it.
    void Reserve() override;
    // authored: the bytes of text code writes into the label in play (a message box's text
    // runs to a few lines).
    std::size_t textRoom = 64;

    // The label's colour for a glyph, strike or sprite: a colour tag's rgb keeps the tag's
    // alpha times the label's alpha, so fading a label fades its coloured words too.
    Color Resolve(bool useLabelColor, const Color& tagColor) const;

    // Lays out if needed. Without a LayoutRect the label is laid out in an unbounded
    // rectangle at the origin (no wrapping).
    const TextLayout& Layout() const;
    // The label's rectangle in its own units (origin bottom-left).
    glm::vec2 LocalSize() const;
    glm::vec2 LocalToScreen(glm::vec2 local) const;
    glm::vec2 ScreenToLocal(glm::vec2 screen) const;
    // Screen pixels per own unit (for rasterising glyphs at the drawn size).
    float ScreenScale() const;

    // For checks of every screen in every language: the laid-out text against the label's
    // rectangle (a label without a LayoutRect has an empty box), and whether any glyph is
    // the missing glyph after font fallback.
    TextExtent Extent() const;
    bool HasMissingGlyph() const { return Layout().missingGlyph; }

    // Index of the link whose box contains the screen point, -1 when none; LinkId gives its
    // id ("" for an index out of range).
    int FindIntersectingLink(glm::vec2 screenPoint) const;
    const std::string& LinkId(int index) const;

    Canvas* canvas() const;

    Color AnimatedColor() const override { return color; }
    void SetAnimatedColor(const Color& c) override { color = c; }

private:
    std::string content;

    struct LayoutKey {
        std::string text;
        float fontSize = -1.0f;
        glm::vec2 size{-1.0f};
        HorizontalAlign h = HorizontalAlign::Left;
        VerticalAlign v = VerticalAlign::Top;
        bool wrap = false, bold = false, rtl = false;
        float lineSpacing = 0.0f;
        float minFontSize = 0.0f;
        std::uint64_t shaping = 0;  // ShapingGeneration(): a language change lays out again
        const void* sprites = nullptr;
        bool operator==(const LayoutKey&) const = default;
    };
    mutable LayoutKey cachedKey;
    mutable TextLayout cached;
    mutable ParsedRichText parsed;
    mutable bool warnedMissingFont = false;
};

// Lays out parsed rich text in a box of `size` own units (wrapping at size.x when wrap);
// the label uses this, tests and tools may too. sprites may be null (unknown sprites are
// then a line-high square).
struct TextStyle {
    float fontSize = 36.0f;
    HorizontalAlign horizontalAlign = HorizontalAlign::Left;
    VerticalAlign verticalAlign = VerticalAlign::Top;
    bool wrap = true;
    bool bold = false;
    float lineSpacing = 1.0f;
    // Right-to-left reading (the canvas's direction): paragraphs without a strong letter read
    // right to left, and Left/Right alignment swap.
    bool rightToLeft = false;
};
class SpriteSet;
void LayoutRichText(const ParsedRichText& text, const TextStyle& style, glm::vec2 size,
                    const SpriteSet* sprites, TextLayout& out);

}  // namespace lr::platform
