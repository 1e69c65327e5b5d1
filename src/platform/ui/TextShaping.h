#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Font.h"

namespace lr::platform {

// The machinery under text layout: choosing a face for each code point, shaping with HarfBuzz,
// FriBiDi's embedding levels and the visual order of a line. The layout in TextLabel.cpp puts
// these together; they are here on their own so tests can check each step against known cases.
// Everything reuses thread-local buffers, so shaping a counter every frame does not allocate
// once warm.

// One glyph of a shaped stretch, in the order HarfBuzz gives (visual, left to right, also for a
// right-to-left stretch). `cluster` is the index of the cluster's first code point in the text
// that was shaped; the code points of one cluster are never split across lines.
struct ShapedGlyph {
    int face = 0;  // Font::id()
    int glyph = 0;
    int cluster = 0;
    float advance = 0.0f;    // em-size units
    glm::vec2 offset{0.0f};  // from the pen, y up
};

// The face a code point is drawn with: the face of its script first (Noto Arabic for Arabic,
// Noto Devanagari for Devanagari, the Noto CJK form of the chosen language for Han, kana and
// Hangul), otherwise the first face of the chain that has it. Spaces, digits, punctuation and
// marks stay in `previous` (a face id, -1 for none) when it has them, so a sentence is shaped
// in one piece. A code point no face has maps to the chain's first face (its .notdef).
int FaceFor(char32_t codepoint, FontStyle style, int previous);

// Shapes text[begin, end) with the face (the whole `text` is the context, so a letter joins
// across a colour tag), appending to `out`, in units of `size`.
void ShapeStretch(const Font& face, std::span<const char32_t> text, int begin, int end, bool rightToLeft,
                  float size, std::vector<ShapedGlyph>& out);

// The embedding level of every code point of one paragraph (even: left to right). The
// paragraph's direction comes from its first strong letter; without one it is `rtlBase`.
// Returns the paragraph's level. A paragraph with no right-to-left letter skips FriBiDi.
int BidiLevels(std::span<const char32_t> paragraph, bool rtlBase, std::vector<std::int8_t>& levels);

// Rule L2 of the bidirectional algorithm over the pieces of one line in logical order: fills
// `order` with the pieces' indices from left to right.
void VisualOrder(std::span<const std::int8_t> pieceLevels, std::vector<int>& order);

// Whether a line may break between two neighbouring code points: after a space, and between
// Chinese and Japanese characters (not before closing punctuation or small kana, not after
// opening punctuation).
bool CanBreakBetween(char32_t before, char32_t after);

// The language shaping assumes (a BCP 47 tag such as "ar", "hi", "ja"): HarfBuzz picks the
// language's forms where a font has them. Also sets the Han form. "en" until told otherwise.
void SetShapingLanguage(std::string_view code);
// Readies a language when it is chosen (at boot and on a change), so play finds everything
// made: sets the shaping language and Han form, shapes each of the language's texts once
// (HarfBuzz makes its plans for the language's scripts then, and FriBiDi's answers for their
// shapes of text are kept), and records per face the glyphs those texts and the digits use,
// which the renderer's atlas rasterises together the first time it draws a face at a size.
// Call it from the thread that draws, outside a run.
void PrepareLanguage(std::string_view code, std::span<const std::string> texts);
// The font files a language needs beyond DejaVu Sans (Noto Sans Arabic or Devanagari, or the
// Noto CJK form of Japanese, Korean or Chinese; both weights). The web build starts with
// small cuts of them and fetches these when the language is prepared; the service worker
// keeps them for offline play.
std::vector<std::string> LanguageFontFiles(std::string_view code);
// The glyphs PrepareLanguage recorded for a face (Font::id()), in ascending order.
std::span<const int> PreparedGlyphs(int face);

// Counts the changes of the language (and so of the faces text falls back to): a layout made
// under another count is laid out again.
std::uint64_t ShapingGeneration();

}  // namespace lr::platform
