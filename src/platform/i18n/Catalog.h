#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/i18n/PluralRule.h"

namespace lr::platform::i18n {

// One language's translations, read from a gettext PO file. The game reads the PO files that
// ship in data/locale/ itself rather than compiled .mo files or the C library's gettext: the
// same file then serves the desktop, the headless simulator and the web build (whose data
// folder is packed as it is), glibc's gettext would need the system's locales installed, and a
// PO file is small enough that reading it when the language is chosen costs nothing in play.
//
// Fuzzy and obsolete entries are ignored and an empty translation counts as missing, so a text
// a translator has not done yet shows in English, never as an empty label.
class Catalog {
public:
    // Parses a PO file's text. Returns false with a message naming the line on text that is not
    // PO; what was read before the fault is kept (a half-broken catalogue still helps).
    bool Parse(std::string_view text, std::string& error);
    bool Load(const std::string& path, std::string& error);

    // The translation of msgid (in msgctxt when context is not empty), or null when missing.
    const std::string* Find(std::string_view msgid, std::string_view context = {}) const;
    // The plural form for n, or null when the entry or that form is missing.
    const std::string* FindPlural(std::string_view msgid, unsigned long long n,
                                  std::string_view context = {}) const;

    const PluralRule& plural() const { return rule; }
    // A header field ("Language", "Plural-Forms"); empty when absent.
    std::string Header(std::string_view field) const;
    std::size_t size() const { return entries.size(); }
    // Every translation, each form of the plural ones (for readying the glyphs they use).
    std::vector<std::string> Texts() const;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // Keyed as gettext does: the context, an EOT byte (0x04), then msgid.
    std::unordered_map<std::string, std::vector<std::string>, Hash, std::equal_to<>> entries;
    std::string header;
    PluralRule rule;

    const std::vector<std::string>* Entry(std::string_view msgid, std::string_view context) const;
};

}  // namespace lr::platform::i18n
