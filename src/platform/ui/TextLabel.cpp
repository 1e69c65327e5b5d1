#include "platform/ui/TextLabel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextShaping.h"
#include "platform/ui/UiSystem.h"

namespace lr::platform {

namespace {

// A widget scaled to nothing (a pop animation's first frame) keeps finite own units.
glm::vec2 SafeScale(glm::vec2 s) {
    // Values within 1e-6 of zero are pushed out to 1e-6 with their sign kept, so dividing by the
    // result stays finite.
    const auto fix = [](float v) { return std::fabs(v) < 1e-6f ? (v < 0 ? -1e-6f : 1e-6f) : v; };
    return {fix(s.x), fix(s.y)};
}

// Where a strike-through crosses the glyphs and how thick it is, in ems (about half the
// x-height of DejaVu Sans).
constexpr float kStrikeHeight = 0.27f;
constexpr float kStrikeThickness = 0.065f;

constexpr char32_t kSpriteMark = 0xFFFC;  // an inline sprite's place in the text

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}

// A stretch of one paragraph shaped in one face and direction, or one sprite.
struct Stretch {
    int begin = 0, end = 0;            // code points [begin, end) of the whole text
    int glyphBegin = 0, glyphEnd = 0;  // in the shaped glyphs
    std::int8_t level = 0;
};

struct LineSpan {
    int begin = 0, end = 0;  // code points [begin, end), trailing spaces excluded
    int paragraph = 0;
    float width = 0.0f;
};

// A stretch cut to one line: the pieces of a line are put in visual order.
struct Piece {
    int stretch = 0;
    int begin = 0, end = 0;
};

// Every buffer layout works in, kept per thread between calls: a counter that changes every
// frame (the distance) lays its text out every frame, and that must not allocate once warm.
struct Scratch {
    std::vector<char32_t> text;
    std::vector<const RichTextRun*> runs;  // per code point
    std::vector<std::int8_t> levels;       // per code point
    std::vector<std::int8_t> paragraphLevels;
    std::vector<float> advance;  // per code point: its cluster's advance at the cluster's start
    std::vector<char> clusterStart;
    std::vector<ShapedGlyph> glyphs;
    std::vector<Stretch> stretches;
    std::vector<int> paragraphStretch;  // first stretch of each paragraph, and one past the last
    std::vector<LineSpan> lines;
    std::vector<Piece> pieces;
    std::vector<std::int8_t> pieceLevels;
    std::vector<int> order;
};

void Flatten(const ParsedRichText& text, Scratch& s) {
    for (const auto& run : text.runs) {
        if (!run.sprite.empty()) {
            s.text.push_back(kSpriteMark);
            s.runs.push_back(&run);
            continue;
        }
        std::size_t pos = 0;
        while (pos < run.text.size()) {
            char32_t cp = DecodeUtf8(run.text, pos);
            if (cp == U'\r') continue;
            if (cp == U'\t') cp = U' ';
            s.text.push_back(cp);
            s.runs.push_back(&run);
        }
    }
}

// Levels, stretches and shaped glyphs of the paragraph text[p0, p1).
void ShapeParagraph(int p0, int p1, const TextStyle& style, const SpriteSet* sprites, Scratch& s) {
    const std::span<const char32_t> para(s.text.data() + p0, static_cast<std::size_t>(p1 - p0));
    BidiLevels(para, style.rightToLeft, s.paragraphLevels);
    std::copy(s.paragraphLevels.begin(), s.paragraphLevels.end(), s.levels.begin() + p0);
    int i = p0;
    while (i < p1) {
        const RichTextRun& run = *s.runs[static_cast<std::size_t>(i)];
        const std::int8_t level = s.levels[static_cast<std::size_t>(i)];
        Stretch st;
        st.begin = i;
        st.level = level;
        st.glyphBegin = static_cast<int>(s.glyphs.size());
        if (s.text[static_cast<std::size_t>(i)] == kSpriteMark && !run.sprite.empty()) {
            // A sprite is a line's ink high and as wide as its picture's aspect asks.
            const Font& regular = Font::Get(FontStyle::Regular);
            const float inkHeight = regular.Ascent(style.fontSize) - regular.Descent(style.fontSize);
            const SpriteRecord* rec = sprites ? sprites->Find(run.sprite) : nullptr;
            s.glyphs.push_back({-1, 0, i, inkHeight * (rec ? rec->aspect : 1.0f), glm::vec2(0.0f)});
            st.end = i + 1;
        } else {
            // One face, one style and one level per stretch; colours and links may change
            // inside it, so letters join across a colour tag.
            const FontStyle fs = (run.bold || style.bold) ? FontStyle::Bold : FontStyle::Regular;
            const int face = FaceFor(s.text[static_cast<std::size_t>(i)], fs, -1);
            int j = i + 1;
            int previous = face;
            while (j < p1) {
                const char32_t c = s.text[static_cast<std::size_t>(j)];
                const RichTextRun& r = *s.runs[static_cast<std::size_t>(j)];
                if (c == kSpriteMark && !r.sprite.empty()) break;
                if (((r.bold || style.bold) ? FontStyle::Bold : FontStyle::Regular) != fs) break;
                if (s.levels[static_cast<std::size_t>(j)] != level) break;
                const int f = FaceFor(c, fs, previous);
                if (f != face) break;
                previous = f;
                ++j;
            }
            st.end = j;
            const std::size_t first = s.glyphs.size();
            ShapeStretch(Font::ById(face), para, i - p0, j - p0, level % 2 == 1, style.fontSize, s.glyphs);
            for (std::size_t g = first; g < s.glyphs.size(); ++g) s.glyphs[g].cluster += p0;
        }
        st.glyphEnd = static_cast<int>(s.glyphs.size());
        for (int g = st.glyphBegin; g < st.glyphEnd; ++g) {
            const ShapedGlyph& sg = s.glyphs[static_cast<std::size_t>(g)];
            s.advance[static_cast<std::size_t>(sg.cluster)] += sg.advance;
            s.clusterStart[static_cast<std::size_t>(sg.cluster)] = 1;
        }
        s.stretches.push_back(st);
        i = st.end;
    }
}

// Greedy breaking of one paragraph: a line ends at its last break opportunity that fits (after
// a space, or between Chinese and Japanese characters), or before the cluster that overflows
// when nothing fits; a cluster is never split. True when that last happened: a word was cut.
bool BreakParagraph(int p0, int p1, int paragraph, float maxWidth, Scratch& s) {
    bool wordBroken = false;
    const auto sum = [&](int a, int b) {
        float w = 0.0f;
        for (int k = a; k < b; ++k) w += s.advance[static_cast<std::size_t>(k)];
        return w;
    };
    int a = p0;
    while (true) {
        float pen = 0.0f;
        int lastBreak = -1;
        int i = a;
        for (; i < p1; ++i) {
            const char32_t c = s.text[static_cast<std::size_t>(i)];
            const bool start = s.clusterStart[static_cast<std::size_t>(i)] != 0;
            if (i > a && start && CanBreakBetween(s.text[static_cast<std::size_t>(i - 1)], c)) lastBreak = i;
            const float right = pen + s.advance[static_cast<std::size_t>(i)];
            if (right > maxWidth + 1e-3f && !IsSpace(c) && i > a && start) {
                if (lastBreak > a)
                    i = lastBreak;
                else
                    wordBroken = true;
                break;
            }
            pen = right;
        }
        int e = i;
        while (e > a && IsSpace(s.text[static_cast<std::size_t>(e - 1)])) --e;
        s.lines.push_back({a, e, paragraph, sum(a, e)});
        if (i >= p1) break;
        a = i;
        // Spaces at a wrap point vanish with the break.
        while (a < p1 && IsSpace(s.text[static_cast<std::size_t>(a)])) ++a;
        if (a >= p1) break;
    }
    return wordBroken;
}

UiRect Union(const UiRect& a, const UiRect& b, bool& any) {
    if (!any) {
        any = true;
        return b;
    }
    return {glm::min(a.min, b.min), glm::max(a.max, b.max)};
}

}  // namespace

void LayoutRichText(const ParsedRichText& text, const TextStyle& style, glm::vec2 size,
                    const SpriteSet* sprites, TextLayout& out) {
    out.fontSize = style.fontSize;
    out.glyphs.clear();
    out.sprites.clear();
    out.strikes.clear();
    out.lines.clear();
    out.linkBoxes.clear();
    out.links = text.links;
    out.bounds = {};
    out.ink = {};
    out.missingGlyph = false;
    out.wordBroken = false;

    thread_local Scratch s;
    s.text.clear();
    s.runs.clear();
    s.glyphs.clear();
    s.stretches.clear();
    s.paragraphStretch.clear();
    s.lines.clear();
    Flatten(text, s);
    const int n = static_cast<int>(s.text.size());
    s.levels.assign(static_cast<std::size_t>(n), 0);
    s.advance.assign(static_cast<std::size_t>(n), 0.0f);
    s.clusterStart.assign(static_cast<std::size_t>(n), 0);

    const bool wraps = style.wrap && size.x > 0.0f;
    const float maxWidth = wraps ? size.x : std::numeric_limits<float>::infinity();
    int p0 = 0, paragraph = 0;
    while (true) {
        int p1 = p0;
        while (p1 < n && s.text[static_cast<std::size_t>(p1)] != U'\n') ++p1;
        s.paragraphStretch.push_back(static_cast<int>(s.stretches.size()));
        ShapeParagraph(p0, p1, style, sprites, s);
        if (BreakParagraph(p0, p1, paragraph, maxWidth, s)) out.wordBroken = true;
        ++paragraph;
        if (p1 >= n) break;
        p0 = p1 + 1;
    }
    s.paragraphStretch.push_back(static_cast<int>(s.stretches.size()));

    const Font& regular = Font::Get(FontStyle::Regular);
    const float ascent = regular.Ascent(style.fontSize);
    const float descent = regular.Descent(style.fontSize);
    const float lineHeight = regular.LineHeight(style.fontSize) * style.lineSpacing;
    const float total = (ascent - descent) + lineHeight * static_cast<float>(s.lines.size() - 1);

    float top = size.y;
    if (style.verticalAlign == VerticalAlign::Middle) top = size.y * 0.5f + total * 0.5f;
    if (style.verticalAlign == VerticalAlign::Bottom) top = total;
    HorizontalAlign align = style.horizontalAlign;
    if (style.rightToLeft && align != HorizontalAlign::Center)
        align = align == HorizontalAlign::Left ? HorizontalAlign::Right : HorizontalAlign::Left;

    bool anyBounds = false, anyInk = false;
    for (std::size_t l = 0; l < s.lines.size(); ++l) {
        const LineSpan& span = s.lines[l];
        TextLine line;
        line.baseline = top - ascent - lineHeight * static_cast<float>(l);
        line.top = ascent;
        line.bottom = descent;
        line.width = span.width;
        float x0 = 0.0f;
        if (align == HorizontalAlign::Center) x0 = (size.x - span.width) * 0.5f;
        if (align == HorizontalAlign::Right) x0 = size.x - span.width;
        out.lines.push_back(line);

        const UiRect lineBox{{x0, line.baseline + descent}, {x0 + span.width, line.baseline + ascent}};
        if (span.width > 0.0f) out.bounds = Union(out.bounds, lineBox, anyBounds);

        // The line's pieces in logical order, then in the order they are seen.
        s.pieces.clear();
        s.pieceLevels.clear();
        for (int k = s.paragraphStretch[static_cast<std::size_t>(span.paragraph)];
             k < s.paragraphStretch[static_cast<std::size_t>(span.paragraph) + 1]; ++k) {
            const Stretch& st = s.stretches[static_cast<std::size_t>(k)];
            const int b = std::max(st.begin, span.begin), e = std::min(st.end, span.end);
            if (b >= e) continue;
            s.pieces.push_back({k, b, e});
            s.pieceLevels.push_back(st.level);
        }
        VisualOrder(s.pieceLevels, s.order);

        float pen = x0;
        const RichTextRun* previous = nullptr;  // of the last thing placed on this line
        for (const int pieceIndex : s.order) {
            const Piece& piece = s.pieces[static_cast<std::size_t>(pieceIndex)];
            const Stretch& st = s.stretches[static_cast<std::size_t>(piece.stretch)];
            for (int gi = st.glyphBegin; gi < st.glyphEnd; ++gi) {
                const ShapedGlyph& sg = s.glyphs[static_cast<std::size_t>(gi)];
                if (sg.cluster < piece.begin || sg.cluster >= piece.end) continue;
                const RichTextRun& run = *s.runs[static_cast<std::size_t>(sg.cluster)];
                const float x = pen;
                pen += sg.advance;
                if (sg.face < 0) {
                    TextSprite sp;
                    sp.name = run.sprite;
                    sp.box = {{x, line.baseline + descent}, {x + sg.advance, line.baseline + ascent}};
                    sp.link = run.link;
                    sp.line = static_cast<int>(l);
                    out.ink = Union(out.ink, sp.box, anyInk);
                    out.sprites.push_back(std::move(sp));
                } else {
                    const Font& face = Font::ById(sg.face);
                    TextGlyph g;
                    g.codepoint = s.text[static_cast<std::size_t>(sg.cluster)];
                    g.glyph = sg.glyph;
                    g.face = sg.face;
                    g.cluster = sg.cluster;
                    g.style = face.style();
                    g.origin = glm::vec2(x, line.baseline) + sg.offset;
                    glm::vec2 bmin, bmax;
                    face.GlyphBox(sg.glyph, style.fontSize, bmin, bmax);
                    g.box = {g.origin + bmin, g.origin + bmax};
                    if (!g.box.empty()) out.ink = Union(out.ink, g.box, anyInk);
                    if (sg.glyph == 0 && face.loaded()) out.missingGlyph = true;
                    g.labelColor = !run.hasColor;
                    g.color = run.color;
                    g.link = run.link;
                    g.line = static_cast<int>(l);
                    out.glyphs.push_back(g);
                }

                // Strike-through and link boxes grow over what stands side by side on a line.
                const float right = x + sg.advance;
                if (run.strike) {
                    const float y = line.baseline + kStrikeHeight * style.fontSize;
                    TextStrike* last = out.strikes.empty() ? nullptr : &out.strikes.back();
                    const bool joins = last && previous && previous->strike && last->from.y == y &&
                                       last->labelColor == !run.hasColor && last->color == run.color;
                    if (joins) {
                        last->to.x = std::max(last->to.x, right);
                    } else {
                        TextStrike st2;
                        st2.from = {x, y};
                        st2.to = {right, y};
                        st2.thickness = kStrikeThickness * style.fontSize;
                        st2.labelColor = !run.hasColor;
                        st2.color = run.color;
                        out.strikes.push_back(st2);
                    }
                }
                if (run.link >= 0) {
                    TextLinkBox* last = out.linkBoxes.empty() ? nullptr : &out.linkBoxes.back();
                    const bool joins =
                        last && last->link == run.link && previous && previous->link == run.link;
                    if (joins) {
                        last->box.max.x = std::max(last->box.max.x, right);
                    } else {
                        out.linkBoxes.push_back(
                            {run.link, {{x, line.baseline + descent}, {right, line.baseline + ascent}}});
                    }
                }
                previous = &run;
            }
        }
    }
}

bool TextExtent::LeavesBox(float tolerance) const {
    const auto leaves = [&](const UiRect& r) {
        if (r.empty()) return false;
        return r.min.x < -tolerance || r.min.y < -tolerance || r.max.x > box.x + tolerance ||
               r.max.y > box.y + tolerance;
    };
    return leaves(advance) || leaves(ink);
}

TextExtent TextLabel::Extent() const {
    const TextLayout& layout = Layout();
    return {layout.bounds, layout.ink, LocalSize()};
}

void TextLabel::Reserve() {
    content.reserve(std::max(content.size(), textRoom));
    // And for its layout: a counter gaining a digit lays out one more glyph.
    cachedKey.text.reserve(textRoom);
    cached.glyphs.reserve(textRoom);
    cached.lines.reserve(std::max<std::size_t>(4, textRoom / 16));
}

// The label's alpha also scales tagged colours, so fading the label fades all its text: a tag
// alpha of 0.5 in a label at 0.5 gives 0.25.
Color TextLabel::Resolve(bool useLabelColor, const Color& tagColor) const {
    if (useLabelColor) return color;
    return {tagColor.r, tagColor.g, tagColor.b, tagColor.a * color.a};
}

// Starts at the label's own object and walks up, so the nearest canvas wins; null when there is
// none.
Canvas* TextLabel::canvas() const {
    for (const SceneObject* o = &object(); o; o = o->parent())
        if (auto* c = o->Get<Canvas>()) return c;
    return nullptr;
}

// Divides the scale out of the rectangle: 200 canvas units at scale 2 are 100 units to lay text
// out in. Without a LayoutRect the size is zero, which also turns wrapping off.
glm::vec2 TextLabel::LocalSize() const {
    const LayoutRect* r = Get<LayoutRect>();
    if (!r) return glm::vec2(0.0f);
    const LayoutRect::Placement p = r->Resolve();
    return p.rect.size() / SafeScale(p.scale);
}

namespace {

// Halvings of the gap between the authored size and the player's when a label has no room for
// the whole of it: within 1 % of the largest size that fits.
constexpr int kFitSteps = 6;

bool FitsIn(const TextLayout& layout, glm::vec2 size) {
    constexpr float kSlack = 0.5f;
    return layout.lines.empty() || (!layout.wordBroken && layout.bounds.width() <= size.x + kSlack &&
                                    layout.bounds.height() <= size.y + kSlack);
}

}  // namespace

const TextLayout& TextLabel::Layout() const {
    const Canvas* c = canvas();
    LayoutKey key;
    const auto* ui = world().GetSystem<UiSystem>();
    const float scale = ui && !ownScale ? ui->textScale : 1.0f;
    key.fontSize = fontSize * scale;
    key.size = LocalSize();
    key.h = horizontalAlign;
    key.v = verticalAlign;
    key.wrap = wrap;
    key.bold = bold;
    key.lineSpacing = lineSpacing;
    key.minFontSize = minFontSize;
    key.sprites = c ? c->sprites.get() : nullptr;
    key.rtl = c && c->RightToLeft();
    key.shaping = ShapingGeneration();
    // Compared field by field before the text, so an unchanged label costs one string compare.
    const bool same = cachedKey.fontSize == key.fontSize && cachedKey.size == key.size &&
                      cachedKey.h == key.h && cachedKey.v == key.v && cachedKey.wrap == key.wrap &&
                      cachedKey.bold == key.bold && cachedKey.lineSpacing == key.lineSpacing &&
                      cachedKey.minFontSize == key.minFontSize && cachedKey.sprites == key.sprites &&
                      cachedKey.rtl == key.rtl && cachedKey.shaping == key.shaping &&
                      cachedKey.text == content;
    if (same) return cached;

    if (!warnedMissingFont && !Font::Get(FontStyle::Regular).loaded()) {
        warnedMissingFont = true;
        world().log.Warning("TextLabel: the font " + Font::Get(FontStyle::Regular).path() +
                            " could not be read; text is laid out with fixed metrics");
    }
    ParseRichText(content, parsed);
    TextStyle style;
    style.fontSize = key.fontSize;
    style.horizontalAlign = horizontalAlign;
    style.verticalAlign = verticalAlign;
    style.wrap = wrap;
    style.bold = bold;
    style.lineSpacing = lineSpacing;
    style.rightToLeft = key.rtl;
    const SpriteSet* sprites = c ? c->sprites.get() : nullptr;
    LayoutRichText(parsed, style, key.size, sprites, cached);
    if (scale > 1.0f && key.size.x > 0 && key.size.y > 0 && !FitsIn(cached, key.size)) {
        // A larger text size grows a label as far as its rectangle has room and never below
        // the size it was made with: text that fitted at 100 % is never cut (layouts that grow
        // with the size give their labels the room).
        float fits = 1.0f, overflows = scale;
        for (int i = 0; i < kFitSteps; ++i) {
            const float mid = 0.5f * (fits + overflows);
            style.fontSize = fontSize * mid;
            LayoutRichText(parsed, style, key.size, sprites, cached);
            (FitsIn(cached, key.size) ? fits : overflows) = mid;
        }
        style.fontSize = fontSize * fits;
        LayoutRichText(parsed, style, key.size, sprites, cached);
    }
    // A word cut across two lines ("УЛУЧШИТ" over "Ь") stays inside its box and is still cut.
    const auto fits = [&key](const TextLayout& l) {
        constexpr float slack = 0.5f;
        return !l.wordBroken && l.bounds.min.x >= -slack && l.bounds.min.y >= -slack &&
               l.bounds.max.x <= key.size.x + slack && l.bounds.max.y <= key.size.y + slack;
    };
    if (minFontSize > 0 && minFontSize < fontSize && !fits(cached)) {
        // Down in steps of 6 %: the largest size that fits, else the smallest allowed. Only
        // when the text or the box changes, into the same buffers, so play stays allocation-free.
        for (float size = fontSize * 0.94f;; size *= 0.94f) {
            style.fontSize = std::max(size, minFontSize);
            LayoutRichText(parsed, style, key.size, c ? c->sprites.get() : nullptr, cached);
            if (style.fontSize <= minFontSize || fits(cached)) break;
        }
    }
    // The text is copied into the kept key's own buffer, which keeps its capacity.
    std::string text = std::move(cachedKey.text);
    text.assign(content);
    cachedKey = std::move(key);
    cachedKey.text = std::move(text);
    return cached;
}

// Pixels per label unit, taken from the horizontal scale alone; it matches LocalToScreen on both
// axes when the scale is uniform.
float TextLabel::ScreenScale() const {
    const Canvas* c = canvas();
    const float f = c ? c->ScaleFactor() : 1.0f;
    const LayoutRect* r = Get<LayoutRect>();
    return r ? f * r->Resolve().scale.x : f;
}

// Scales to canvas units, adds the rectangle's corner, then converts to pixels: local 10 with
// corner 50, scale 2 and canvas factor 3 gives (50 + 20) * 3 = 210.
glm::vec2 TextLabel::LocalToScreen(glm::vec2 local) const {
    const Canvas* c = canvas();
    const float f = c ? c->ScaleFactor() : 1.0f;
    const LayoutRect* r = Get<LayoutRect>();
    if (!r) return local * f;
    const LayoutRect::Placement p = r->Resolve();
    return (p.rect.min + local * p.scale) * f;
}

// Undoes LocalToScreen step by step in reverse: 210 / 3 - 50 = 20, then 20 / 2 = 10. SafeScale
// keeps the division finite for a label scaled to zero.
glm::vec2 TextLabel::ScreenToLocal(glm::vec2 screen) const {
    const Canvas* c = canvas();
    const float f = c ? c->ScaleFactor() : 1.0f;
    const LayoutRect* r = Get<LayoutRect>();
    if (!r) return screen / f;
    const LayoutRect::Placement p = r->Resolve();
    return (screen / f - p.rect.min) / SafeScale(p.scale);
}

// Layout runs first so that the boxes match the current text. The point is converted to label
// units once and the first box containing it wins; -1 means no link was hit.
int TextLabel::FindIntersectingLink(glm::vec2 screenPoint) const {
    const TextLayout& layout = Layout();
    if (layout.linkBoxes.empty()) return -1;
    const glm::vec2 local = ScreenToLocal(screenPoint);
    for (const auto& box : layout.linkBoxes)
        if (box.box.Contains(local)) return box.link;
    return -1;
}

// Accepts the -1 from FindIntersectingLink and answers any index out of range with an empty
// string. An index belongs to the text it was found in, so look up the id before changing the
// text.
const std::string& TextLabel::LinkId(int index) const {
    static const std::string none;
    const TextLayout& layout = Layout();
    if (index < 0 || static_cast<std::size_t>(index) >= layout.links.size()) return none;
    return layout.links[static_cast<std::size_t>(index)];
}

}  // namespace lr::platform
