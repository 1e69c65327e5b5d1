// Known cases of real text: Arabic letters join, a Devanagari conjunct is one cluster, a Latin
// name inside an Arabic sentence reads left to right in its place, Japanese wraps between
// characters. The fonts are the game's own, cut at build time; these tests' texts are among
// the characters the cut keeps (cmake/Fonts.cmake reads this folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/TextShaping.h"

namespace lr::platform {
namespace {

std::u32string Utf32(const std::string& s) {
    std::u32string out;
    std::size_t pos = 0;
    while (pos < s.size()) out.push_back(DecodeUtf8(s, pos));
    return out;
}

std::vector<ShapedGlyph> Shape(const std::string& text, bool rtl) {
    const std::u32string cps = Utf32(text);
    const int face = FaceFor(cps[0], FontStyle::Regular, -1);
    std::vector<ShapedGlyph> out;
    ShapeStretch(Font::ById(face), cps, 0, static_cast<int>(cps.size()), rtl, 40.0f, out);
    return out;
}

TextLayout Lay(const std::string& text, glm::vec2 box, bool rtl = false, bool wrap = true) {
    TextStyle style;
    style.fontSize = 40.0f;
    style.wrap = wrap;
    style.rightToLeft = rtl;
    TextLayout out;
    LayoutRichText(ParseRichText(text), style, box, nullptr, out);
    return out;
}

TEST(TextShaping, TheGameFontsOfEveryScriptAreThere) {
    struct Case {
        char32_t codepoint;
        const char* file;
    } cases[] = {
        {U'W', "DejaVuSans"},         {U'Ж', "DejaVuSans"},     {U'ب', "NotoSansArabic"},
        {U'क', "NotoSansDevanagari"}, {U'ゲ', "NotoSansCJKjp"}, {U'한', "NotoSansCJKkr"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Font& face = Font::ById(FaceFor(c.codepoint, FontStyle::Regular, -1));
        ASSERT_TRUE(face.loaded()) << face.path();
        EXPECT_NE(face.path().find(c.file), std::string::npos) << face.path();
        EXPECT_NE(face.GlyphIndex(c.codepoint), 0);
    }
}

// A launch reads only the faces its texts need: English reads DejaVu alone, a script's faces
// are read when a text of that script is first laid out or its language is prepared. Faces are
// the process's, so this runs in a process of its own that no other test has read fonts in.
TEST(TextShaping, AScriptsFacesAreReadOnlyWhenATextNeedsThem) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto steps = [] {
        const auto read = [](const char* name) {
            int count = 0;
            for (const FontStyle style : {FontStyle::Regular, FontStyle::Bold})
                for (const Font* f : Font::Chain(style))
                    if (f->read() && f->path().find(name) != std::string::npos) ++count;
            return count;
        };
        std::string wrong;
        const auto expect = [&](const char* step, const char* name, int faces) {
            if (read(name) != faces)
                wrong += std::string(step) + ": " + std::to_string(read(name)) + " faces named " + name +
                         " read, not " + std::to_string(faces) + "\n";
        };
        Lay("<b>Play</b> again: 1,234 m", {400.0f, 200.0f});
        PrepareLanguage("en", std::vector<std::string>{"Garage", "<b>Best 12 m</b>"});
        expect("English", "DejaVuSans", 2);
        expect("English", "Noto", 0);
        Lay("بيت", {400.0f, 200.0f}, true);
        expect("an Arabic word", "NotoSansArabic-Regular", 1);
        expect("an Arabic word", "Noto", 1);
        PrepareLanguage("ja", std::vector<std::string>{"<b>ゲーム</b> ゲーム"});
        expect("Japanese prepared", "NotoSansCJKjp", 2);
        expect("Japanese prepared", "NotoSansDevanagari", 0);
        std::fputs(wrong.c_str(), stderr);
        std::exit(wrong.empty() ? 0 : 1);
    };
    EXPECT_EXIT(steps(), ::testing::ExitedWithCode(0), "");
}

TEST(TextShaping, ArabicLettersTakeTheirJoinedFormsInsideAWord) {
    // "بيت": beh, yeh, teh, all joining: initial, medial and final forms.
    const std::vector<ShapedGlyph> word = Shape("بيت", true);
    ASSERT_EQ(word.size(), 3u);
    // Right to left: the first glyph from the left is the last letter.
    EXPECT_EQ(word.front().cluster, 2);
    EXPECT_EQ(word.back().cluster, 0);
    for (const char* letter : {"ب", "ي", "ت"}) {
        SCOPED_TRACE(letter);
        const std::vector<ShapedGlyph> alone = Shape(letter, true);
        ASSERT_EQ(alone.size(), 1u);
        const int index = static_cast<int>(Utf32("بيت").find(Utf32(letter)[0]));
        const auto joined =
            std::find_if(word.begin(), word.end(), [&](const auto& g) { return g.cluster == index; });
        ASSERT_NE(joined, word.end());
        EXPECT_NE(joined->glyph, alone[0].glyph) << "letter " << index << " kept its isolated form";
        EXPECT_NE(joined->glyph, 0);
    }
}

TEST(TextShaping, ADevanagariConjunctIsOneClusterThatNoLineSplits) {
    // क्ष: ka, virama, ssa.
    const std::vector<ShapedGlyph> conjunct = Shape("क्ष", false);
    ASSERT_FALSE(conjunct.empty());
    EXPECT_LT(conjunct.size(), 3u);
    for (const auto& g : conjunct) {
        EXPECT_EQ(g.cluster, 0);
        EXPECT_NE(g.glyph, 0);
    }
    // Too narrow for even one cluster: each line holds whole clusters.
    const TextLayout layout = Lay("क्षक्षक्ष", {5.0f, 1000.0f});
    EXPECT_EQ(layout.lines.size(), 3u);
    EXPECT_FALSE(layout.missingGlyph);
    for (const auto& g : layout.glyphs) EXPECT_EQ(g.line, g.cluster / 3) << "cluster " << g.cluster;
}

TEST(TextShaping, ALatinNameInsideAnArabicSentenceReadsLeftToRightInItsPlace) {
    // "Play Lane Rush now": العب Lane Rush الآن
    const std::string text = "العب Lane Rush الآن";
    const std::u32string cps = Utf32(text);
    for (const bool rtlCanvas : {false, true}) {
        SCOPED_TRACE(rtlCanvas);
        const TextLayout layout = Lay(text, {2000.0f, 200.0f}, rtlCanvas, false);
        ASSERT_EQ(layout.lines.size(), 1u);
        EXPECT_FALSE(layout.missingGlyph);
        const auto xOf = [&](int cluster) {
            for (const auto& g : layout.glyphs)
                if (g.cluster == cluster) return g.origin.x;
            ADD_FAILURE() << "no glyph for " << cluster;
            return 0.0f;
        };
        const int firstArabic = 0, lane = static_cast<int>(cps.find(U'L')),
                  rush = static_cast<int>(cps.find(U'R'));
        const int lastArabic = static_cast<int>(cps.size()) - 1;
        // The sentence starts at the right: its first word is rightmost, its last leftmost, and
        // the name keeps its own order between them.
        EXPECT_GT(xOf(firstArabic), xOf(rush));
        EXPECT_LT(xOf(lane), xOf(rush));
        EXPECT_LT(xOf(lastArabic), xOf(lane));
        // Each glyph stands clear of the next: the visual order places, it does not overlap.
        std::vector<float> xs;
        for (const auto& g : layout.glyphs) xs.push_back(g.origin.x);
        EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()));
    }
}

TEST(TextShaping, VisualOrderReversesEachLevelFromTheHighestDown) {
    struct Case {
        std::vector<std::int8_t> levels;
        std::vector<int> order;
    } cases[] = {
        {{0, 0, 0}, {0, 1, 2}},       {{1, 1, 1}, {2, 1, 0}},
        {{0, 1, 1, 0}, {0, 2, 1, 3}}, {{1, 1, 2, 2, 1}, {4, 2, 3, 1, 0}},
        {{1, 2, 1}, {2, 1, 0}},
    };
    std::vector<int> order;
    for (const auto& c : cases) {
        VisualOrder(c.levels, order);
        EXPECT_EQ(order, c.order);
    }
}

TEST(TextShaping, BidiLevelsFollowTheFirstStrongLetterOrTheCanvas) {
    struct Case {
        const char* text;
        bool rtlBase;
        int paragraph;
    } cases[] = {
        {"Run", false, 0},    {"Run", true, 0}, {"بيت", false, 1},
        {"بيت 42", false, 1}, {"42", true, 1},  {"42", false, 0},
    };
    std::vector<std::int8_t> levels;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SCOPED_TRACE(c.rtlBase);
        const std::u32string cps = Utf32(c.text);
        EXPECT_EQ(BidiLevels(cps, c.rtlBase, levels), c.paragraph);
        ASSERT_EQ(levels.size(), cps.size());
        // Asked again (the kept answer): the same levels.
        std::vector<std::int8_t> again;
        BidiLevels(cps, c.rtlBase, again);
        EXPECT_EQ(again, levels);
    }
    // Digits inside Arabic keep their order: a level above the letters'.
    BidiLevels(Utf32("بيت 42"), false, levels);
    EXPECT_EQ(levels[4], 2);
    EXPECT_EQ(levels[5], 2);
}

TEST(TextShaping, JapaneseWrapsBetweenCharactersButNotBeforeClosingMarks) {
    const std::string text = "走って、コインを集めよう。ゲームを始めましょう。";
    const std::u32string cps = Utf32(text);
    const float one = Lay("走", {0.0f, 0.0f}, false, false).lines[0].width;
    ASSERT_GT(one, 0.0f);
    for (const float chars : {3.5f, 4.2f, 5.0f, 6.6f, 9.0f}) {
        SCOPED_TRACE(chars);
        const float width = one * chars;
        const TextLayout layout = Lay(text, {width, 2000.0f});
        EXPECT_FALSE(layout.missingGlyph);
        EXPECT_GT(layout.lines.size(), 2u) << "no space in the text, yet it must wrap";
        for (const auto& line : layout.lines) EXPECT_LE(line.width, width + 1e-3f);
        int line = -1;
        for (const auto& g : layout.glyphs) {
            if (g.line == line) continue;
            line = g.line;
            EXPECT_TRUE(CanBreakBetween(g.cluster > 0 ? cps[static_cast<std::size_t>(g.cluster) - 1] : U' ',
                                        g.codepoint));
            EXPECT_EQ(std::u32string_view(U"、。ょっ").find(g.codepoint), std::u32string_view::npos)
                << "line " << line << " starts with a closing mark";
        }
    }
}

TEST(TextShaping, LineBreakOpportunities) {
    struct Case {
        char32_t before, after;
        bool breaks;
    } cases[] = {
        {U' ', U'a', true},    {U'a', U'b', false},  {U'a', U' ', false},  {U'走', U'っ', false},
        {U'て', U'、', false}, {U'、', U'コ', true}, {U'コ', U'イ', true}, {U'「', U'走', false},
        {U'한', U'국', false}, {U'1', U'2', false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CanBreakBetween(c.before, c.after), c.breaks)
            << static_cast<int>(c.before) << " " << static_cast<int>(c.after);
}

TEST(TextShaping, AMissingGlyphIsReportedOnlyWhenNoFaceHasTheCharacter) {
    struct Case {
        const char* text;
        bool missing;
    } cases[] = {
        {"Run 7,535 m", false},         {"بيت", false}, {"क्ष", false}, {"ゲーム", false},
        {"Run \xF0\x90\x8D\x88", true},  // a Gothic letter: in no face of the game
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Lay(c.text, {2000.0f, 200.0f}).missingGlyph, c.missing);
    }
}

TEST(TextShaping, RightToLeftCanvasStartsLinesAtTheRight) {
    const TextLayout ltr = Lay("Run", {1000.0f, 100.0f});
    const TextLayout rtl = Lay("Run", {1000.0f, 100.0f}, true);
    ASSERT_EQ(rtl.glyphs.size(), 3u);
    EXPECT_NEAR(ltr.bounds.min.x, 0.0f, 1e-3f);
    EXPECT_NEAR(rtl.bounds.max.x, 1000.0f, 1e-3f);
    // A Latin word keeps its letters' order under a right-to-left canvas.
    EXPECT_LT(rtl.glyphs[0].origin.x, rtl.glyphs[2].origin.x);
}

TEST(TextShaping, PreparingALanguageChoosesItsHanFormAndRecordsItsGlyphs) {
    const std::uint64_t before = ShapingGeneration();
    struct Case {
        const char* code;
        const char* file;
    } cases[] = {{"zh-CN", "NotoSansCJKsc"}, {"ko", "NotoSansCJKkr"}, {"ja", "NotoSansCJKjp"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const std::vector<std::string> texts = {"<b>中文</b> 开始", "بيت"};
        PrepareLanguage(c.code, texts);
        // Han in the language's form; kana stays Japanese whatever the language.
        const Font& han = Font::ById(FaceFor(U'中', FontStyle::Regular, -1));
        EXPECT_NE(han.path().find(c.file), std::string::npos) << han.path();
        EXPECT_NE(Font::ById(FaceFor(U'ゲ', FontStyle::Regular, -1)).path().find("NotoSansCJKjp"),
                  std::string::npos);
        // The glyphs the texts use, per face and both weights, the digits among them.
        const std::span<const int> hanGlyphs = PreparedGlyphs(han.id());
        EXPECT_TRUE(std::binary_search(hanGlyphs.begin(), hanGlyphs.end(), han.GlyphIndex(U'中')));
        const Font& bold = Font::ById(FaceFor(U'中', FontStyle::Bold, -1));
        EXPECT_FALSE(PreparedGlyphs(bold.id()).empty());
        const Font& latin = Font::Get(FontStyle::Regular);
        const std::span<const int> digits = PreparedGlyphs(latin.id());
        EXPECT_TRUE(std::binary_search(digits.begin(), digits.end(), latin.GlyphIndex(U'7')));
        const int arabic = FaceFor(U'ب', FontStyle::Regular, -1);
        EXPECT_GE(PreparedGlyphs(arabic).size(), 3u);
    }
    // Every change tells the layouts and the atlas to start over.
    EXPECT_EQ(ShapingGeneration(), before + 3);
    PrepareLanguage("en", {});
}

TEST(TextShaping, ALanguagesOwnFontsCanBeReadAgainWhenTheyArrive) {
    struct Case {
        const char* code;
        std::vector<std::string> files;
    } cases[] = {
        {"ja", {"NotoSansCJKjp-Regular.otf", "NotoSansCJKjp-Bold.otf"}},
        {"ko", {"NotoSansCJKkr-Regular.otf", "NotoSansCJKkr-Bold.otf"}},
        {"zh-CN", {"NotoSansCJKsc-Regular.otf", "NotoSansCJKsc-Bold.otf"}},
        {"ar", {}},
        {"pt_BR", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(LanguageFontFiles(c.code), c.files) << c.code;
    // Read again, a face answers as before; a name no face has reloads nothing.
    const Font& jp = Font::ById(FaceFor(U'ゲ', FontStyle::Regular, -1));
    const int glyph = jp.GlyphIndex(U'ゲ');
    EXPECT_TRUE(Font::Reload("NotoSansCJKjp-Regular.otf"));
    EXPECT_TRUE(jp.loaded());
    EXPECT_EQ(jp.GlyphIndex(U'ゲ'), glyph);
    EXPECT_FALSE(Font::Reload("jp-Regular.otf"));
    EXPECT_FALSE(Font::Reload("Missing.otf"));
}

}  // namespace
}  // namespace lr::platform
