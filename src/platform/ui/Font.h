#pragma once

#include <glm/vec2.hpp>
#include <string>
#include <vector>

struct stbtt_fontinfo;

namespace lr::platform {

enum class FontStyle { Regular, Bold };

// Glyph metrics of the game's font (DejaVu Sans and its bold face, read from LR_FONT_DIR).
// Layout uses these in the headless world and in the window alike, so text wraps and link
// boxes sit at the same places everywhere. Sizes are em sizes: fontSize 40 is an em of 40
// units. Fonts are loaded once per process and never change, so they are shared by worlds.
class Font {
public:
    // The cached face; never null. When the file cannot be read the face reports
    // loaded() == false and answers with fixed metrics so that layout still works.
    static const Font& Get(FontStyle style);

    bool loaded() const { return isLoaded; }
    const std::string& path() const { return filePath; }

    // Vertical metrics for a size, y up from the baseline (descent is negative).
    float Ascent(float size) const;
    float Descent(float size) const;
    float LineGap(float size) const;
    float LineHeight(float size) const { return Ascent(size) - Descent(size) + LineGap(size); }

    // 0 is the font's "missing glyph".
    int GlyphIndex(char32_t codepoint) const;
    float Advance(int glyph, float size) const;
    float Kerning(int left, int right, float size) const;
    // The glyph's ink box relative to its origin on the baseline, y up; empty for spaces.
    void GlyphBox(int glyph, float size, glm::vec2& min, glm::vec2& max) const;

    // For the renderer's glyph atlas: the stb_truetype face (null when not loaded) and
    // the scale stb uses for an em size.
    const stbtt_fontinfo* info() const;
    float StbScale(float size) const;

    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font();

private:
    explicit Font(std::string path);

    std::string filePath;
    std::vector<unsigned char> data;
    struct Face;
    Face* face = nullptr;
    bool isLoaded = false;
    float unitsPerEm = 2048.0f;
    int ascent = 0, descent = 0, lineGap = 0;  // font units
};

// Decodes one UTF-8 code point at `pos` and advances it; invalid bytes decode as U+FFFD.
char32_t DecodeUtf8(const std::string& text, std::size_t& pos);

}  // namespace lr::platform
