/*
 * Loads a TrueType file into memory and answers metric queries by scaling its font units to an em
 * size, and decodes UTF-8 text into the code points those queries start from. A caller turns a
 * code point into a glyph index, then asks for that glyph's advance, kerning and ink box. The
 * constructor does all the loading; if a step fails, the face stays null and the metric methods
 * switch to fixed proportions of the size.
 */
#include "platform/ui/Font.h"

#include <cmath>
#include <fstream>
#include <iterator>

// The one place stb_truetype is compiled; the renderer includes the header alone.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
// Private to this file: Dear ImGui (window builds) links the system's stb_truetype with its real
// rectangle packer, and an exported copy built with stb's fallback packer would replace it.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#ifndef LR_FONT_DIR
#define LR_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace lr::platform {

// Defined here so that the header can hold a pointer to it without including stb_truetype.
struct Font::Face {
    stbtt_fontinfo info;
};

Font::Font(std::string path) : filePath(std::move(path)) {
    std::ifstream in(filePath, std::ios::binary);
    if (!in) return;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (data.empty()) return;
    face = new Face{};
    // The face keeps pointing into data rather than copying it, so data must stay unchanged for as
    // long as the face is in use. A negative offset means the bytes are not a recognised font.
    const int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face->info, data.data(), offset)) {
        delete face;
        face = nullptr;
        return;
    }
    stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &lineGap);
    // Units per em: the scale that maps one em to one unit.
    unitsPerEm = 1.0f / stbtt_ScaleForMappingEmToPixels(&face->info, 1.0f);
    isLoaded = true;
}

Font::~Font() {
    delete face;
}

const Font& Font::Get(FontStyle style) {
    // Immutable once loaded, so one copy serves every world of the process.
    static const Font regular(std::string(LR_FONT_DIR) + "/DejaVuSans.ttf");
    static const Font boldFace(std::string(LR_FONT_DIR) + "/DejaVuSans-Bold.ttf");
    return style == FontStyle::Bold ? boldFace : regular;
}

const stbtt_fontinfo* Font::info() const {
    return face ? &face->info : nullptr;
}

float Font::StbScale(float size) const {
    return face ? stbtt_ScaleForMappingEmToPixels(&face->info, size) : 0.0f;
}

// Without the file: DejaVu-like proportions, so a missing font changes looks, not behaviour.
float Font::Ascent(float size) const {
    // Font units become canvas units by size / unitsPerEm: with 2048 units per em and size 40, a
    // value of 1024 gives 20.
    return isLoaded ? ascent * size / unitsPerEm : 0.93f * size;
}
float Font::Descent(float size) const {
    return isLoaded ? descent * size / unitsPerEm : -0.24f * size;
}
float Font::LineGap(float size) const {
    return isLoaded ? lineGap * size / unitsPerEm : 0.0f;
}

int Font::GlyphIndex(char32_t codepoint) const {
    if (!isLoaded) return codepoint == U' ' ? 1 : 2;
    return stbtt_FindGlyphIndex(&face->info, static_cast<int>(codepoint));
}

float Font::Advance(int glyph, float size) const {
    if (!isLoaded) return 0.6f * size;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&face->info, glyph, &advance, &bearing);
    return advance * size / unitsPerEm;
}

float Font::Kerning(int left, int right, float size) const {
    if (!isLoaded) return 0.0f;
    return stbtt_GetGlyphKernAdvance(&face->info, left, right) * size / unitsPerEm;
}

void Font::GlyphBox(int glyph, float size, glm::vec2& min, glm::vec2& max) const {
    if (!isLoaded) {
        min = glyph == 1 ? glm::vec2(0.0f) : glm::vec2(0.05f * size, 0.0f);
        max = glyph == 1 ? glm::vec2(0.0f) : glm::vec2(0.55f * size, 0.72f * size);
        return;
    }
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Glyphs without an outline, such as the space, have no box to report.
    if (!stbtt_GetGlyphBox(&face->info, glyph, &x0, &y0, &x1, &y1)) {
        min = max = glm::vec2(0.0f);
        return;
    }
    const float k = size / unitsPerEm;
    min = {x0 * k, y0 * k};
    max = {x1 * k, y1 * k};
}

// The caller must pass pos < text.size(), as the first byte is read unchecked. The lead byte gives
// the number of continuation bytes, and each of those adds six bits: C3 A9 starts with 3, then (3
// << 6) | 0x29 gives U+00E9.
char32_t DecodeUtf8(const std::string& text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char c = byte(pos);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
        ++pos;
        return c;
    } else if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        ++pos;
        return 0xFFFD;
    }
    for (int i = 1; i <= extra; ++i) {
        if (pos + static_cast<std::size_t>(i) >= text.size() ||
            (byte(pos + static_cast<std::size_t>(i)) & 0xC0) != 0x80) {
            // Skips the lead byte alone, so a valid character right after a cut-off sequence is
            // still decoded. Each path advances pos, which lets a decoding loop end.
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(pos + static_cast<std::size_t>(i)) & 0x3F);
    }
    pos += static_cast<std::size_t>(extra) + 1;
    return cp;
}

}  // namespace lr::platform
