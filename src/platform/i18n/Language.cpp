/*
 * Picks a language, loads its catalogue and serves translated texts and grouped numbers from it.
 * SetLanguage does its work under a mutex and publishes the result as one atomic pointer, which
 * the lookup functions read without locking. Both the published records and the catalogues live in
 * static maps that nothing is erased from, so pointers handed out earlier stay valid after a
 * change of language. Before the first SetLanguage, and for English, there is no catalogue and the
 * lookups return the English they were given.
 */
#include "platform/i18n/Language.h"

#include <fmt/format.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>

namespace lr::platform::i18n {

namespace {

// The narrow languages' group separator is a no-break space, so a number never breaks across
// lines ("7 535 m").
constexpr std::string_view kNoBreakSpace = "\u00A0";

// What one atomic pointer publishes, so a reader gets the language and its catalogue as a pair.
struct Active {
    const LanguageInfo* info = nullptr;
    const Catalog* catalog = nullptr;  // null for English
};

// Held for the whole of SetLanguage; it guards the map of loaded catalogues and the map of
// published records.
std::mutex& LoadMutex() {
    static std::mutex m;
    return m;
}
// Every catalogue read in the process, never freed: a label may still hold a text of the
// language the player left.
std::map<std::string, std::unique_ptr<Catalog>, std::less<>>& Loaded() {
    static std::map<std::string, std::unique_ptr<Catalog>, std::less<>> loaded;
    return loaded;
}
std::atomic<const Active*>& Current() {
    static std::atomic<const Active*> current{nullptr};
    return current;
}

// The acquire pairs with the release store in SetLanguage: a reader that sees the new pointer also
// sees the record and catalogue written before it.
const Catalog* ActiveCatalog() {
    const Active* a = Current().load(std::memory_order_acquire);
    return a ? a->catalog : nullptr;
}

}  // namespace

// The order matters: English must stay first, because SetLanguage and CurrentLanguage take front()
// as English, and Choose takes the first variant that matches. The vector is never changed, so
// pointers to its entries can be kept.
const std::vector<LanguageInfo>& Languages() {
    static const std::vector<LanguageInfo> all = {
        {"en", "English", false, false, {",", 4, false}},
        {"es", "Español", false, false, {".", 5, false}},
        {"pt_BR", "Português (Brasil)", false, false, {".", 4, false}},
        {"fr", "Français", false, false, {kNoBreakSpace, 4, false}},
        {"de", "Deutsch", false, false, {".", 4, false}},
        {"it", "Italiano", false, false, {".", 4, false}},
        {"ru", "Русский", false, false, {kNoBreakSpace, 4, false}},
        {"tr", "Türkçe", false, false, {".", 4, false}},
        {"id", "Bahasa Indonesia", false, false, {".", 4, false}},
        {"ar", "العربية", true, false, {",", 4, false}},
        {"hi", "हिन्दी", false, false, {",", 4, true}},
        {"ja", "日本語", false, false, {",", 4, false}},
        {"ko", "한국어", false, false, {",", 4, false}},
        {"zh_CN", "简体中文", false, false, {",", 4, false}},
        {"qps", "[Ƥŝéûδö]", false, true, {",", 4, false}},
    };
    return all;
}

// Normalizes the code itself, so "pt-br" finds pt_BR. A tag that normalizes to nothing matches no
// entry.
const LanguageInfo* FindLanguage(std::string_view code) {
    const std::string wanted = Normalize(code);
    for (const auto& l : Languages())
        if (l.code == wanted) return &l;
    return nullptr;
}

std::string Normalize(std::string_view tag) {
    // Drop the encoding and modifier ("de_DE.UTF-8@euro").
    tag = tag.substr(0, tag.find_first_of(".@"));
    // Checked after the encoding is cut off, so "C.UTF-8" counts as well.
    if (tag == "C" || tag == "POSIX") return {};
    // language[-Script][-REGION][-variants...]: nothing ships by script or variant, so only
    // the language and the region count ("zh-Hans-CN" is zh_CN).
    std::string language, region;
    int part = 0;
    std::size_t start = 0;
    // With <=, a trailing separator gives one more, empty part: "en_" is refused instead of being
    // read as "en".
    while (start <= tag.size()) {
        std::size_t end = tag.find_first_of("-_", start);
        if (end == std::string_view::npos) end = tag.size();
        const std::string_view sub = tag.substr(start, end - start);
        start = end + 1;
        if (sub.empty() || sub.size() > 8) return {};
        for (char c : sub)
            if (!std::isalnum(static_cast<unsigned char>(c))) return {};
        // Despite its name it returns capitals when upper is true. The casts are needed because
        // the ctype functions are undefined for negative char values.
        auto lower = [](std::string_view s, bool upper) {
            std::string out;
            for (char c : s)
                out.push_back(static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c))
                                                      : std::tolower(static_cast<unsigned char>(c))));
            return out;
        };
        if (part == 0) {
            if (sub.size() < 2 || sub.size() > 3) return {};
            // The first later part shaped like a region wins: two characters, or three starting
            // with a digit, so "es-419" gives es_419. Other parts, such as "Hans", are passed
            // over.
            language = lower(sub, false);
        } else if (region.empty() &&
                   (sub.size() == 2 ||
                    (sub.size() == 3 && std::isdigit(static_cast<unsigned char>(sub[0]))))) {
            region = lower(sub, true);
        }
        ++part;
    }
    return region.empty() ? language : language + "_" + region;
}

// Each preference goes through all three steps before the next is looked at, so {"pt-PT", "en"}
// gives pt_BR: pt_PT and pt are not in the list, but a variant of pt is.
std::string Choose(const std::vector<std::string>& preferred) {
    for (const auto& raw : preferred) {
        const std::string tag = Normalize(raw);
        if (tag.empty()) continue;
        // The one step that can return the pseudo-language; the two below exclude it.
        if (const auto* exact = FindLanguage(tag)) return std::string(exact->code);
        const std::string language = tag.substr(0, tag.find('_'));
        if (const auto* bare = FindLanguage(language); bare && !bare->pseudo) return std::string(bare->code);
        for (const auto& l : Languages())
            if (!l.pseudo && l.code.substr(0, l.code.find('_')) == language) return std::string(l.code);
    }
    return "en";
}

// Returns at most one tag. A variable set to the empty string counts as unset and the next is
// tried.
std::vector<std::string> SystemPreferences() {
    std::vector<std::string> out;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The C library stops at the first one set, even to "C": that is the user's choice of
        // no translation, so English.
        if (value && *value) {
            out.emplace_back(value);
            break;
        }
    }
    return out;
}

// Keeps the order, which Choose takes as the order of preference, and drops empty items:
// "de-AT,,en" gives two.
std::vector<std::string> SplitList(std::string_view list) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string_view::npos) end = list.size();
        std::string_view item = list.substr(start, end - start);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        if (!item.empty()) out.emplace_back(item);
        start = end + 1;
    }
    return out;
}

bool SetLanguage(std::string_view code, const std::string& localeDir, std::string& error) {
    std::lock_guard lock(LoadMutex());
    // Records are kept per language, and map nodes do not move, so the address published below
    // stays good as further languages are added.
    static std::map<std::string, Active, std::less<>> actives;
    const LanguageInfo* info = FindLanguage(code);
    const LanguageInfo* english = &Languages().front();
    auto activate = [&](const LanguageInfo* l, const Catalog* c) {
        Active& slot = actives[std::string(l->code)];
        slot = Active{l, c};
        Current().store(&slot, std::memory_order_release);
    };
    // This also replaces a language that was active before: a failed call leaves English, not the
    // previous choice.
    if (!info) {
        error = fmt::format("no language '{}'; English is used", code);
        activate(english, nullptr);
        return false;
    }
    if (info == english) {
        activate(english, nullptr);
        return true;
    }
    auto& loaded = Loaded();
    // A catalogue already read is reused whatever localeDir says, so the folder matters only until
    // the language has loaded.
    auto it = loaded.find(info->code);
    if (it == loaded.end()) {
        auto catalog = std::make_unique<Catalog>();
        std::string why;
        const std::string path = fmt::format("{}/{}.po", localeDir, info->code);
        const bool ok = catalog->Load(path, why);
        // A catalogue that broke off is still used if it holds at least one entry. One with none
        // is not stored, so a later call reads the file again.
        if (!ok && catalog->size() == 0) {
            error = fmt::format("{}; English is used", why);
            activate(english, nullptr);
            return false;
        }
        // The call still returns true here, so a caller that wants to report a half-read catalogue
        // must look at error as well. A clean success leaves error as it was.
        if (!ok) error = why;
        it = loaded.emplace(std::string(info->code), std::move(catalog)).first;
    }
    activate(info, it->second.get());
    return true;
}

const LanguageInfo& CurrentLanguage() {
    const Active* a = Current().load(std::memory_order_acquire);
    return a ? *a->info : Languages().front();
}

std::vector<std::string> CurrentTexts() {
    const Catalog* c = ActiveCatalog();
    return c ? c->Texts() : std::vector<std::string>{};
}

// The result is either the caller's own pointer or text owned by the catalogue, so it must not be
// freed.
const char* Tr(const char* msgid) {
    const Catalog* c = ActiveCatalog();
    if (!c) return msgid;
    const std::string* found = c->Find(msgid);
    return found ? found->c_str() : msgid;
}

// May return its own argument, so a reference obtained from a temporary must not be kept past the
// full expression.
const std::string& Tr(const std::string& msgid) {
    const Catalog* c = ActiveCatalog();
    if (!c || msgid.empty()) return msgid;
    const std::string* found = c->Find(msgid);
    return found ? *found : msgid;
}

const char* TrC(const char* context, const char* msgid) {
    const Catalog* c = ActiveCatalog();
    if (!c) return msgid;
    // Find takes the msgid first and the context second, the reverse of this function. An empty
    // context makes it a plain lookup.
    const std::string* found = c->Find(msgid, context);
    return found ? found->c_str() : msgid;
}

// The catalogue is searched by the singular and its own rule picks the form. The fallback uses the
// English rule, so 0 takes the plural.
const char* TrN(const char* singular, const char* plural, unsigned long long n) {
    const Catalog* c = ActiveCatalog();
    if (c)
        if (const std::string* found = c->FindPlural(singular, n)) return found->c_str();
    return n == 1 ? singular : plural;
}

const std::string& TrN(const std::string& singular, const std::string& plural, unsigned long long n) {
    const Catalog* c = ActiveCatalog();
    if (c && !singular.empty())
        if (const std::string* found = c->FindPlural(singular, n)) return *found;
    return n == 1 ? singular : plural;
}

// The arguments are only viewed, so the same args serve both attempts. Only format errors are
// caught; others, such as running out of memory, reach the caller.
std::string SafeFormat(std::string_view translated, std::string_view english, fmt::format_args args) {
    try {
        return fmt::vformat(translated, args);
    } catch (const fmt::format_error&) {
    }
    try {
        return fmt::vformat(english, args);
    } catch (const fmt::format_error&) {
        // The English text is ours and checked by the tests; shown as it is rather than lost.
        return std::string(english);
    }
}

// Neither pattern may be a view into out, which is cleared before they are read.
void SafeFormatTo(std::string& out, std::string_view translated, std::string_view english,
                  fmt::format_args args) {
    // A broken pattern may have written part of its text before it failed: start over each time.
    try {
        out.clear();
        fmt::vformat_to(std::back_inserter(out), translated, args);
        return;
    } catch (const fmt::format_error&) {
    }
    try {
        out.clear();
        fmt::vformat_to(std::back_inserter(out), english, args);
    } catch (const fmt::format_error&) {
        // Replaces whatever the failed English attempt had already written.
        out.assign(english);
    }
}

// Plain replacement, not fmt formatting: only the first "{0}" is filled and other braces are
// copied as they stand. "{0}m" with "535" gives "535m". If the English has no "{0}" either, it is
// returned without the value.
std::string TrValue(const char* msgid, std::string_view value) {
    std::string_view pattern = Tr(msgid);
    std::size_t at = pattern.find("{0}");
    if (at == std::string_view::npos) {
        pattern = msgid;
        at = pattern.find("{0}");
    }
    std::string out;
    if (at == std::string_view::npos) return out.append(pattern);
    out.reserve(pattern.size() - 3 + value.size());
    out.append(pattern.substr(0, at)).append(value).append(pattern.substr(at + 3));
    return out;
}

// Collects the digits from the last to the first, then writes them out in reverse with separators.
// The do loop runs at least once, so 0 gives "0".
std::string FormatNumber(long long value, const NumberStyle& style) {
    char digits[24];
    int count = 0;
    // Negating in unsigned arithmetic also works for the lowest long long, whose magnitude does
    // not fit the signed type. That magnitude has 19 digits, so the buffer has room.
    unsigned long long v =
        value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    do {
        digits[count++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0);
    // The count leaves out the sign: with a minimum of 5, -7535 has four digits and stays
    // ungrouped, while 12345 is grouped.
    const bool grouped = count >= style.minimumDigitsToGroup;
    std::string out;
    if (value < 0) out.push_back('-');
    for (int i = count - 1; i >= 0; --i) {
        out.push_back(digits[i]);
        // i digits follow this one; a separator goes where the groups of three (or, in Indian
        // grouping, of two above the first three) begin.
        if (!grouped || i == 0) continue;
        // For 1234567 in Indian grouping, separators follow the digits with i = 5 and i = 3,
        // giving 12,34,567; otherwise i = 6 and i = 3 give 1,234,567. The i > 3 test is needed
        // because at i = 1 the remainder of -2 by 2 is also 0, which would split the last three
        // digits.
        const bool boundary = style.indian ? (i == 3 || (i > 3 && (i - 3) % 2 == 0)) : i % 3 == 0;
        if (boundary) out.append(style.group);
    }
    return out;
}

std::string FormatNumber(long long value) {
    return FormatNumber(value, CurrentLanguage().numbers);
}

}  // namespace lr::platform::i18n
