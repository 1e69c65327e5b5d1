/*
 * Loads the font faces and answers glyph and metric questions about them. One static table creates
 * a Font per file up front, but a file is read only when its face is first asked something. The
 * bytes then stay in the face, because the HarfBuzz and FreeType objects read from them. Metrics
 * are kept in font units and scaled by size / unitsPerEm on each query. The UTF-8 decoder at the
 * end depends on none of this.
 */
#include "platform/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>

#include <array>
#include <atomic>
#include <fstream>

#ifndef LR_FONT_DIR
#define LR_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace lr::platform {

namespace {

// The chain of one style, in fallback order. The CJK faces are three regional forms of one
// family; which comes first for Han is the language's choice (SetHanForm).
struct FaceFile {
    const char* regular;
    const char* bold;
    bool cjk;
};
constexpr FaceFile kFaces[] = {
    {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", false},
    {"NotoSansArabic-Regular.ttf", "NotoSansArabic-Bold.ttf", false},
    {"NotoSansDevanagari-Regular.ttf", "NotoSansDevanagari-Bold.ttf", false},
    {"NotoSansCJKjp-Regular.otf", "NotoSansCJKjp-Bold.otf", true},
    {"NotoSansCJKkr-Regular.otf", "NotoSansCJKkr-Bold.otf", true},
    {"NotoSansCJKsc-Regular.otf", "NotoSansCJKsc-Bold.otf", true},
};
constexpr int kFaceCount = static_cast<int>(std::size(kFaces));

// Changing this does not reorder the chains; it is only stored here and read back through
// HanFormNow.
std::atomic<int> hanForm{static_cast<int>(HanForm::Japanese)};

FT_Library FreeType() {
    // One library for the process; faces are made from it once, at load.
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        // A failed start leaves null for the rest of the process. Load then makes no FreeType
        // face, while measuring goes on through HarfBuzz.
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
        return lib;
    }();
    return library;
}

}  // namespace

struct FontTable {
    std::vector<Font*> all;  // by id
    std::array<std::vector<const Font*>, 2> chains;

    FontTable() {
        for (int style = 0; style < 2; ++style) {
            for (int i = 0; i < kFaceCount; ++i) {
                const FaceFile& f = kFaces[i];
                // An id is the face's position in `all`, which ById relies on: regular faces get 0
                // to 5, bold ones 6 to 11.
                const int id = static_cast<int>(all.size());
                auto* font = new Font(std::string(LR_FONT_DIR) + "/" + (style ? f.bold : f.regular), id,
                                      style ? FontStyle::Bold : FontStyle::Regular, f.cjk);
                // The table never deletes its faces, so references and pointers handed out stay
                // valid, also across Reload.
                all.push_back(font);
                chains[static_cast<std::size_t>(style)].push_back(font);
            }
        }
    }
    static FontTable& Get() {
        // Immutable once loaded, so one table serves every world of the process.
        static FontTable table;
        return table;
    }
};

Font::Font(std::string path, int id, FontStyle style, bool cjk)
    : filePath(std::move(path)), faceId(id), faceStyle(style), isCjk(cjk) {}

void Font::EnsureLoaded() const {
    // Faces are made (new) as non-const objects, which only this reads into.
    std::call_once(readOnce, [this] { const_cast<Font*>(this)->Load(); });
}

// Both library objects go before the bytes they read from are cleared. Ascent, descent and line
// gap keep their old numbers, which the metric methods ignore while isLoaded is false.
void Font::Unload() {
    if (ftFace) FT_Done_Face(ftFace);
    if (hbFont) hb_font_destroy(hbFont);
    ftFace = nullptr;
    hbFont = nullptr;
    isLoaded = false;
    data.clear();
}

// Works on the members directly: calling loaded() in here would enter the running call_once again
// and could hang. An early return leaves isLoaded false, so the face answers with its fixed
// metrics.
void Font::Load() {
    // Set before the attempt, so read() is also true for a file that is absent or broken.
    wasRead.store(true, std::memory_order_release);
    // Read in one go: a character at a time through a stream iterator was a sixth of a
    // returning player's launch, for the twelve faces.
    std::ifstream in(filePath, std::ios::binary | std::ios::ate);
    if (!in) return;
    // The stream was opened at its end, so the position is the file's size.
    const std::streamoff size = in.tellg();
    if (size <= 0) return;
    data.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(data.data()), size)) {
        data.clear();
        return;
    }
    // HarfBuzz borrows the bytes rather than copying them, so `data` must not be resized or
    // cleared while hbFont exists.
    hb_blob_t* blob =
        hb_blob_create(reinterpret_cast<const char*>(data.data()), static_cast<unsigned>(data.size()),
                       HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* face = hb_face_create(blob, 0);
    // The face holds its own reference to the blob, as the font later does to the face, so the
    // local references can be dropped at once.
    hb_blob_destroy(blob);
    // Unusable data does not come back as null from hb_face_create but as a face without glyphs.
    if (hb_face_get_glyph_count(face) == 0) {
        hb_face_destroy(face);
        return;
    }
    unitsPerEm = static_cast<float>(hb_face_get_upem(face));
    // A new HarfBuzz font is scaled to the face's units per em, so advances and extents come back
    // in font units.
    hbFont = hb_font_create(face);
    hb_face_destroy(face);
    hb_ot_font_set_funcs(hbFont);
    hb_font_make_immutable(hbFont);
    hb_font_extents_t extents{};
    hb_font_get_h_extents(hbFont, &extents);
    ascent = extents.ascender;
    descent = extents.descender;
    lineGap = extents.line_gap;
    FT_Face ft = nullptr;
    // FreeType also reads straight from `data`. If it fails, outlines() is null but the face still
    // counts as loaded, since layout needs HarfBuzz alone.
    if (FT_Library lib = FreeType();
        lib && FT_New_Memory_Face(lib, data.data(), static_cast<FT_Long>(data.size()), 0, &ft) == 0)
        ftFace = ft;
    isLoaded = true;
}

Font::~Font() {
    Unload();
}

bool Font::Reload(std::string_view fileName) {
    bool any = false;
    for (Font* f : FontTable::Get().all) {
        const std::string_view p = f->filePath;
        // The name must match the whole last part of the path: "Sans.ttf" does not select
        // "DejaVuSans.ttf", because the character before the match is not a slash.
        if (!p.ends_with(fileName) ||
            (p.size() > fileName.size() && p[p.size() - fileName.size() - 1] != '/'))
            continue;
        f->EnsureLoaded();  // so that a first ask later does not read it over again
        // The Font object stays and only its contents are replaced. Pointers obtained earlier from
        // shaper() or outlines() are dead after this.
        f->Unload();
        f->Load();
        any = any || f->loaded();
    }
    return any;
}

const Font& Font::Get(FontStyle style) {
    return *FontTable::Get().chains[style == FontStyle::Bold ? 1 : 0].front();
}

std::span<const Font* const> Font::Chain(FontStyle style) {
    const auto& chain = FontTable::Get().chains[style == FontStyle::Bold ? 1 : 0];
    return {chain.data(), chain.size()};
}

const Font& Font::ById(int id) {
    const auto& all = FontTable::Get().all;
    if (id < 0 || static_cast<std::size_t>(id) >= all.size()) return Get(FontStyle::Regular);
    return *all[static_cast<std::size_t>(id)];
}

void Font::SetHanForm(HanForm form) {
    hanForm.store(static_cast<int>(form));
}

HanForm Font::HanFormNow() {
    return static_cast<HanForm>(hanForm.load());
}

// Without the file: DejaVu-like proportions, so a missing font changes looks, not behaviour.
float Font::Ascent(float size) const {
    // An unloaded face at size 40 gives 37.2 here and -9.6 from Descent, so a line height of 46.8.
    return loaded() ? static_cast<float>(ascent) * size / unitsPerEm : 0.93f * size;
}
float Font::Descent(float size) const {
    return loaded() ? static_cast<float>(descent) * size / unitsPerEm : -0.24f * size;
}
float Font::LineGap(float size) const {
    return loaded() ? static_cast<float>(lineGap) * size / unitsPerEm : 0.0f;
}

int Font::GlyphIndex(char32_t codepoint) const {
    if (!loaded()) return codepoint == U' ' ? 1 : 2;
    hb_codepoint_t glyph = 0;
    if (!hb_font_get_nominal_glyph(hbFont, codepoint, &glyph)) return 0;
    return static_cast<int>(glyph);
}

float Font::Advance(int glyph, float size) const {
    if (!loaded()) return 0.6f * size;
    return static_cast<float>(hb_font_get_glyph_h_advance(hbFont, static_cast<hb_codepoint_t>(glyph))) *
           size / unitsPerEm;
}

void Font::GlyphBox(int glyph, float size, glm::vec2& min, glm::vec2& max) const {
    if (!loaded()) {
        // At size 40 a visible glyph covers x 2 to 22 and y 0 to 28.8, inside the advance of 24.
        min = glyph == 1 ? glm::vec2(0.0f) : glm::vec2(0.05f * size, 0.0f);
        max = glyph == 1 ? glm::vec2(0.0f) : glm::vec2(0.55f * size, 0.72f * size);
        return;
    }
    hb_glyph_extents_t e{};
    if (!hb_font_get_glyph_extents(hbFont, static_cast<hb_codepoint_t>(glyph), &e) || e.width == 0 ||
        e.height == 0) {
        min = max = glm::vec2(0.0f);
        return;
    }
    // HarfBuzz gives the top-left corner and a downward height.
    const float k = size / unitsPerEm;
    // The height is negative, so adding it to the top gives the bottom: y_bearing 1400 and height
    // -1500 span -100 to 1400 font units.
    min = {static_cast<float>(e.x_bearing) * k, static_cast<float>(e.y_bearing + e.height) * k};
    max = {static_cast<float>(e.x_bearing + e.width) * k, static_cast<float>(e.y_bearing) * k};
}

// `pos` must be below text.size(). Each call moves it by at least one byte, so a loop up to the
// end finishes.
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
        // A continuation byte without a lead, or a byte from 0xF8 up, is skipped alone.
        ++pos;
        return 0xFFFD;
    }
    for (int i = 1; i <= extra; ++i) {
        if (pos + static_cast<std::size_t>(i) >= text.size() ||
            (byte(pos + static_cast<std::size_t>(i)) & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so the byte that broke the sequence is decoded next:
            // E2 41 gives U+FFFD, then 'A'.
            ++pos;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x02, 0x82, 0x20AC.
        cp = (cp << 6) | (byte(pos + static_cast<std::size_t>(i)) & 0x3F);
    }
    pos += static_cast<std::size_t>(extra) + 1;
    return cp;
}

}  // namespace lr::platform
