/*
 * Splits marked-up text into runs of uniform style, inline sprites and a list of link targets. The
 * parser gathers literal characters in a pending buffer and flushes them as a run just before a
 * tag changes the style, so each run carries the style its text was read under. Unknown or
 * malformed tags are kept as plain text. The buffers are shared per thread and the output's old
 * entries are overwritten in place, so the result has its final length once the parser is
 * destroyed.
 */
#include "platform/ui/RichText.h"

#include <cctype>
#include <optional>

namespace lr::platform {

namespace {

// Returns a view into the same characters, so it stays valid as long as they do. The casts matter
// because std::isspace is undefined for negative char values.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

// A tag value: "quoted" (anything up to the closing quote) or bare (up to whitespace).
// `rest` receives what follows it.
std::optional<std::string_view> Value(std::string_view s, std::string_view* rest = nullptr) {
    s = Trim(s);
    if (s.empty()) return std::nullopt;
    if (s.front() == '"' || s.front() == '\'') {
        const char q = s.front();
        const std::size_t end = s.find(q, 1);
        // An opening quote that is never closed gives no value, which makes the whole tag literal
        // text.
        if (end == std::string_view::npos) return std::nullopt;
        if (rest) *rest = s.substr(end + 1);
        return s.substr(1, end - 1);
    }
    std::size_t end = 0;
    while (end < s.size() && !std::isspace(static_cast<unsigned char>(s[end]))) ++end;
    if (rest) *rest = s.substr(end);
    return s.substr(0, end);
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<Color> ParseColor(std::string_view v) {
    if (!v.empty() && v.front() == '#') {
        v.remove_prefix(1);
        int digits[8];
        // Checking the length first also keeps the loop below within digits[8]. With 3 or 6 digits
        // no alpha is given and it stays at 1.
        if (v.size() != 3 && v.size() != 4 && v.size() != 6 && v.size() != 8) return std::nullopt;
        for (std::size_t i = 0; i < v.size(); ++i)
            if ((digits[i] = Hex(v[i])) < 0) return std::nullopt;
        Color c{1.0f};
        if (v.size() <= 4) {
            // Multiplying by 17 doubles a hex digit: a is 10 * 17 = 170, the same as aa.
            for (std::size_t i = 0; i < v.size(); ++i)
                c[static_cast<int>(i)] = static_cast<float>(digits[i] * 17) / 255.0f;
        } else {
            for (std::size_t i = 0; i < v.size() / 2; ++i)
                c[static_cast<int>(i)] = static_cast<float>(digits[2 * i] * 16 + digits[2 * i + 1]) / 255.0f;
        }
        return c;
    }
    static const struct {
        const char* name;
        int rgb;
    } names[] = {{"red", 0xFF0000},   {"green", 0x00FF00}, {"blue", 0x0000FF},   {"yellow", 0xFFFF00},
                 {"white", 0xFFFFFF}, {"black", 0x000000}, {"orange", 0xFF8000}, {"purple", 0xA020F0},
                 {"grey", 0x808080},  {"gray", 0x808080}};
    for (const auto& n : names)
        if (EqualsNoCase(v, n.name)) return Rgb(n.rgb);
    return std::nullopt;
}

// Reuses the runs, strings and stacks of the last parse, so a label whose text changes every
// frame (a counter, a distance) parses without allocating once warm.
class Parser {
public:
    explicit Parser(ParsedRichText& out) : out(out) {
        // Both buffers outlive the parser and may hold the previous parse's leftovers, such as a
        // colour never closed. Being shared, they allow one parser at a time per thread.
        colors.clear();
        pending.clear();
    }
    ~Parser() {
        // Drops entries left from a longer earlier parse; until then the output may hold stale
        // runs past the count.
        out.runs.resize(runs);
        out.links.resize(links);
    }

    void Run(std::string_view text) {
        std::size_t i = 0;
        while (i < text.size()) {
            if (text[i] == '<') {
                // The tag ends at the first '>'; a '<' before it means this one was literal.
                std::size_t j = i + 1;
                while (j < text.size() && text[j] != '>' && text[j] != '<') ++j;
                // When the tag is refused, just the '<' is taken as text and scanning goes on with
                // the next character, so "a < b" comes out unchanged.
                if (j < text.size() && text[j] == '>' && Tag(text.substr(i + 1, j - i - 1))) {
                    i = j + 1;
                    continue;
                }
            }
            Literal(text[i]);
            ++i;
        }
        Flush();
    }

private:
    // Returns true when the tag is consumed and false when it must appear as text. Any Flush comes
    // before the style change, because NextRun reads the current style.
    bool Tag(std::string_view tag) {
        const std::string_view t = Trim(tag);
        if (EqualsNoCase(t, "s")) return Set(strike, true);
        if (EqualsNoCase(t, "/s")) return Set(strike, false);
        if (EqualsNoCase(t, "b")) return Set(bold, true);
        if (EqualsNoCase(t, "/b")) return Set(bold, false);
        if (EqualsNoCase(t, "/color")) {
            // A closing tag with nothing open is swallowed without effect.
            if (!colors.empty()) {
                Flush();
                colors.pop_back();
            }
            return true;
        }
        if (EqualsNoCase(t, "/link")) {
            if (link >= 0) {
                Flush();
                link = -1;
            }
            return true;
        }
        if (StartsWithNoCase(t, "color=")) {
            std::string_view rest;
            const auto v = Value(t.substr(6), &rest);
            // Bare values end at whitespace, so anything after the value makes the tag literal.
            if (!v || !Trim(rest).empty()) return false;
            const auto c = ParseColor(*v);
            if (!c) return false;
            Flush();
            colors.push_back(*c);
            return true;
        }
        if (StartsWithNoCase(t, "link=")) {
            std::string_view rest;
            const auto v = Value(t.substr(5), &rest);
            if (!v || !Trim(rest).empty()) return false;
            Flush();
            // Links do not nest: a new one replaces the open one, and a closing tag then leaves no
            // link at all.
            link = static_cast<int>(links);
            if (links < out.links.size())
                out.links[links].assign(*v);
            else
                out.links.emplace_back(*v);
            ++links;
            return true;
        }
        if (StartsWithNoCase(t, "sprite")) {
            std::string_view attrs = t.substr(6);
            std::optional<std::string_view> name;
            if (!attrs.empty() && attrs.front() == '=') {
                name = Value(attrs.substr(1));
            } else if (!attrs.empty() && std::isspace(static_cast<unsigned char>(attrs.front()))) {
                attrs = Trim(attrs);
                if (StartsWithNoCase(attrs, "name=")) name = Value(attrs.substr(5));
            }
            // Also refuses longer words that merely begin with "sprite", since no name was found
            // for them.
            if (!name || name->empty()) return false;
            Flush();
            RichTextRun& r = NextRun();
            // The slot may be reused from an earlier parse, so the unused string is cleared; a run
            // holds either text or a sprite name.
            r.text.clear();
            r.sprite.assign(*name);
            return true;
        }
        return false;
    }

    bool Set(bool& flag, bool value) {
        // Repeating a tag that is already in force does not split the run.
        if (flag != value) {
            Flush();
            flag = value;
        }
        return true;
    }

    // The next run, styled as the text is now; its strings keep their capacity.
    RichTextRun& NextRun() {
        if (runs == out.runs.size()) out.runs.emplace_back();
        RichTextRun& r = out.runs[runs++];
        r.hasColor = !colors.empty();
        r.color = r.hasColor ? colors.back() : Color(1.0f);
        r.strike = strike;
        r.bold = bold;
        r.link = link;
        return r;
    }

    void Literal(char c) { pending.push_back(c); }

    void Flush() {
        // Without this, adjacent tags such as <b></b> would leave empty runs.
        if (pending.empty()) return;
        RichTextRun& r = NextRun();
        r.text.assign(pending);
        r.sprite.clear();
        pending.clear();
    }

    ParsedRichText& out;
    std::size_t runs = 0, links = 0;
    static thread_local std::vector<Color> colors;
    static thread_local std::string pending;
    bool strike = false;
    bool bold = false;
    int link = -1;
};

thread_local std::vector<Color> Parser::colors;
thread_local std::string Parser::pending;

}  // namespace

void ParseRichText(std::string_view text, ParsedRichText& out) {
    // The temporary parser is destroyed at the end of this statement, which trims the output
    // before returning. The text must not point into the strings of out, as they are overwritten
    // during the parse.
    Parser(out).Run(text);
}

ParsedRichText ParseRichText(std::string_view text) {
    ParsedRichText out;
    ParseRichText(text, out);
    return out;
}

std::string StripRichText(std::string_view text) {
    const ParsedRichText parsed = ParseRichText(text);
    std::string out;
    // Sprite runs have empty text and add nothing, while refused tags remain as written.
    for (const auto& r : parsed.runs) out += r.text;
    return out;
}

}  // namespace lr::platform
