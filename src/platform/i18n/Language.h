#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/i18n/Catalog.h"

namespace lr::platform::i18n {

// How a language writes a whole number: the group separator, how many digits a number needs
// before it is grouped at all (Spanish writes 7535 but 12.345), and the Indian grouping in twos
// above the thousands (12,34,567).
struct NumberStyle {
    std::string_view group = ",";
    int minimumDigitsToGroup = 4;
    bool indian = false;
};

struct LanguageInfo {
    std::string_view code;        // the catalogue's name, "pt_BR"
    std::string_view nativeName;  // as the language names itself, for the LANGUAGE screen
    bool rightToLeft = false;
    bool pseudo = false;  // the made-up language for finding texts that bypass the catalogue
    NumberStyle numbers;
};

// Every language the game ships: English (the source) first, then the translations, the
// pseudo-language last.
const std::vector<LanguageInfo>& Languages();
// Null when the game has no such catalogue; the code as Normalize gives it.
const LanguageInfo* FindLanguage(std::string_view code);

// A language tag in any of the spellings systems use ("pt-BR", "pt_BR.UTF-8@euro", "PT_br")
// as the catalogues are named ("pt_BR"); empty for "C", "POSIX" and what is no tag at all.
std::string Normalize(std::string_view tag);
// The first of the player's or the system's preferred languages the game has, trying each
// tag, then its language alone (pt-PT, then pt), then any variant of that language we ship
// (pt: pt_BR); English when none matches. The pseudo-language is chosen only by its own code.
std::string Choose(const std::vector<std::string>& preferred);
// The desktop's preferences, in the order the C library weighs them: LC_ALL, LC_MESSAGES, LANG.
std::vector<std::string> SystemPreferences();
// A browser's navigator.languages, joined by commas ("de-AT,de,en-US").
std::vector<std::string> SplitList(std::string_view list);

// The language every text is shown in: process-wide, like the fonts, because the texts are
// read by every layer and a window shows one language. Set at boot and when the player picks;
// a catalogue once read stays for the process, so the texts handed out earlier stay valid.
// Loads <localeDir>/<code>.po. On an unknown code or a catalogue that cannot be read, keeps
// English and says why in `error` (returns false); a catalogue that fails half-way is used for
// what it has.
bool SetLanguage(std::string_view code, const std::string& localeDir, std::string& error);
const LanguageInfo& CurrentLanguage();
// The active catalogue's translations (none for English).
std::vector<std::string> CurrentTexts();

// The active language's text for an English msgid, the msgid itself when the catalogue has no
// translation. Tr's string literals are what scripts/i18n-update extracts; texts from the data
// files go through the same functions (their msgids come from scripts/i18n-json).
const char* Tr(const char* msgid);
const std::string& Tr(const std::string& msgid);
// With a context, for an English word that needs two translations.
const char* TrC(const char* context, const char* msgid);
// The plural form for a count (the English pair chooses by n != 1).
const char* TrN(const char* singular, const char* plural, unsigned long long n);
const std::string& TrN(const std::string& singular, const std::string& plural, unsigned long long n);

// Formats a translated text with fmt's {0} placeholders. A translation is data and may be
// broken ("{2}" where the text has two values, an unclosed brace): then the English text is
// formatted instead, so a bad catalogue shows English, never stops the game.
std::string SafeFormat(std::string_view translated, std::string_view english, fmt::format_args args);
// The same into `out`, replacing what it held: a text rewritten in play (the best distance on
// the dead screen) reuses the room made for it with its screen instead of a new string.
void SafeFormatTo(std::string& out, std::string_view translated, std::string_view english,
                  fmt::format_args args);

template <class... Args>
std::string TrF(const char* msgid, const Args&... args) {
    return SafeFormat(Tr(msgid), msgid, fmt::make_format_args(args...));
}
template <class... Args>
std::string TrF(const std::string& msgid, const Args&... args) {
    return SafeFormat(Tr(msgid), msgid, fmt::make_format_args(args...));
}
template <class... Args>
void TrFTo(std::string& out, const char* msgid, const Args&... args) {
    SafeFormatTo(out, Tr(msgid), msgid, fmt::make_format_args(args...));
}
// A plural text for n, formatted; n is usually one of the values too.
template <class... Args>
std::string TrNF(const char* singular, const char* plural, unsigned long long n, const Args&... args) {
    return SafeFormat(TrN(singular, plural, n), n == 1 ? singular : plural, fmt::make_format_args(args...));
}
template <class... Args>
std::string TrNF(const std::string& singular, const std::string& plural, unsigned long long n,
                 const Args&... args) {
    return SafeFormat(TrN(singular, plural, n), n == 1 ? singular : plural, fmt::make_format_args(args...));
}

template <class... Args>
void TrNFTo(std::string& out, const char* singular, const char* plural, unsigned long long n,
            const Args&... args) {
    SafeFormatTo(out, TrN(singular, plural, n), n == 1 ? singular : plural, fmt::make_format_args(args...));
}

// The translation of a text with one value, "{0}", filled in ("{0}m", "{0}%"): for counters
// rewritten every frame, it allocates nothing beyond its result (short ones stay in the
// string's own buffer). A translation without "{0}" is broken and the English one is used.
std::string TrValue(const char* msgid, std::string_view value);

// A whole number as the active language groups it ("7,535", "7.535", "7 535", "12,34,567").
std::string FormatNumber(long long value);
std::string FormatNumber(long long value, const NumberStyle& style);

}  // namespace lr::platform::i18n
