#include "platform/ui/TextLabel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiSystem.h"

namespace lr::platform {

namespace {

// A widget scaled to nothing (a pop animation's first frame) keeps finite own units.
glm::vec2 SafeScale(glm::vec2 s) {
    const auto fix = [](float v) { return std::fabs(v) < 1e-6f ? (v < 0 ? -1e-6f : 1e-6f) : v; };
    return {fix(s.x), fix(s.y)};
}

// Where a strike-through crosses the glyphs and how thick it is, in ems (about half the
// x-height of DejaVu Sans).
constexpr float kStrikeHeight = 0.27f;
constexpr float kStrikeThickness = 0.065f;

struct Item {
    char32_t codepoint = 0;  // 0 for a sprite
    int glyph = 0;
    const Font* font = nullptr;
    FontStyle style = FontStyle::Regular;
    const RichTextRun* run = nullptr;
    float advance = 0.0f;
    float kernBefore = 0.0f;  // kerning with the item before it on the same line
    float x = 0.0f;           // pen position from the line start
    bool space() const { return codepoint == U' ' || codepoint == U'\t'; }
    bool newline() const { return codepoint == U'\n'; }
};

struct LineSpan {
    std::size_t begin = 0, end = 0;  // items [begin, end), trailing spaces excluded
    float width = 0.0f;
};

void BuildItems(const ParsedRichText& text, const TextStyle& style, const SpriteSet* sprites,
                std::vector<Item>& items) {
    const Font& regular = Font::Get(FontStyle::Regular);
    const float inkHeight = regular.Ascent(style.fontSize) - regular.Descent(style.fontSize);
    for (const auto& run : text.runs) {
        if (!run.sprite.empty()) {
            const SpriteRecord* rec = sprites ? sprites->Find(run.sprite) : nullptr;
            Item it;
            it.run = &run;
            it.advance = inkHeight * (rec ? rec->aspect : 1.0f);
            items.push_back(it);
            continue;
        }
        const FontStyle fs = (run.bold || style.bold) ? FontStyle::Bold : FontStyle::Regular;
        const Font& font = Font::Get(fs);
        std::size_t pos = 0;
        while (pos < run.text.size()) {
            char32_t cp = DecodeUtf8(run.text, pos);
            if (cp == U'\r') continue;
            if (cp == U'\t') cp = U' ';
            Item it;
            it.codepoint = cp;
            it.run = &run;
            it.font = &font;
            it.style = fs;
            if (cp != U'\n') {
                it.glyph = font.GlyphIndex(cp);
                it.advance = font.Advance(it.glyph, style.fontSize);
            }
            items.push_back(it);
        }
    }
}

// Greedy word wrap: a line breaks after its last space that fits, or before the item that
// overflows when a single word is wider than the line.
bool BreakLines(std::vector<Item>& items, float maxWidth, float fontSize, std::vector<LineSpan>& lines) {
    bool wordBroken = false;
    std::size_t start = 0;
    while (start <= items.size()) {
        float pen = 0.0f;
        std::size_t i = start;
        std::size_t lastBreak = std::numeric_limits<std::size_t>::max();  // index of a space
        bool forced = false;
        for (; i < items.size(); ++i) {
            Item& it = items[i];
            if (it.newline()) {
                forced = true;
                break;
            }
            const Item* prev = i > start ? &items[i - 1] : nullptr;
            it.kernBefore = (prev && prev->font && prev->font == it.font)
                                ? it.font->Kerning(prev->glyph, it.glyph, fontSize)
                                : 0.0f;
            const float right = pen + it.kernBefore + it.advance;
            if (right > maxWidth + 1e-3f && !it.space() && i > start) {
                if (lastBreak != std::numeric_limits<std::size_t>::max())
                    i = lastBreak + 1;
                else
                    wordBroken = true;
                break;
            }
            it.x = pen + it.kernBefore;
            pen = right;
            if (it.space()) lastBreak = i;
        }
        LineSpan line{start, i, 0.0f};
        while (line.end > line.begin && items[line.end - 1].space()) --line.end;
        if (line.end > line.begin) line.width = items[line.end - 1].x + items[line.end - 1].advance;
        lines.push_back(line);
        if (i >= items.size()) break;
        start = forced ? i + 1 : i;
        // Spaces at a wrap point vanish with the break.
        if (!forced)
            while (start < items.size() && items[start].space()) ++start;
        if (start >= items.size() && !forced) break;
        // The line after the break starts its pen at zero: recompute positions from there.
    }
    return wordBroken;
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

    // Scratch buffers kept between calls: a counter that changes every frame (the distance)
    // lays its text out every frame, and that must not allocate once warm.
    thread_local std::vector<Item> items;
    items.clear();
    items.reserve(64);
    BuildItems(text, style, sprites, items);

    const bool wraps = style.wrap && size.x > 0.0f;
    thread_local std::vector<LineSpan> spans;
    spans.clear();
    out.wordBroken =
        BreakLines(items, wraps ? size.x : std::numeric_limits<float>::infinity(), style.fontSize, spans);

    const Font& regular = Font::Get(FontStyle::Regular);
    const float ascent = regular.Ascent(style.fontSize);
    const float descent = regular.Descent(style.fontSize);
    const float lineHeight = regular.LineHeight(style.fontSize) * style.lineSpacing;
    const float total = (ascent - descent) + lineHeight * static_cast<float>(spans.size() - 1);

    float top = size.y;
    if (style.verticalAlign == VerticalAlign::Middle) top = size.y * 0.5f + total * 0.5f;
    if (style.verticalAlign == VerticalAlign::Bottom) top = total;

    bool anyBounds = false;
    for (std::size_t l = 0; l < spans.size(); ++l) {
        const LineSpan& span = spans[l];
        TextLine line;
        line.baseline = top - ascent - lineHeight * static_cast<float>(l);
        line.top = ascent;
        line.bottom = descent;
        line.width = span.width;
        float x0 = 0.0f;
        if (style.horizontalAlign == HorizontalAlign::Center) x0 = (size.x - span.width) * 0.5f;
        if (style.horizontalAlign == HorizontalAlign::Right) x0 = size.x - span.width;
        out.lines.push_back(line);

        const UiRect lineBox{{x0, line.baseline + descent}, {x0 + span.width, line.baseline + ascent}};
        if (span.width > 0.0f) {
            out.bounds = anyBounds ? UiRect{glm::min(out.bounds.min, lineBox.min),
                                            glm::max(out.bounds.max, lineBox.max)}
                                   : lineBox;
            anyBounds = true;
        }

        for (std::size_t i = span.begin; i < span.end; ++i) {
            const Item& it = items[i];
            const RichTextRun& run = *it.run;
            const float x = x0 + it.x;
            if (it.codepoint == 0) {
                TextSprite s;
                s.name = run.sprite;
                s.box = {{x, line.baseline + descent}, {x + it.advance, line.baseline + ascent}};
                s.link = run.link;
                s.line = static_cast<int>(l);
                out.sprites.push_back(std::move(s));
            } else {
                TextGlyph g;
                g.codepoint = it.codepoint;
                g.glyph = it.glyph;
                g.style = it.style;
                g.origin = {x, line.baseline};
                glm::vec2 bmin, bmax;
                it.font->GlyphBox(it.glyph, style.fontSize, bmin, bmax);
                g.box = {g.origin + bmin, g.origin + bmax};
                g.labelColor = !run.hasColor;
                g.color = run.color;
                g.link = run.link;
                g.line = static_cast<int>(l);
                out.glyphs.push_back(g);
            }

            // Strike-through and link boxes grow over consecutive items of one line.
            const float right = x + it.advance;
            if (run.strike) {
                const float y = line.baseline + kStrikeHeight * style.fontSize;
                TextStrike* last = out.strikes.empty() ? nullptr : &out.strikes.back();
                const bool joins = last && i > span.begin && items[i - 1].run->strike && last->from.y == y &&
                                   last->labelColor == !run.hasColor && last->color == run.color;
                if (joins) {
                    last->to.x = right;
                } else {
                    TextStrike s;
                    s.from = {x, y};
                    s.to = {right, y};
                    s.thickness = kStrikeThickness * style.fontSize;
                    s.labelColor = !run.hasColor;
                    s.color = run.color;
                    out.strikes.push_back(s);
                }
            }
            if (run.link >= 0) {
                TextLinkBox* last = out.linkBoxes.empty() ? nullptr : &out.linkBoxes.back();
                const bool joins =
                    last && last->link == run.link && i > span.begin && items[i - 1].run->link == run.link;
                if (joins) {
                    last->box.max.x = right;
                } else {
                    out.linkBoxes.push_back(
                        {run.link, {{x, line.baseline + descent}, {right, line.baseline + ascent}}});
                }
            }
        }
    }
}

void TextLabel::Reserve() {
    constexpr std::size_t kLine = 64;
    content.reserve(std::max(content.size(), kLine));
    // And for its layout: a counter gaining a digit lays out one more glyph.
    cachedKey.text.reserve(kLine);
    cached.glyphs.reserve(kLine);
    cached.lines.reserve(4);
}

Color TextLabel::Resolve(bool useLabelColor, const Color& tagColor) const {
    if (useLabelColor) return color;
    return {tagColor.r, tagColor.g, tagColor.b, tagColor.a * color.a};
}

Canvas* TextLabel::canvas() const {
    for (const SceneObject* o = &object(); o; o = o->parent())
        if (auto* c = o->Get<Canvas>()) return c;
    return nullptr;
}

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
    key.fontSize = fontSize * (ui ? ui->textScale : 1.0f);
    key.size = LocalSize();
    key.h = horizontalAlign;
    key.v = verticalAlign;
    key.wrap = wrap;
    key.bold = bold;
    key.lineSpacing = lineSpacing;
    key.sprites = c ? c->sprites.get() : nullptr;
    // Compared field by field before the text, so an unchanged label costs one string compare.
    const bool same = cachedKey.fontSize == key.fontSize && cachedKey.size == key.size &&
                      cachedKey.h == key.h && cachedKey.v == key.v && cachedKey.wrap == key.wrap &&
                      cachedKey.bold == key.bold && cachedKey.lineSpacing == key.lineSpacing &&
                      cachedKey.sprites == key.sprites && cachedKey.text == content;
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
    const SpriteSet* sprites = c ? c->sprites.get() : nullptr;
    LayoutRichText(parsed, style, key.size, sprites, cached);
    const float scale = ui ? ui->textScale : 1.0f;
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
    // The text is copied into the kept key's own buffer, which keeps its capacity.
    std::string text = std::move(cachedKey.text);
    text.assign(content);
    cachedKey = std::move(key);
    cachedKey.text = std::move(text);
    return cached;
}

float TextLabel::ScreenScale() const {
    const Canvas* c = canvas();
    const float f = c ? c->ScaleFactor() : 1.0f;
    const LayoutRect* r = Get<LayoutRect>();
    return r ? f * r->Resolve().scale.x : f;
}

glm::vec2 TextLabel::LocalToScreen(glm::vec2 local) const {
    const Canvas* c = canvas();
    const float f = c ? c->ScaleFactor() : 1.0f;
    const LayoutRect* r = Get<LayoutRect>();
    if (!r) return local * f;
    const LayoutRect::Placement p = r->Resolve();
    return (p.rect.min + local * p.scale) * f;
}

glm::vec2 TextLabel::ScreenToLocal(glm::vec2 screen) const {
    const Canvas* c = canvas();
    const float f = c ? c->ScaleFactor() : 1.0f;
    const LayoutRect* r = Get<LayoutRect>();
    if (!r) return screen / f;
    const LayoutRect::Placement p = r->Resolve();
    return (screen / f - p.rect.min) / SafeScale(p.scale);
}

int TextLabel::FindIntersectingLink(glm::vec2 screenPoint) const {
    const TextLayout& layout = Layout();
    if (layout.linkBoxes.empty()) return -1;
    const glm::vec2 local = ScreenToLocal(screenPoint);
    for (const auto& box : layout.linkBoxes)
        if (box.box.Contains(local)) return box.link;
    return -1;
}

const std::string& TextLabel::LinkId(int index) const {
    static const std::string none;
    const TextLayout& layout = Layout();
    if (index < 0 || static_cast<std::size_t>(index) >= layout.links.size()) return none;
    return layout.links[static_cast<std::size_t>(index)];
}

}  // namespace lr::platform
