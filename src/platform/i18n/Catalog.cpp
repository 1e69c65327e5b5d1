/*
 * Reads PO text line by line into a map from message key to translated forms, then answers lookups
 * from that map. Parse gathers one entry at a time in a Pending and stores it when a line shows
 * the next entry has begun, or at the end of the text. The entry with an empty msgid and no
 * context is the header: it goes into its own string and sets the plural rule, which FindPlural
 * later uses to pick a form. Lookups return pointers into the map, or null when there is no usable
 * text, so callers can fall back to the English.
 */
#include "platform/i18n/Catalog.h"

#include <fmt/format.h>

#include <fstream>
#include <iterator>

namespace lr::platform::i18n {

namespace {

// The entry being read. The target field is the parser's state: it decides where a continuation
// line goes and whether the next keyword closes this entry.
struct Pending {
    std::string context, id, idPlural;
    std::vector<std::string> forms;
    // hasId tells an entry whose msgid is empty (the header) from one whose msgid has not been
    // read yet.
    bool hasContext = false, hasId = false, fuzzy = false;
    // What the next continuation line ("...") adds to: 0 none, 1 msgctxt, 2 msgid,
    // 3 msgid_plural, 4 a msgstr form.
    int target = 0;
    // Which element of forms a continuation line extends; it is set together with target 4, after
    // forms has grown to hold it.
    std::size_t form = 0;
};

// Unquotes a PO string ("a \"b\"\n") onto out; false when it is not one.
bool Unquote(std::string_view s, std::string& out) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    // The size check comes first because a lone quote would pass as both the opening and the
    // closing one.
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') return false;
    s = s.substr(1, s.size() - 2);
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') return false;  // an unescaped quote inside
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        // The closing quote is already cut off, so a backslash in last place means that quote was
        // itself escaped and the text never ended.
        if (++i >= s.size()) return false;
        switch (s[i]) {
            case 'n':
                out.push_back('\n');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case '"':
                out.push_back('"');
                break;
            case '\\':
                out.push_back('\\');
                break;
            case 'a':
                out.push_back('\a');
                break;
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'v':
                out.push_back('\v');
                break;
            default:
                // Up to three octal digits make one byte: \101 goes 1, 8, 65 and gives 'A'.
                if (s[i] >= '0' && s[i] <= '7') {
                    int v = 0;
                    for (int k = 0; k < 3 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++k, ++i)
                        v = v * 8 + (s[i] - '0');
                    // The digit loop stops one past the last digit and the outer loop steps on
                    // again, so without this the next character would be lost.
                    --i;
                    out.push_back(static_cast<char>(v));
                } else {
                    return false;
                }
        }
    }
    return true;
}

// Removing the trailing '\r' lets files with CRLF line ends parse like the others. The result is a
// view into the same text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

bool Catalog::Parse(std::string_view text, std::string& error) {
    Pending p;
    bool ok = true;
    // Stores the gathered entry and starts an empty one. Fuzzy entries are dropped here, so a
    // lookup misses them; a key seen twice keeps the later forms.
    auto flush = [&] {
        if (p.hasId && !p.fuzzy) {
            if (p.id.empty() && !p.hasContext) {
                if (!p.forms.empty()) {
                    // Must be set before the next line, because Header() reads this member.
                    header = p.forms[0];
                    const std::string forms = Header("Plural-Forms");
                    if (!forms.empty()) rule.Parse(forms);  // a bad rule keeps English's
                }
            } else {
                // The key leaves out the plural msgid, so plural texts are looked up by their
                // singular. Entry() must build the same key.
                std::string key = p.hasContext ? p.context + '\x04' + p.id : p.id;
                entries[std::move(key)] = std::move(p.forms);
            }
        }
        // Runs for skipped entries too, or their fuzzy flag and texts would leak into the next
        // one.
        p = Pending{};
    };
    std::size_t lineNo = 0, start = 0;
    while (start <= text.size() && ok) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = Trim(text.substr(start, end - start));
        start = end + 1;
        ++lineNo;
        // Only records the fault; the caller must still leave the iteration with continue, and the
        // loop condition then ends the parse with this line's number in the message.
        auto fail = [&](std::string_view why) {
            error = fmt::format("line {}: {}", lineNo, why);
            ok = false;
        };
        if (line.empty()) continue;
        if (line[0] == '#') {
            // A comment starts the next entry; "#," carries its flags, "#~" an obsolete one.
            if (p.target == 4) flush();
            // Tested after the flush above, so the flag lands on the entry that follows and not on
            // the one just finished.
            if (line.size() > 1 && line[1] == ',' && line.find("fuzzy") != std::string_view::npos)
                p.fuzzy = true;
            continue;
        }
        // The keyword also ends at a quote, so a line that opens with one has an empty keyword and
        // is taken as a continuation.
        std::string_view keyword = line.substr(0, line.find_first_of(" \t\""));
        std::string_view rest = Trim(line.substr(keyword.size()));
        std::string* into = nullptr;
        if (keyword.empty()) {
            switch (p.target) {
                case 1:
                    into = &p.context;
                    break;
                case 2:
                    into = &p.id;
                    break;
                case 3:
                    into = &p.idPlural;
                    break;
                case 4:
                    into = &p.forms[p.form];
                    break;
                default:
                    fail("a quoted line belongs to no keyword");
                    continue;
            }
            if (!Unquote(line, *into)) fail("not a well-formed quoted text");
            continue;
        }
        if (keyword == "msgctxt") {
            if (p.target == 4) flush();
            p.hasContext = true;
            p.target = 1;
            into = &p.context;
        } else if (keyword == "msgid") {
            // After a msgctxt the target is 1 and nothing is flushed, since that context belongs
            // to this msgid. A second msgid in a row closes the first, which is stored with no
            // forms.
            if (p.target == 4 || p.target == 2) flush();
            p.hasId = true;
            p.target = 2;
            into = &p.id;
        } else if (keyword == "msgid_plural") {
            if (p.target != 2) {
                fail("msgid_plural without a msgid");
                continue;
            }
            p.target = 3;
            into = &p.idPlural;
        } else if (keyword.starts_with("msgstr")) {
            if (!p.hasId) {
                fail("msgstr without a msgid");
                continue;
            }
            std::size_t form = 0;
            if (keyword.size() > 6) {
                // The shortest valid spelling, "msgstr[0]", has 9 characters; "msgstr[]" has 8 and
                // is refused.
                if (keyword[6] != '[' || keyword.back() != ']' || keyword.size() < 9) {
                    fail("not a msgstr[N]");
                    continue;
                }
                for (char c : keyword.substr(7, keyword.size() - 8)) {
                    // Testing the value before it grows bounds the index: 10 may still take a
                    // digit and become 109, while 11 and above may not, so a bad file cannot ask
                    // for a huge resize below.
                    if (c < '0' || c > '9' || form > 10) {
                        fail("not a msgstr[N]");
                        break;
                    }
                    form = form * 10 + static_cast<std::size_t>(c - '0');
                }
                // The break above leaves only the digit loop, so the failed line is abandoned
                // here.
                if (!ok) continue;
            }
            // Forms may come in any order; the ones skipped over stay empty and count as missing.
            // A plain msgstr is form 0.
            if (p.forms.size() <= form) p.forms.resize(form + 1);
            p.form = form;
            p.target = 4;
            into = &p.forms[form];
        } else {
            fail(fmt::format("unknown keyword '{}'", keyword));
            continue;
        }
        if (!Unquote(rest, *into)) fail("not a well-formed quoted text");
    }
    // No later line closes the last entry, so it is stored here. After a fault the half-read entry
    // is left out.
    if (ok) flush();
    return ok;
}

// The message from Parse gets the path in front. When Parse fails, the entries stored before the
// fault stay, so a caller can check size() to see whether the catalogue is of use.
bool Catalog::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = fmt::format("{}: cannot be read", path);
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    if (Parse(text, why)) return true;
    error = fmt::format("{}: {}", path, why);
    return false;
}

// The pointer leads into the map and holds until that entry is replaced or the catalogue is
// destroyed.
const std::vector<std::string>* Catalog::Entry(std::string_view msgid, std::string_view context) const {
    if (context.empty()) {
        auto it = entries.find(msgid);
        return it == entries.end() ? nullptr : &it->second;
    }
    // Rare (a few ambiguous words), so building the key is fine; the common path allocates nothing.
    std::string key;
    key.reserve(context.size() + 1 + msgid.size());
    key.append(context).push_back('\x04');
    key.append(msgid);
    auto it = entries.find(key);
    return it == entries.end() ? nullptr : &it->second;
}

// Gives form 0, also for a plural entry. The empty check matters because an entry can be stored
// without any form.
const std::string* Catalog::Find(std::string_view msgid, std::string_view context) const {
    const auto* forms = Entry(msgid, context);
    if (!forms || forms->empty() || (*forms)[0].empty()) return nullptr;
    return &(*forms)[0];
}

const std::string* Catalog::FindPlural(std::string_view msgid, unsigned long long n,
                                       std::string_view context) const {
    const auto* forms = Entry(msgid, context);
    if (!forms) return nullptr;
    const auto index = static_cast<std::size_t>(rule.Index(n));
    // The rule may ask for a form the entry lacks, such as index 2 of two forms; that counts as
    // missing.
    if (index >= forms->size() || (*forms)[index].empty()) return nullptr;
    return &(*forms)[index];
}

std::vector<std::string> Catalog::Texts() const {
    std::vector<std::string> out;
    for (const auto& [key, forms] : entries)
        for (const auto& form : forms)
            if (!form.empty()) out.push_back(form);
    return out;
}

// The colon must follow the name directly, so "Language" does not match a "Language-Team:" line.
// The comparison is case-sensitive.
std::string Catalog::Header(std::string_view field) const {
    std::size_t start = 0;
    while (start < header.size()) {
        std::size_t end = header.find('\n', start);
        if (end == std::string::npos) end = header.size();
        const std::string_view line(header.data() + start, end - start);
        if (line.size() > field.size() && line.starts_with(field) && line[field.size()] == ':')
            return std::string(Trim(line.substr(field.size() + 1)));
        start = end + 1;
    }
    return {};
}

}  // namespace lr::platform::i18n
