/*
 * These tests follow text from markup to screen: ParseRichText splits a string into runs,
 * LayoutRichText places the runs as glyphs, sprites, strikes and link boxes, and TextLabel adds
 * fading, shrinking to fit and finding a link under a screen point. The parser tests need no
 * world, the layout tests pass a box size directly, and the label tests build a small world with a
 * Canvas through LinkLabel. Layout coordinates start at the bottom left of the box with y growing
 * upwards. Sizes are compared with the metrics of the loaded font or with the box, so few glyph
 * positions are written down as numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextLabel.h"
#include "support/TestWorld.h"

namespace lr::platform {
namespace {

// The tolerance is smaller than one step of an 8-bit channel (1/255 is about 0.0039), so a hex
// value that is off by one still fails.
void ExpectColor(const Color& actual, const Color& expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-3f);
    EXPECT_NEAR(actual.g, expected.g, 1e-3f);
    EXPECT_NEAR(actual.b, expected.b, 1e-3f);
    EXPECT_NEAR(actual.a, expected.a, 1e-3f);
}

// Short hex forms double each digit: in #f008 the last digit 8 becomes 0x88, which is 136, so
// alpha is 136/255. The long form #FF000080 gives its alpha directly as 0x80, which is 128.
TEST(RichText, ColourTagsInEveryHexFormGiveTheirColour) {
    struct Case {
        const char* markup;
        Color expected;
    } cases[] = {
        {"<color=#00C851>+5</color>", Rgb(0x00C851)},
        {"<color=#0f0>+5</color>", Color(0, 1, 0, 1)},
        {"<color=#FF000080>+5</color>", Color(1, 0, 0, 128.0f / 255.0f)},
        {"<color=\"#123456\">+5</color>", Rgb(0x123456)},
        {"<color=#f008>+5</color>", Color(1, 0, 0, 136.0f / 255.0f)},
        {"<color=yellow>+5</color>", Color(1, 1, 0, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        const ParsedRichText p = ParseRichText(c.markup);
        // Exactly one run also means that the tags leave no empty runs before or after the text.
        // It is an ASSERT because runs[0] is read next.
        ASSERT_EQ(p.runs.size(), 1u);
        EXPECT_EQ(p.runs[0].text, "+5");
        EXPECT_TRUE(p.runs[0].hasColor);
        ExpectColor(p.runs[0].color, c.expected);
    }
}

// Colours nest like a stack: closing the blue tag gives "d" the red back, and closing the red one
// leaves "e" with no colour of its own, just as "a" before the first tag.
TEST(RichText, NestedColoursReturnToTheOuterColourWhenClosed) {
    const ParsedRichText p = ParseRichText("a<color=#f00>b<color=#00f>c</color>d</color>e");
    ASSERT_EQ(p.runs.size(), 5u);
    const char* texts[] = {"a", "b", "c", "d", "e"};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(p.runs[i].text, texts[i]);
    EXPECT_FALSE(p.runs[0].hasColor);
    ExpectColor(p.runs[1].color, Color(1, 0, 0, 1));
    ExpectColor(p.runs[2].color, Color(0, 0, 1, 1));
    ExpectColor(p.runs[3].color, Color(1, 0, 0, 1));
    EXPECT_FALSE(p.runs[4].hasColor);
}

// The space between the two tags becomes a run of its own, as it shares neither the strike before
// it nor the colour after it. That is why three runs are expected and not two.
TEST(RichText, StrikeThroughCoversOnlyTheMarkedText) {
    const ParsedRichText p = ParseRichText("<s>+1 km</s> <color=#00C851>+2 km</color>");
    ASSERT_EQ(p.runs.size(), 3u);
    EXPECT_EQ(p.runs[0].text, "+1 km");
    EXPECT_TRUE(p.runs[0].strike);
    EXPECT_EQ(p.runs[1].text, " ");
    EXPECT_FALSE(p.runs[1].strike);
    EXPECT_EQ(p.runs[2].text, "+2 km");
    EXPECT_FALSE(p.runs[2].strike);
}

TEST(RichText, InlineSpritesInQuotedAndBareForms) {
    struct Case {
        const char* markup;
        const char* sprite;
        // Index of the run that holds the sprite. Text in front of a tag takes run 0, so
        // "1,200<sprite name=Sapphire>" has its sprite in run 1.
        int spriteRun;
    } cases[] = {
        {"<sprite name=\"Coin\">1,200", "Coin", 0},
        {"1,200<sprite name=Sapphire>", "Sapphire", 1},
        {"for 30 <sprite name=Coin>?", "Coin", 1},
        {"<sprite=\"Coin\">", "Coin", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        const ParsedRichText p = ParseRichText(c.markup);
        int sprites = 0;
        // A run counts as a sprite when its sprite name is not empty; the count catches a tag that
        // yields two sprite runs or none.
        for (const auto& r : p.runs) sprites += r.sprite.empty() ? 0 : 1;
        EXPECT_EQ(sprites, 1);
        ASSERT_LT(static_cast<std::size_t>(c.spriteRun), p.runs.size());
        EXPECT_EQ(p.runs[static_cast<std::size_t>(c.spriteRun)].sprite, c.sprite);
        EXPECT_TRUE(p.runs[static_cast<std::size_t>(c.spriteRun)].text.empty());
    }
}

// Link ids are kept in one list, and a run refers to its link by index into that list.
TEST(RichText, LinksRecordTheirIdsInOrderAndMarkTheirText) {
    const ParsedRichText p = ParseRichText(
        "Read the <link=\"https://example.com/privacy\">policy</link> and <link=terms>terms</link>.");
    ASSERT_EQ(p.links.size(), 2u);
    EXPECT_EQ(p.links[0], "https://example.com/privacy");
    EXPECT_EQ(p.links[1], "terms");
    // Text is gathered per link index, so the check holds even if a link's text is split over
    // several runs. Runs outside a link have a negative index and are skipped.
    std::string linked[2];
    for (const auto& r : p.runs)
        if (r.link >= 0) linked[r.link] += r.text;
    EXPECT_EQ(linked[0], "policy");
    EXPECT_EQ(linked[1], "terms");
    EXPECT_EQ(StripRichText("Read the <link=\"https://example.com/privacy\">policy</link>."),
              "Read the policy.");
}

// A tag that can't be read stays in the text as typed, while a known closing tag with nothing to
// close disappears: "</color>a</s></link>" shows "a". In "<<s>x</s>>" the first "<" is plain text
// and must not swallow the real tag behind it, so the result is "<x>".
TEST(RichText, UnknownAndMalformedTagsStayLiteral) {
    struct Case {
        const char* markup;
        const char* shown;
    } cases[] = {
        {"<foo>bar", "<foo>bar"},
        {"<color=#12>y", "<color=#12>y"},
        {"<color=#GGGGGG>y", "<color=#GGGGGG>y"},
        {"<color=>y", "<color=>y"},
        {"a < b", "a < b"},
        {"x<", "x<"},
        {"<sprite name=>", "<sprite name=>"},
        {"<sprite name=\"Coin\"", "<sprite name=\"Coin\""},
        {"<link=\"open>x", "<link=\"open>x"},
        {"1 < 2 <s>3</s>", "1 < 2 3"},
        {"<<s>x</s>>", "<x>"},
        {"</color>a</s></link>", "a"},
        {"+{1} <color=#00C851>- Max reached</color>", "+{1} - Max reached"},
    };
    for (const auto& c : cases) EXPECT_EQ(StripRichText(c.markup), c.shown) << c.markup;
}

// Joins fragments at random to reach tag combinations nobody would write by hand, among them
// half-open tags and a lone UTF-8 lead byte ("\xE2"). The seed is fixed, so a failing string comes
// back on the next run. What is checked are rules that hold for whatever text comes out, not exact
// results.
TEST(RichText, ArbitraryFragmentsNeverBreakParsingOrLayout) {
    const char* fragments[] = {"<",
                               ">",
                               "<color=#0f0>",
                               "</color>",
                               "<s>",
                               "</s>",
                               "<link=\"a\">",
                               "</link>",
                               "<sprite name=Coin>",
                               "\n",
                               " ",
                               "word",
                               "\xC3\xA9",
                               "\xE2",
                               "<color=",
                               "\"",
                               "=",
                               "/"};
    const std::size_t n = sizeof(fragments) / sizeof(fragments[0]);
    std::uint32_t state = 12345;
    // Both results are reused from round to round, so anything that a parse or layout fails to
    // clear from the round before can show up in the checks below.
    ParsedRichText parsed;
    TextLayout layout;
    for (int round = 0; round < 400; ++round) {
        std::string text;
        // Lengths cycle from 1 to 12 fragments: round 0 takes 1, round 11 takes 12 and round 12
        // starts again at 1.
        const int pieces = 1 + round % 12;
        for (int k = 0; k < pieces; ++k) {
            // A linear congruential generator; unsigned overflow wraps by definition, so the
            // sequence is the same on each platform. The low bits of such a generator repeat
            // quickly, hence the shift before the modulo.
            state = state * 1664525u + 1013904223u;
            text += fragments[(state >> 8) % n];
        }
        ParseRichText(text, parsed);
        std::size_t shown = 0;
        for (const auto& r : parsed.runs) {
            EXPECT_TRUE(r.sprite.empty() || r.text.empty()) << text;
            // The size is cast to int because a run outside links may carry a negative index,
            // which an unsigned comparison would turn into a huge number.
            EXPECT_LT(r.link, static_cast<int>(parsed.links.size())) << text;
            shown += r.text.size();
        }
        // Parsing may drop bytes that belong to tags but must not add any, so the shown text can't
        // be longer than the input.
        EXPECT_LE(shown, text.size());
        // The sprite set is null although some strings contain sprite tags: layout has to cope
        // with sprites it knows nothing about.
        LayoutRichText(parsed, TextStyle{}, {120.0f, 300.0f}, nullptr, layout);
        for (const auto& g : layout.glyphs) EXPECT_LT(g.line, static_cast<int>(layout.lines.size()));
    }
}

TEST(Font, HeadlessLayoutUsesTheRealFontMetrics) {
    const Font& font = Font::Get(FontStyle::Regular);
    ASSERT_TRUE(font.loaded()) << font.path();
    ASSERT_TRUE(Font::Get(FontStyle::Bold).loaded());
    const float wide = font.Advance(font.GlyphIndex(U'W'), 100.0f);
    const float narrow = font.Advance(font.GlyphIndex(U'i'), 100.0f);
    EXPECT_GT(wide, 2.0f * narrow);
    EXPECT_GT(font.Ascent(100.0f), 0.0f);
    EXPECT_LT(font.Descent(100.0f), 0.0f);
    EXPECT_GT(Font::Get(FontStyle::Bold).Advance(Font::Get(FontStyle::Bold).GlyphIndex(U'a'), 100.0f),
              font.Advance(font.GlyphIndex(U'a'), 100.0f));
}

// The same parsed text is laid out twice in a box 300 units wide with nothing but wrap changed, so
// the difference in line count comes from wrapping alone.
TEST(TextLayout, WrapsAtWordsInsideTheWidthAndBreaksLinesAtNewlines) {
    const ParsedRichText p = ParseRichText("the quick brown fox jumps over the lazy dog");
    TextStyle style;
    style.fontSize = 40.0f;
    TextLayout wrapped, single;
    LayoutRichText(p, style, {300.0f, 500.0f}, nullptr, wrapped);
    style.wrap = false;
    LayoutRichText(p, style, {300.0f, 500.0f}, nullptr, single);

    EXPECT_EQ(single.lines.size(), 1u);
    EXPECT_GT(single.lines[0].width, 300.0f);
    ASSERT_GT(wrapped.lines.size(), 2u);
    for (const auto& line : wrapped.lines) EXPECT_LE(line.width, 300.0f + 1e-3f);
    // Words stay whole: the lines joined by the spaces that broke them give the text back.
    std::vector<std::string> lines(wrapped.lines.size());
    // The cast to char is fine here because the sentence is plain ASCII. The space at which a line
    // breaks has no glyph, so the join below puts one back between lines.
    for (const auto& g : wrapped.glyphs)
        lines[static_cast<std::size_t>(g.line)] += static_cast<char>(g.codepoint);
    std::string joined;
    for (const auto& l : lines) joined += (joined.empty() ? "" : " ") + l;
    EXPECT_EQ(joined, "the quick brown fox jumps over the lazy dog");

    TextLayout broken;
    LayoutRichText(ParseRichText("one\ntwo"), TextStyle{}, {1000.0f, 500.0f}, nullptr, broken);
    ASSERT_EQ(broken.lines.size(), 2u);
    const Font& font = Font::Get(FontStyle::Regular);
    // 36 is the font size that a default TextStyle is expected to have; changing that default
    // breaks this line. The first line lies higher, so its baseline is the larger one.
    EXPECT_NEAR(broken.lines[0].baseline - broken.lines[1].baseline, font.LineHeight(36.0f), 1e-3f);
    // Three glyphs for each word; the newline itself gives none.
    EXPECT_EQ(broken.glyphs.size(), 6u);
}

// Horizontal and vertical placement are checked separately, so three layouts cover three values on
// both axes instead of nine combinations. With y growing upwards, Top means that the bounds end at
// 400 and Bottom that they start at 0.
TEST(TextLayout, AlignmentPlacesLinesInTheBox) {
    struct Case {
        HorizontalAlign h;
        VerticalAlign v;
    } cases[] = {{HorizontalAlign::Left, VerticalAlign::Top},
                 {HorizontalAlign::Center, VerticalAlign::Middle},
                 {HorizontalAlign::Right, VerticalAlign::Bottom}};
    const glm::vec2 box{600.0f, 400.0f};
    for (const auto& c : cases) {
        TextStyle style;
        style.horizontalAlign = c.h;
        style.verticalAlign = c.v;
        TextLayout out;
        LayoutRichText(ParseRichText("Hello"), style, box, nullptr, out);
        const UiRect b = out.bounds;
        switch (c.h) {
            case HorizontalAlign::Left:
                EXPECT_NEAR(b.min.x, 0.0f, 1e-3f);
                break;
            case HorizontalAlign::Center:
                EXPECT_NEAR(b.center().x, box.x / 2, 1e-3f);
                break;
            case HorizontalAlign::Right:
                EXPECT_NEAR(b.max.x, box.x, 1e-3f);
                break;
        }
        switch (c.v) {
            case VerticalAlign::Top:
                EXPECT_NEAR(b.max.y, box.y, 1e-3f);
                break;
            case VerticalAlign::Middle:
                EXPECT_NEAR(b.center().y, box.y / 2, 1e-3f);
                break;
            case VerticalAlign::Bottom:
                EXPECT_NEAR(b.min.y, 0.0f, 1e-3f);
                break;
        }
    }
}

TEST(TextLayout, SpritesAreALineHighAndStrikesCoverTheStruckGlyphs) {
    // The number is the sprite's width over its height: at one line high, Coin comes out square
    // and Banner twice as wide as it is high.
    const SpriteSet sprites{{"Coin", 1.0f}, {"Banner", 2.0f}};
    TextStyle style;
    style.fontSize = 50.0f;
    TextLayout out;
    LayoutRichText(ParseRichText("<s>ab</s> c<sprite name=Coin><sprite name=\"Banner\">"), style,
                   {1000.0f, 200.0f}, &sprites, out);
    const Font& font = Font::Get(FontStyle::Regular);
    const float lineInk = font.Ascent(50.0f) - font.Descent(50.0f);
    ASSERT_EQ(out.sprites.size(), 2u);
    EXPECT_EQ(out.sprites[0].name, "Coin");
    EXPECT_NEAR(out.sprites[0].box.height(), lineInk, 1e-3f);
    EXPECT_NEAR(out.sprites[0].box.width(), lineInk, 1e-3f);
    EXPECT_NEAR(out.sprites[1].box.width(), 2.0f * lineInk, 1e-3f);
    EXPECT_NEAR(out.sprites[1].box.min.x, out.sprites[0].box.max.x, 1e-3f);
    // The sprite follows the "c" on the line.
    EXPECT_GE(out.sprites[0].box.min.x, out.glyphs[3].origin.x);

    // The two struck letters share one strike, not one each.
    ASSERT_EQ(out.strikes.size(), 1u);
    const TextStrike& s = out.strikes[0];
    EXPECT_NEAR(s.from.x, out.glyphs[0].origin.x, 1e-3f);
    EXPECT_LT(s.to.x, out.glyphs[2].origin.x + 1e-3f);  // stops before the space
    EXPECT_GT(s.to.x, out.glyphs[1].origin.x);
    // The strike has to run through the letters: above the baseline and below the top of the line.
    // A line's top is measured from its baseline, hence the sum below.
    EXPECT_GT(s.from.y, out.lines[0].baseline);
    EXPECT_LT(s.from.y, out.lines[0].baseline + out.lines[0].top);
}

// A label on a canvas for the link tests.
struct LinkLabel {
    test::TestWorld world;
    // Owned by the world above, so the pointer is good for as long as this struct lives.
    TextLabel* label = nullptr;

    LinkLabel(int screenW, int screenH, std::string text) {
        world->input.screenWidth = screenW;
        world->input.screenHeight = screenH;
        SceneObject& root = world->CreateObject("Canvas");
        root.Add<Canvas>();
        SceneObject& o = world->CreateObject("Policy", &root);
        auto& rect = o.Add<LayoutRect>();
        // Both anchors are the same point, at the left edge halfway up, so the offsets alone set
        // the size: 700 - 100 = 600 wide and 200 + 200 = 400 high.
        rect.anchorMin = {0.0f, 0.5f};
        rect.anchorMax = {0.0f, 0.5f};
        rect.offsetMin = {100.0f, -200.0f};
        rect.offsetMax = {700.0f, 200.0f};  // 600 x 400 units at x 100, y 760 of the canvas
        label = &o.Add<TextLabel>(std::move(text));
        label->fontSize = 40.0f;
    }

    // Gives the centre of a box from the label's layout as a screen point, which is what
    // FindIntersectingLink takes.
    glm::vec2 ScreenCentre(const UiRect& localBox) const { return label->LocalToScreen(localBox.center()); }
};

// Runs on two screens of the same shape, the second with half the pixels each way, so a hit test
// that confuses canvas units with pixels can't pass on both by luck.
TEST(TextLabel, LinkHitTestFindsTheLinkUnderAScreenPointAndNothingBesideIt) {
    for (const glm::ivec2 screen : {glm::ivec2(1080, 1920), glm::ivec2(540, 960)}) {
        SCOPED_TRACE(screen.x);
        LinkLabel t(
            screen.x, screen.y,
            "Our <link=\"https://example.com/privacy\">privacy policy</link> explains what we keep. Ask "
            "<link=mailto>us</link>.");
        const TextLayout& layout = t.label->Layout();
        ASSERT_EQ(layout.links.size(), 2u);
        std::vector<bool> found(2, false);
        // A link that wraps has more than one box, so each hit is compared with the box's own
        // link, and found makes sure that both links had at least one box.
        for (const auto& box : layout.linkBoxes) {
            const int index = t.label->FindIntersectingLink(t.ScreenCentre(box.box));
            EXPECT_EQ(index, box.link);
            found[static_cast<std::size_t>(box.link)] = true;
        }
        EXPECT_TRUE(found[0] && found[1]);
        EXPECT_EQ(t.label->LinkId(0), "https://example.com/privacy");
        EXPECT_EQ(t.label->LinkId(1), "mailto");
        // An index outside the list gives an empty string.
        EXPECT_EQ(t.label->LinkId(5), "");

        // Beside every link: the first word, far right of the first line, below the text.
        const TextGlyph& first = layout.glyphs.front();
        EXPECT_EQ(t.label->FindIntersectingLink(t.ScreenCentre(first.box)), -1);
        // The point is 5 units inside the right edge of the 600-unit box, so this check needs a
        // first line that ends before x 595. Rewording the text can change that.
        const TextLine& line = layout.lines.front();
        EXPECT_EQ(t.label->FindIntersectingLink(t.label->LocalToScreen({595.0f, line.baseline + 5.0f})), -1);
        EXPECT_EQ(t.label->FindIntersectingLink(t.label->LocalToScreen({300.0f, 2.0f})), -1);
        // The screen's corner lies outside the label's box altogether, which starts at x 100.
        EXPECT_EQ(t.label->FindIntersectingLink({0.0f, 0.0f}), -1);
    }
}

TEST(TextLabel, ALinkBrokenAcrossLinesIsFoundOnEachLine) {
    LinkLabel t(1080, 1920,
                "Please read <link=\"terms\">all of the terms of service of this game</link> now");
    const TextLayout& layout = t.label->Layout();
    ASSERT_GE(layout.linkBoxes.size(), 2u);
    // Different heights show that the two boxes lie on different lines.
    EXPECT_NE(layout.linkBoxes[0].box.min.y, layout.linkBoxes[1].box.min.y);
    for (const auto& box : layout.linkBoxes)
        EXPECT_EQ(t.label->FindIntersectingLink(t.ScreenCentre(box.box)), 0);
}

// A tag's colour replaces the label's red, green and blue but still fades with it: the opaque
// green comes out with the label's alpha of 0.5. Of the five glyphs in "+2 km", glyph 0 is tagged
// and glyph 4, the "m", has the plain label colour.
TEST(TextLabel, LabelAlphaFadesTaggedColoursAndRelayoutFollowsTheText) {
    LinkLabel t(1080, 1920, "<color=#00C851>+2</color> km");
    t.label->color = Color(1, 1, 1, 0.5f);
    const TextLayout& layout = t.label->Layout();
    ASSERT_EQ(layout.glyphs.size(), 5u);
    const TextGlyph& tagged = layout.glyphs[0];
    ExpectColor(t.label->Resolve(tagged.labelColor, tagged.color),
                Color(Rgb(0x00C851).r, Rgb(0x00C851).g, Rgb(0x00C851).b, 0.5f));
    ExpectColor(t.label->Resolve(layout.glyphs[4].labelColor, layout.glyphs[4].color), Color(1, 1, 1, 0.5f));

    // Nothing read from the old layout is used after this, as the next Layout() may rebuild it.
    t.label->SetText("a\nb\nc");
    EXPECT_EQ(t.label->Layout().lines.size(), 3u);
}

TEST(TextLabel, ShrinkToFitTakesTheLargestSizeThatFitsAndNoLessThanItsFloor) {
    // The box is 600 x 400 units; a 40-unit em.
    const struct {
        const char* text;
        float minFontSize;
        bool shrinks, fits;
    } cases[] = {
        {"Fits as it is", 24.0f, false, true},
        {"A caption far too long for its box at this size, which wraps onto many lines and "
         "needs a smaller size to stay inside the rectangle it was given",
         20.0f, true, true},
        {"A caption far too long for its box at this size, which wraps onto many lines and "
         "needs a smaller size to stay inside the rectangle it was given",
         38.0f, true, false},  // the floor comes first: laid out at 38, still spilling
        {"A caption far too long for its box at this size, which wraps onto many lines and "
         "needs a smaller size to stay inside the rectangle it was given",
         0.0f, false, false},  // off: the size stays whatever the text
    };
    // The size falls in steps of 0.94 from the 40 set by LinkLabel. With a floor of 38, the first
    // step would give 37.6, so the size stops at 38 and the text still spills.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        LinkLabel t(1080, 1920, "");
        // The text is doubled, which the short row still survives at full size while the captions
        // need many more lines.
        t.label->SetText(std::string(c.text) + " " + std::string(c.text));
        t.label->minFontSize = c.minFontSize;
        const TextLayout& layout = t.label->Layout();
        const glm::vec2 size = t.label->LocalSize();
        // Both edges are tested, as text that is too tall can spill at the top, the bottom or
        // both, depending on its alignment. Half a unit is allowed for rounding.
        const bool fits = layout.bounds.max.y <= size.y + 0.5f && layout.bounds.min.y >= -0.5f;
        EXPECT_EQ(fits, c.fits) << layout.bounds.height();
        EXPECT_EQ(layout.fontSize < 40.0f, c.shrinks) << layout.fontSize;
        EXPECT_GE(layout.fontSize, c.minFontSize);
        if (c.shrinks && c.fits) {
            // One step larger would not have fitted.
            TextLayout bigger;
            TextStyle style;
            // Dividing by 0.94 undoes the last step: a text laid out at 37.6 is tried again at 40.
            style.fontSize = layout.fontSize / 0.94f;
            LayoutRichText(ParseRichText(t.label->text()), style, size, nullptr, bigger);
            EXPECT_GT(bigger.bounds.height(), size.y);
        }
    }
}

}  // namespace
}  // namespace lr::platform
