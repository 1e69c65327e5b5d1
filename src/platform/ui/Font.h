#pragma once

#include <atomic>
#include <glm/vec2.hpp>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct hb_font_t;
struct FT_FaceRec_;

namespace lr::platform {

enum class FontStyle { Regular, Bold };

// The regional form Han characters are drawn in: Japanese, Korean and Chinese share code
// points but not shapes, so the chosen language decides which face comes first.
enum class HanForm { Japanese, Korean, SimplifiedChinese };

// One face of the game's fonts, read from LR_FONT_DIR: HarfBuzz shapes with it, FreeType draws
// it. The faces of a style form a fallback chain (Chain): DejaVu Sans first, so English looks
// as it always has, then the Noto faces of the scripts DejaVu lacks (Arabic, Devanagari, the
// three CJK forms). Layout uses the same faces in the headless world and in the window, so text
// wraps and link boxes sit at the same places everywhere. Sizes are em sizes: fontSize 40 is an
// em of 40 units. A face's file is read the first time the face is asked anything about its
// glyphs or metrics (fallback asks a face only when the faces before it lack a character, so an
// English session reads DejaVu alone); from then on it never changes, so worlds share them.
class Font {
public:
    // The first face of the style's chain; never null. When its file cannot be read it
    // reports loaded() == false and answers with fixed metrics so that layout still works.
    static const Font& Get(FontStyle style);
    // Every face of the style in fallback order; a face whose file is not there (yet) reports
    // loaded() == false and fallback passes it by.
    static std::span<const Font* const> Chain(FontStyle style);
    // Reads the faces of a font file again (one the web fetched when its language was chosen,
    // replacing the small cut the page started with); true when a face of that name loaded.
    // For the drawing thread, between frames.
    static bool Reload(std::string_view fileName);
    // The face with the given id() (the ids TextGlyph::face carries); the regular first face
    // for an unknown id.
    static const Font& ById(int id);

    // Which CJK face comes first for Han characters; the language choice sets it.
    static void SetHanForm(HanForm form);
    static HanForm HanFormNow();

    bool loaded() const {
        EnsureLoaded();
        return isLoaded;
    }
    // Whether the face's file has been read yet; asking never reads it.
    bool read() const { return wasRead.load(std::memory_order_acquire); }
    const std::string& path() const { return filePath; }
    int id() const { return faceId; }
    FontStyle style() const { return faceStyle; }
    // A Noto CJK face (the Han fallback picks among those by HanFormNow).
    bool cjk() const { return isCjk; }

    // Vertical metrics for a size, y up from the baseline (descent is negative).
    float Ascent(float size) const;
    float Descent(float size) const;
    float LineGap(float size) const;
    float LineHeight(float size) const { return Ascent(size) - Descent(size) + LineGap(size); }

    // 0 is the face's missing glyph (.notdef).
    int GlyphIndex(char32_t codepoint) const;
    bool Has(char32_t codepoint) const { return loaded() && GlyphIndex(codepoint) != 0; }
    float Advance(int glyph, float size) const;
    // The glyph's ink box relative to its origin on the baseline, y up; empty for spaces.
    void GlyphBox(int glyph, float size, glm::vec2& min, glm::vec2& max) const;
    float UnitsPerEm() const {
        EnsureLoaded();
        return unitsPerEm;
    }

    // HarfBuzz's font (scaled to font units) and FreeType's face; null when not loaded. The
    // FreeType face is for the renderer's thread alone.
    hb_font_t* shaper() const {
        EnsureLoaded();
        return hbFont;
    }
    FT_FaceRec_* outlines() const {
        EnsureLoaded();
        return ftFace;
    }

    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font();

private:
    Font(std::string path, int id, FontStyle style, bool cjk);
    // Once, by whichever thread asks first: the layout thread asks before any glyph of the face
    // reaches the renderer's.
    void EnsureLoaded() const;
    void Load();
    void Unload();
    friend struct FontTable;

    std::string filePath;
    mutable std::once_flag readOnce;
    std::atomic<bool> wasRead{false};
    std::vector<unsigned char> data;
    hb_font_t* hbFont = nullptr;
    FT_FaceRec_* ftFace = nullptr;
    int faceId = 0;
    FontStyle faceStyle = FontStyle::Regular;
    bool isCjk = false;
    bool isLoaded = false;
    float unitsPerEm = 2048.0f;
    int ascent = 0, descent = 0, lineGap = 0;  // font units
};

// Decodes one UTF-8 code point at `pos` and advances it; invalid bytes decode as U+FFFD.
char32_t DecodeUtf8(const std::string& text, std::size_t& pos);

}  // namespace lr::platform
