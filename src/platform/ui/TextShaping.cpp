/*
 * Turns text into positioned glyphs for the layout code: it picks a font face per character, finds
 * reading directions, shapes stretches with HarfBuzz and says where lines may break. A stretch
 * handed to ShapeStretch has one face and one direction, so FaceFor and BidiLevels come before it,
 * and VisualOrder then turns levels into drawing order. The current language is shared state that
 * steers both shaping and the form of Han characters. PrepareLanguage sets it, then runs the same
 * steps over a list of texts to collect the glyph indexes they need per face. In a browser build
 * it also fetches the language's font files and runs again when one arrives.
 */
#include "platform/ui/TextShaping.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <string>
#include <unordered_set>

#include "platform/ui/RichText.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace lr::platform {

namespace {

// Null until a language is set; Language() then puts "en" in its place. HarfBuzz interns language
// values and keeps them for the life of the process, so the bare pointer can be stored and shared.
std::atomic<hb_language_t> shapingLanguage{nullptr};
// Grows by one at each SetShapingLanguage, so a layout kept with an older number can be told to be
// stale.
std::atomic<std::uint64_t> generation{0};
// Replaced as a whole by PrepareLanguage. Each inner list is sorted and free of duplicates, and is
// empty for a face that no text used.
std::vector<std::vector<int>> prepared;  // by face id

hb_language_t Language() {
    hb_language_t lang = shapingLanguage.load();
    if (!lang) {
        lang = hb_language_from_string("en", -1);
        shapingLanguage.store(lang);
    }
    return lang;
}

// One HarfBuzz buffer per thread, kept and cleared between stretches so that it keeps its room.
struct Buffer {
    hb_buffer_t* buffer = hb_buffer_create();
    ~Buffer() { hb_buffer_destroy(buffer); }
};

hb_buffer_t* ThreadBuffer() {
    thread_local Buffer b;
    return b.buffer;
}

// Common stands for characters without a script of their own, such as digits, spaces and combining
// marks; FaceFor lets these follow the face before them.
enum class Script { Other, Common, Arabic, Devanagari, Han, Kana, Hangul };

Script ScriptOf(char32_t cp) {
    switch (hb_unicode_script(hb_unicode_funcs_get_default(), cp)) {
        case HB_SCRIPT_COMMON:
        case HB_SCRIPT_INHERITED:
        case HB_SCRIPT_UNKNOWN:
            return Script::Common;
        case HB_SCRIPT_ARABIC:
            return Script::Arabic;
        case HB_SCRIPT_DEVANAGARI:
            return Script::Devanagari;
        case HB_SCRIPT_HAN:
        case HB_SCRIPT_BOPOMOFO:
            return Script::Han;
        case HB_SCRIPT_HIRAGANA:
        case HB_SCRIPT_KATAKANA:
            return Script::Kana;
        case HB_SCRIPT_HANGUL:
            return Script::Hangul;
        default:
            return Script::Other;
    }
}

// Compares with the file name alone, so the folder the fonts lie in does not matter; a path
// without a slash is compared whole.
bool NameStarts(const Font& f, std::string_view prefix) {
    const std::string& p = f.path();
    const std::size_t slash = p.find_last_of('/');
    return std::string_view(p).substr(slash == std::string::npos ? 0 : slash + 1).starts_with(prefix);
}

// The CJK face of a form, or null when it is not there.
const Font* CjkFace(std::span<const Font* const> chain, HanForm form) {
    const char* name = form == HanForm::Korean              ? "NotoSansCJKkr"
                       : form == HanForm::SimplifiedChinese ? "NotoSansCJKsc"
                                                            : "NotoSansCJKjp";
    for (const Font* f : chain)
        if (f->cjk() && NameStarts(*f, name)) return f;
    return nullptr;
}

// Goes by code ranges rather than by script, so it also covers CJK punctuation such as U+3002,
// which ScriptOf reports as Common. Hangul syllables are outside the ranges, so Korean text gets
// its line breaks at spaces.
bool IsHanOrKana(char32_t c) {
    return (c >= 0x3040 && c <= 0x30FF) ||  // kana
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x3FFFF) || (c >= 0x3000 && c <= 0x303F) ||  // CJK punctuation
           (c >= 0xFF00 && c <= 0xFFEF);                                      // full-width forms
}

bool ClosesLine(char32_t c) {
    // Kinsoku: marks a Japanese or Chinese line never starts with.
    static constexpr std::u32string_view closing =
        U"、。，．・：；？！）」』】〕〉》ー～ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ…‥%),.!?:;";
    return closing.find(c) != std::u32string_view::npos;
}

bool OpensLine(char32_t c) {
    static constexpr std::u32string_view opening = U"（「『【〔〈《(";
    return opening.find(c) != std::u32string_view::npos;
}

}  // namespace

// Picks the face for one character; `previous` is the face id of the character before it, or
// negative at a start. The face made for the script is tried first, then any face of the chain in
// order. When none has the character, the chain's first face is returned and its missing glyph
// gets drawn, so the result is a usable id as long as the chain is not empty.
int FaceFor(char32_t cp, FontStyle style, int previous) {
    const std::span<const Font* const> chain = Font::Chain(style);
    const Script script = ScriptOf(cp);
    // A space or digit stays in the face of its neighbour when that face has it. Without this, a
    // space between two Arabic words could go to another face and cut the stretch in three.
    if (script == Script::Common && previous >= 0) {
        const Font& prev = Font::ById(previous);
        if (prev.Has(cp)) return previous;
    }
    const auto first = [&](auto&& accept) -> int {
        for (const Font* f : chain)
            if (accept(*f) && f->Has(cp)) return f->id();
        return -1;
    };
    int id = -1;
    if (script == Script::Arabic) id = first([](const Font& f) { return NameStarts(f, "NotoSansArabic"); });
    if (script == Script::Devanagari)
        id = first([](const Font& f) { return NameStarts(f, "NotoSansDevanagari"); });
    const bool cjk = script == Script::Han || script == Script::Kana || script == Script::Hangul;
    // The second half catches CJK punctuation, whose script is Common, when no previous face could
    // take it.
    if (cjk || (id < 0 && IsHanOrKana(cp))) {
        // Kana is Japanese and Hangul Korean whatever the language; Han takes the language's form.
        const HanForm form = script == Script::Kana     ? HanForm::Japanese
                             : script == Script::Hangul ? HanForm::Korean
                                                        : Font::HanFormNow();
        if (const Font* f = CjkFace(chain, form); f && f->Has(cp)) return f->id();
        // The wanted form is absent or lacks the character: another CJK face may draw it in a
        // different regional form, which still beats a missing glyph.
        id = first([](const Font& f) { return f.cjk(); });
    }
    if (id < 0) id = first([](const Font&) { return true; });
    return id < 0 ? chain.front()->id() : id;
}

// Appends the glyphs of text[begin, end) to `out` in visual order, left to right, also for
// right-to-left text. Clusters are indexes into the whole of `text`, not counted from `begin`. The
// glyph count can differ from the character count, as ligatures merge characters and marks may
// split them.
void ShapeStretch(const Font& face, std::span<const char32_t> text, int begin, int end, bool rightToLeft,
                  float size, std::vector<ShapedGlyph>& out) {
    if (end <= begin) return;
    if (!face.loaded()) {
        // Fixed metrics, one glyph per code point, as Font answers without its file.
        for (int i = begin; i < end; ++i) {
            const int g = face.GlyphIndex(text[static_cast<std::size_t>(i)]);
            out.push_back({face.id(), g, i, face.Advance(g, size), glm::vec2(0.0f)});
        }
        // Only the glyphs just appended are turned round, to match the visual order HarfBuzz gives
        // for right-to-left text.
        if (rightToLeft) std::reverse(out.end() - (end - begin), out.end());
        return;
    }
    hb_buffer_t* buf = ThreadBuffer();
    hb_buffer_clear_contents(buf);
    static_assert(sizeof(char32_t) == sizeof(std::uint32_t));
    // The whole text goes in, with the stretch marked by offset and length: HarfBuzz then sees the
    // letters on either side, so an Arabic letter at the edge of a stretch still takes its joined
    // form.
    hb_buffer_add_utf32(buf, reinterpret_cast<const std::uint32_t*>(text.data()),
                        static_cast<int>(text.size()), static_cast<unsigned>(begin), end - begin);
    hb_buffer_set_direction(buf, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_language(buf, Language());
    // Fills in only what is still unset, here the script, which it reads from the buffer's
    // characters. It therefore has to follow the text, direction and language.
    hb_buffer_guess_segment_properties(buf);
    hb_shape(face.shaper(), buf, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
    // From font units to the caller's size: with 1000 units per em and size 32, an advance of 500
    // becomes 16.
    const float k = size / face.UnitsPerEm();
    for (unsigned i = 0; i < count; ++i) {
        ShapedGlyph g;
        g.face = face.id();
        // After hb_shape this field holds a glyph index, no longer a character.
        g.glyph = static_cast<int>(info[i].codepoint);
        g.cluster = static_cast<int>(info[i].cluster);
        g.advance = static_cast<float>(pos[i].x_advance) * k;
        g.offset = {static_cast<float>(pos[i].x_offset) * k, static_cast<float>(pos[i].y_offset) * k};
        out.push_back(g);
    }
}

// Gives each character its embedding level (even reads left to right, odd right to left) and
// returns the paragraph's own level. `rtlBase` is only a default: the first strong letter decides,
// and the base counts when there is none.
int BidiLevels(std::span<const char32_t> paragraph, bool rtlBase, std::vector<std::int8_t>& levels) {
    const std::size_t n = paragraph.size();
    levels.assign(n, 0);
    if (n == 0) return rtlBase ? 1 : 0;
    thread_local std::vector<FriBidiCharType> types;
    thread_local std::vector<FriBidiBracketType> brackets;
    thread_local std::vector<FriBidiLevel> out;
    types.resize(n);
    static_assert(sizeof(FriBidiChar) == sizeof(char32_t));
    const auto* chars = reinterpret_cast<const FriBidiChar*>(paragraph.data());
    fribidi_get_bidi_types(chars, static_cast<FriBidiStrIndex>(n), types.data());
    // These decide whether FriBiDi is needed. With a right-to-left base, "abc" starts with a
    // strong left-to-right letter and leaves early at level 0, while "123" has no strong letter
    // and goes on, to get paragraph level 1 and digits at level 2.
    bool rtl = false, strongLeftFirst = false, anyStrong = false;
    for (const FriBidiCharType t : types) {
        if (FRIBIDI_IS_RTL(t) || FRIBIDI_IS_EXPLICIT_OR_ISOLATE_OR_BN_OR_NSM(t) || t == FRIBIDI_TYPE_AN) {
            if (t != FRIBIDI_TYPE_NSM && t != FRIBIDI_TYPE_BN) rtl = true;
        }
        if (!anyStrong && FRIBIDI_IS_STRONG(t)) {
            anyStrong = true;
            strongLeftFirst = !FRIBIDI_IS_RTL(t);
        }
    }
    // All left to right: every level is 0 and FriBiDi (which allocates) is not asked.
    if (!rtl && (!rtlBase || strongLeftFirst)) return 0;
    brackets.resize(n);
    fribidi_get_bracket_types(chars, static_cast<FriBidiStrIndex>(n), types.data(), brackets.data());
    // Levels depend on the characters' types alone, and a counter keeps its types when its
    // digits change ("7,535 m" and "7,536 m" alike): the last answers are kept, so an Arabic
    // counter lays out every frame without FriBiDi allocating.
    struct Answer {
        bool rtlBase = false;
        std::vector<FriBidiCharType> types;
        std::vector<FriBidiBracketType> brackets;
        std::vector<std::int8_t> levels;
        int paragraphLevel = 0;
        // The clock value at the last use; 0 marks a slot that was never filled, which the search
        // must skip.
        std::uint64_t used = 0;
    };
    thread_local std::array<Answer, 16> answers;
    thread_local std::uint64_t clock = 0;
    ++clock;
    for (Answer& a : answers) {
        if (a.used && a.rtlBase == rtlBase && a.types == types && a.brackets == brackets) {
            a.used = clock;
            levels.assign(a.levels.begin(), a.levels.end());
            return a.paragraphLevel;
        }
    }
    out.resize(n);
    // Read and written by the call: it goes in as a weak default and comes back as the direction
    // found. If the call fails, the levels stay all 0 and nothing is kept.
    FriBidiParType base = rtlBase ? FRIBIDI_PAR_WRTL : FRIBIDI_PAR_WLTR;
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), static_cast<FriBidiStrIndex>(n),
                                             &base, out.data()))
        return 0;
    for (std::size_t i = 0; i < n; ++i) levels[i] = static_cast<std::int8_t>(out[i]);
    // The least recently used slot is overwritten. Unfilled slots have `used` 0 and so are taken
    // first.
    Answer& slot = *std::min_element(answers.begin(), answers.end(),
                                     [](const Answer& x, const Answer& y) { return x.used < y.used; });
    slot.rtlBase = rtlBase;
    slot.types.assign(types.begin(), types.end());
    slot.brackets.assign(brackets.begin(), brackets.end());
    slot.levels.assign(levels.begin(), levels.end());
    slot.paragraphLevel = FRIBIDI_DIR_TO_LEVEL(base);
    slot.used = clock;
    return slot.paragraphLevel;
}

// Fills `order` so that order[i] is the logical index of the item drawn i-th from the left. For
// levels 0 1 1 2 2, the pass at level 2 gives 0 1 2 4 3 and the pass at level 1 gives 0 3 4 2 1:
// the right-to-left part is turned round, yet the number inside it still reads 3, 4.
void VisualOrder(std::span<const std::int8_t> levels, std::vector<int>& order) {
    order.resize(levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i) order[i] = static_cast<int>(i);
    if (levels.empty()) return;
    // With no odd level, lowestOdd stays at 127, above any real level, so the loop below does not
    // run and the order stays logical.
    std::int8_t highest = 0, lowestOdd = 127;
    for (const std::int8_t l : levels) {
        highest = std::max(highest, l);
        if (l % 2) lowestOdd = std::min(lowestOdd, l);
    }
    // From the highest level down to the lowest odd one, every run at that level or above is
    // reversed.
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        std::size_t i = 0;
        while (i < levels.size()) {
            if (levels[static_cast<std::size_t>(order[i])] < level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < levels.size() && levels[static_cast<std::size_t>(order[j])] >= level) ++j;
            std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i),
                         order.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }
}

// The tests run in order of strength. Spaces stay at the end of the line they follow, and a break
// after one is allowed whatever comes next. Otherwise one side must be CJK: 日|本 may break, but 本|。
// and 「|日 may not, nor may two Latin letters.
bool CanBreakBetween(char32_t before, char32_t after) {
    if (after == U' ' || after == U'\t') return false;
    if (before == U' ' || before == U'\t') return true;
    if (!IsHanOrKana(before) && !IsHanOrKana(after)) return false;
    return !ClosesLine(after) && !OpensLine(before);
}

// Only the part before "-" or "_" picks the Han form, so "zh-TW" counts as "zh", while HarfBuzz
// gets the full code. Languages other than Korean and Chinese take the Japanese form.
void SetShapingLanguage(std::string_view code) {
    shapingLanguage.store(hb_language_from_string(code.data(), static_cast<int>(code.size())));
    const std::string_view primary = code.substr(0, code.find_first_of("-_"));
    Font::SetHanForm(primary == "ko"   ? HanForm::Korean
                     : primary == "zh" ? HanForm::SimplifiedChinese
                                       : HanForm::Japanese);
    // Raised last, once language and Han form are in place, and even for an unchanged code: that
    // is how labels are laid out again after a font file arrives.
    generation.fetch_add(1);
}

// The family names match the prefixes FaceFor and CjkFace look for. An empty list means the
// language has no font files of its own to fetch.
std::vector<std::string> LanguageFontFiles(std::string_view code) {
    const std::string_view primary = code.substr(0, code.find_first_of("-_"));
    const auto both = [](std::string_view family, std::string_view type) {
        return std::vector<std::string>{std::string(family) + "-Regular." + std::string(type),
                                        std::string(family) + "-Bold." + std::string(type)};
    };
    if (primary == "ar") return both("NotoSansArabic", "ttf");
    if (primary == "hi") return both("NotoSansDevanagari", "ttf");
    if (primary == "ja") return both("NotoSansCJKjp", "otf");
    if (primary == "ko") return both("NotoSansCJKkr", "otf");
    if (primary == "zh") return both("NotoSansCJKsc", "otf");
    return {};
}

#ifdef __EMSCRIPTEN__
namespace {

// The language prepared last, prepared again when its fonts arrive.
std::string lastCode;
// An own copy, since the fonts arrive long after the caller's span may have gone.
std::vector<std::string> lastTexts;
// A request carries its index in this list, so entries are blanked on failure but never erased,
// which would shift the others.
std::vector<std::string> asked;  // font files fetched or being fetched

void FontArrived(unsigned, void*, const char* file) {
    const std::string_view path(file);
    const std::string_view name = path.substr(path.find_last_of('/') + 1);
    if (Font::Reload(name)) {
        // PrepareLanguage may assign to lastTexts, so it is given a separate copy to read from.
        const std::vector<std::string> texts = lastTexts;
        PrepareLanguage(lastCode, texts);
    } else {
        emscripten_log(EM_LOG_WARN, "fonts: %s arrived but could not be read", file);
    }
}

void FontFailed(unsigned, void* arg, int status) {
    const auto index = reinterpret_cast<std::uintptr_t>(arg);
    const std::string name = index < asked.size() ? asked[index] : std::string("a font");
    emscripten_log(EM_LOG_WARN,
                   "fonts: fetching %s failed (HTTP %d); its language keeps the page's small cut",
                   name.c_str(), status);
    // Asked again at the next choice of the language.
    if (index < asked.size()) asked[index].clear();
}

void FetchLanguageFonts(std::string_view code) {
    for (const std::string& name : LanguageFontFiles(code)) {
        if (std::find(asked.begin(), asked.end(), name) != asked.end()) continue;
        // Added before the request starts, so the last index is this file's and a second call does
        // not fetch it again. From an empty list, "ar" gives Regular index 0 and Bold index 1.
        asked.push_back(name);
        const std::string url = "fonts/" + name, file = std::string(LR_FONT_DIR) + "/" + name;
        emscripten_async_wget2(url.c_str(), file.c_str(), "GET", "",
                               reinterpret_cast<void*>(asked.size() - 1), FontArrived, FontFailed, nullptr);
    }
}

}  // namespace
#endif

void PrepareLanguage(std::string_view code, std::span<const std::string> texts) {
#ifdef __EMSCRIPTEN__
    // Comparing the data pointers avoids assigning lastTexts from itself when it is the list
    // passed in.
    if (lastCode != code || texts.data() != lastTexts.data()) {
        lastCode.assign(code);
        lastTexts.assign(texts.begin(), texts.end());
    }
    FetchLanguageFonts(code);
#endif
    // Has to precede the shaping below: FaceFor reads the Han form and ShapeStretch the language.
    SetShapingLanguage(code);
    std::vector<std::vector<int>> glyphs;
    std::vector<char32_t> cps;
    std::vector<std::int8_t> levels;
    std::vector<ShapedGlyph> shaped;
    const auto add = [&](std::string_view text, FontStyle style) {
        cps.clear();
        const std::string owned(text);
        std::size_t pos = 0;
        while (pos < owned.size()) cps.push_back(DecodeUtf8(owned, pos));
        // Both bases are run so that answers for either can be kept in this thread's cache. The
        // second, right to left, leaves the levels that cut the stretches below.
        for (const bool rtlBase : {false, true}) BidiLevels(cps, rtlBase, levels);
        std::size_t i = 0;
        while (i < cps.size()) {
            // A stretch starts without a previous face and runs on while face and level stay the
            // same.
            const int face = FaceFor(cps[i], style, -1);
            std::size_t j = i + 1;
            while (j < cps.size() && FaceFor(cps[j], style, face) == face && levels[j] == levels[i]) ++j;
            shaped.clear();
            // Only glyph indexes are kept from this, so the size given here does not affect the
            // result.
            ShapeStretch(Font::ById(face), cps, static_cast<int>(i), static_cast<int>(j), levels[i] % 2 == 1,
                         32.0f, shaped);
            for (const ShapedGlyph& g : shaped) {
                if (static_cast<std::size_t>(g.face) >= glyphs.size())
                    glyphs.resize(static_cast<std::size_t>(g.face) + 1);
                glyphs[static_cast<std::size_t>(g.face)].push_back(g.glyph);
            }
            i = j;
        }
    };
    // Shaped a word at a time, each word once: letters join and marks sit within a word, so the
    // glyphs are those of the whole texts, and the catalogue's many repeated words are not
    // shaped again (Arabic's shaping is what made this the slowest part of a boot).
    std::unordered_set<std::string> seen;
    for (const FontStyle style : {FontStyle::Regular, FontStyle::Bold}) {
        // Bold text goes through another chain of faces, so every word has to be shaped again for
        // it.
        seen.clear();
        // Digits and signs of counters, whose values change in play and need not occur in the
        // texts.
        add("0123456789,.%+-/:m ", style);
        for (const std::string& t : texts) {
            // Tags are not drawn; their letters would only crowd the atlas.
            const std::string plain = StripRichText(t);
            std::size_t start = 0;
            while (start < plain.size()) {
                std::size_t end = plain.find_first_of(" \n", start);
                if (end == std::string::npos) end = plain.size();
                // Two separators in a row give an empty word, which is skipped; emplace reports
                // false for a word already shaped in this style.
                if (end > start && seen.emplace(plain, start, end - start).second)
                    add(std::string_view(plain).substr(start, end - start), style);
                start = end + 1;
            }
        }
    }
    for (auto& g : glyphs) {
        std::sort(g.begin(), g.end());
        g.erase(std::unique(g.begin(), g.end()), g.end());
    }
    // Spans handed out earlier by PreparedGlyphs are invalid from here on.
    prepared = std::move(glyphs);
}

// Empty for a face id out of range or one no text used. The span points into `prepared`, so it
// must not be kept across a PrepareLanguage.
std::span<const int> PreparedGlyphs(int face) {
    if (face < 0 || static_cast<std::size_t>(face) >= prepared.size()) return {};
    return prepared[static_cast<std::size_t>(face)];
}

std::uint64_t ShapingGeneration() {
    return generation.load();
}

}  // namespace lr::platform
