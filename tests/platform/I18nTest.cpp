/*
 * Pins down translation from the bottom up: a plural rule turns a number into a form index, a
 * catalogue parses PO text and uses its header's rule to pick plural texts, and the language
 * functions choose a code, load its catalogue and format numbers and messages. Bad input has to
 * end in usable English instead of a crash or an empty label. The last tests touch process-wide
 * state, the locale variables and the active language. They restore the variables and return to
 * English at their end, so a new test that changes either must do the same.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/i18n/Catalog.h"
#include "platform/i18n/Language.h"
#include "platform/i18n/PluralRule.h"

using namespace lr::platform::i18n;

namespace {

// The rules the shipped catalogues use, as gettext's manual gives them.
constexpr const char* kRussian =
    "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);";
constexpr const char* kArabic =
    "nplurals=6; plural=(n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5);";
// The comparison itself is the index, 0 or 1. Zero therefore shares the singular form here,
// whereas English's n != 1 would give it the plural.
constexpr const char* kFrench = "nplurals=2; plural=(n > 1);";
constexpr const char* kJapanese = "nplurals=1; plural=0;";

}  // namespace

TEST(PluralRule, PicksEachLanguagesForm) {
    // The numbers sit on the edges of the rules. Russian 111 ends in 1, but 111 % 100 is 11, so
    // the first test fails; its last digit is not 2 to 4 either, which leaves form 2. 22 passes
    // the second test because 22 % 100 is at least 20, while 14 fails it. Arabic 103 leaves 3 and
    // takes form 3, but 100 leaves 0 and drops through to form 5.
    const struct {
        const char* rule;
        unsigned long long n;
        int form;
    } cases[] = {
        {kRussian, 1, 0},  {kRussian, 21, 0}, {kRussian, 11, 2},  {kRussian, 3, 1},  {kRussian, 14, 2},
        {kRussian, 22, 1}, {kRussian, 0, 2},  {kRussian, 111, 2}, {kArabic, 0, 0},   {kArabic, 1, 1},
        {kArabic, 2, 2},   {kArabic, 7, 3},   {kArabic, 103, 3},  {kArabic, 11, 4},  {kArabic, 100, 5},
        {kFrench, 0, 0},   {kFrench, 1, 0},   {kFrench, 2, 1},    {kJapanese, 1, 0}, {kJapanese, 5000, 0},
    };
    for (const auto& c : cases) {
        PluralRule rule;
        ASSERT_TRUE(rule.Parse(c.rule)) << c.rule;
        EXPECT_EQ(rule.Index(c.n), c.form) << c.rule << " n=" << c.n;
    }
}

TEST(PluralRule, ABrokenRuleKeepsEnglishAndNeverCrashes) {
    const char* refused[] = {
        "",
        "plural=n != 1;",                      // no nplurals
        "nplurals=2;",                         // no plural
        "nplurals=0; plural=0;",               // no form at all
        "nplurals=99; plural=n;",              // more forms than any language
        "nplurals=2; plural=n !=;",            // a dangling operator
        "nplurals=2; plural=(n != 1;",         // an unclosed parenthesis
        "nplurals=2; plural=n ? 1;",           // a ?: without its :
        "nplurals=2; plural=system(\"rm\");",  // not gettext's language at all
        "nplurals=2; plural=n | 1;",           // a single bar
    };
    for (const char* text : refused) {
        PluralRule rule;
        EXPECT_FALSE(rule.Parse(text)) << text;
        // The English fallback has two forms chosen by n != 1, so 1 gives index 0 and 5 gives
        // index 1. A caller that ignores the result of Parse can still ask for a form.
        EXPECT_EQ(rule.Count(), 2) << text;
        EXPECT_EQ(rule.Index(1), 0) << text;
        EXPECT_EQ(rule.Index(5), 1) << text;
    }
    // Nesting beyond any real rule, and a chain that would make evaluation recurse deeply.
    PluralRule deep;
    // The parentheses balance, so the refusal has to come from a limit on size or depth and not
    // from a syntax error.
    EXPECT_FALSE(
        deep.Parse("nplurals=2; plural=" + std::string(100000, '(') + "n" + std::string(100000, ')') + ";"));
    // There is no nesting in this text, yet 100001 operands joined from left to right make an
    // expression tree about as deep as the chain is long. A limit on parentheses alone would let
    // it through.
    std::string chain = "nplurals=2; plural=n";
    for (int i = 0; i < 100000; ++i) chain += "+n";
    EXPECT_FALSE(deep.Parse(chain + ";"));
}

TEST(PluralRule, DivisionByZeroAndFormsBeyondTheCountStayInRange) {
    PluralRule rule;
    // For n = 7 both terms divide by zero, which is undefined in C++ and commonly kills the
    // process. The evaluator has to catch a zero divisor in / and in % separately, also when it is
    // only computed, as n - n is.
    ASSERT_TRUE(rule.Parse("nplurals=3; plural=n / (n - n) + n % 0;"));
    EXPECT_EQ(rule.Index(7), 0);
    ASSERT_TRUE(rule.Parse("nplurals=2; plural=n;"));
    EXPECT_EQ(rule.Index(0), 0);
    EXPECT_EQ(rule.Index(1), 1);
    EXPECT_EQ(rule.Index(50), 1);  // form 50 does not exist: the last one
}

TEST(Catalog, ReadsEntriesContextsPluralsAndEscapes) {
    // In a raw string the backslashes stay in the text, so the parser under test has to decode \"
    // and \n itself; the compiler does not do it first.
    const char* po = R"po(# A translator's file
msgid ""
msgstr ""
"Language: ru\n"
"Plural-Forms: nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);\n"

#. The button that starts a run.
msgid "START"
msgstr "СТАРТ"

msgctxt "records"
msgid "BEST"
msgstr "РЕКОРДЫ"

msgid "BEST"
msgstr "ЛУЧШИЙ"

msgid "Say \"hi\"\n"
"and go"
msgstr "Скажи \"привет\"\n"
"и вперёд"

msgid "Collect {0} coins in one run"
msgid_plural "Collect {0} coins in one run"
msgstr[0] "Собери {0} монету за заезд"
msgstr[1] "Собери {0} монеты за заезд"
msgstr[2] "Собери {0} монет за заезд"

#, fuzzy
msgid "GARAGE"
msgstr "ГАРАЖ?"

msgid "CLOSE"
msgstr ""

#~ msgid "OLD"
#~ msgstr "СТАРОЕ"
)po";
    Catalog c;
    std::string error;
    ASSERT_TRUE(c.Parse(po, error)) << error;
    EXPECT_EQ(c.Header("Language"), "ru");
    ASSERT_NE(c.Find("START"), nullptr);
    EXPECT_EQ(*c.Find("START"), "СТАРТ");
    // BEST is in the file twice, and the entry with a context comes first. The context has to be
    // part of the key: a lookup without one must not return the records entry.
    EXPECT_EQ(*c.Find("BEST"), "ЛУЧШИЙ");
    EXPECT_EQ(*c.Find("BEST", "records"), "РЕКОРДЫ");
    // The msgid is split over two quoted lines. They are joined with nothing between them, and the
    // line break in the key comes only from the \n escape.
    ASSERT_NE(c.Find("Say \"hi\"\nand go"), nullptr);
    EXPECT_EQ(*c.Find("Say \"hi\"\nand go"), "Скажи \"привет\"\nи вперёд");
    // One number for each Russian form: 1 takes form 0, 3 takes form 1, and 30 takes form 2
    // because its last digit is 0. The English rule would give form 1 for 30, so that case shows
    // that the rule in the header is in use.
    const struct {
        unsigned long long n;
        const char* text;
    } plurals[] = {{1, "Собери {0} монету за заезд"},
                   {3, "Собери {0} монеты за заезд"},
                   {30, "Собери {0} монет за заезд"}};
    for (const auto& p : plurals) {
        const std::string* form = c.FindPlural("Collect {0} coins in one run", p.n);
        ASSERT_NE(form, nullptr) << p.n;
        EXPECT_EQ(*form, p.text) << p.n;
    }
    EXPECT_EQ(c.Find("GARAGE"), nullptr) << "a fuzzy entry is a guess, not a translation";
    EXPECT_EQ(c.Find("CLOSE"), nullptr) << "an empty translation is missing, never an empty label";
    // Lines starting with #~ are gettext's obsolete entries and have to be skipped like comments.
    EXPECT_EQ(c.Find("OLD"), nullptr);
    EXPECT_EQ(c.Find("NOT THERE"), nullptr);
}

TEST(Catalog, NamesTheLineOfTextThatIsNotPo) {
    const struct {
        const char* text;
        const char* line;
    } cases[] = {
        {"msgid \"A\"\nmsgstr \"B\"\nbogus \"C\"\n", "line 3"},
        {"msgstr \"B\"\n", "line 1"},
        {"msgid \"A\nmsgstr \"B\"\n", "line 1"},
        {"msgid \"A\"\nmsgstr[x] \"B\"\n", "line 2"},
        {"\n\n\"loose\"\n", "line 3"},
    };
    for (const auto& c : cases) {
        Catalog catalog;
        std::string error;
        EXPECT_FALSE(catalog.Parse(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.line), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(Language, NormalizesAndChoosesWithTheFallbackChain) {
    // Each preference goes through its whole fallback chain before the next one is tried: sv-SE
    // finds nothing, then fr-CA falls back to fr, and en is not reached. Case, separator, encoding
    // and @modifier do not matter, so de_AT.UTF-8@euro ends at de. POSIX does not end the search,
    // as ja_JP after it still wins.
    const struct {
        std::vector<std::string> preferred;
        const char* chosen;
    } cases[] = {
        {{"pt-BR"}, "pt_BR"},
        {{"pt_PT.UTF-8"}, "pt_BR"},  // pt-PT -> pt -> the Portuguese we ship
        {{"pt"}, "pt_BR"},
        {{"de_AT.UTF-8@euro"}, "de"},
        {{"ZH-cn"}, "zh_CN"},
        {{"zh-Hans-CN"}, "zh_CN"},
        {{"sv-SE", "fr-CA", "en"}, "fr"},  // Swedish is not shipped: the next preference
        {{"sv-SE"}, "en"},
        {{"C"}, "en"},
        {{"POSIX", "ja_JP"}, "ja"},
        {{""}, "en"},
        {{"../../etc/passwd"}, "en"},  // never a path into the catalogue folder
        {{"qps"}, "qps"},
        {{"qps-ploc"}, "qps"},  // the name other systems give their pseudo-language
        {{"qps-XX"}, "en"},     // never reached by the fallback chain
        {{}, "en"},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& p : c.preferred) joined += p + ",";
        EXPECT_EQ(Choose(c.preferred), c.chosen) << joined;
    }
    // Pieces are trimmed, the empty one between the two commas is dropped, and the order is kept
    // because it is the order of preference.
    EXPECT_EQ(SplitList(" de-AT, de ,,en-US"), (std::vector<std::string>{"de-AT", "de", "en-US"}));
}

TEST(Language, SystemPreferencesFollowTheCLibrarysOrder) {
    // A null stands for an unset variable. LC_ALL beats LC_MESSAGES, which beats LANG, and the
    // first one set decides alone: with LC_ALL at C the result is English although LANG names
    // Spanish.
    const struct {
        const char* all;
        const char* messages;
        const char* lang;
        const char* chosen;
    } cases[] = {
        {"de_DE.UTF-8", "fr_FR.UTF-8", "es_ES.UTF-8", "de"},
        {nullptr, "fr_FR.UTF-8", "es_ES.UTF-8", "fr"},
        {nullptr, nullptr, "es_ES.UTF-8", "es"},
        {"C", nullptr, "es_ES.UTF-8", "en"},
        {nullptr, nullptr, nullptr, "en"},
    };
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // The values are copied because setenv may invalidate the pointer getenv returned. The flags
    // in had tell an unset variable from an empty one, so each can be restored exactly.
    std::string saved[3];
    bool had[3];
    for (int i = 0; i < 3; ++i) {
        const char* v = std::getenv(names[i]);
        had[i] = v != nullptr;
        if (v) saved[i] = v;
    }
    for (const auto& c : cases) {
        const char* values[] = {c.all, c.messages, c.lang};
        // All three variables are set or removed for every case, so a value left by the case
        // before cannot decide this one.
        for (int i = 0; i < 3; ++i) {
            if (values[i])
                setenv(names[i], values[i], 1);
            else
                unsetenv(names[i]);
        }
        // This must stay an EXPECT: an ASSERT would leave the test at the first failure and skip
        // the restoring loop below.
        EXPECT_EQ(Choose(SystemPreferences()), c.chosen)
            << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-");
    }
    for (int i = 0; i < 3; ++i) {
        if (had[i])
            setenv(names[i], saved[i].c_str(), 1);
        else
            unsetenv(names[i]);
    }
}

TEST(Language, FormatsNumbersAsEachLanguageGroupsThem) {
    // Hindi groups the last three digits and then pairs, so 123456789 becomes 12,34,56,789. French
    // and Russian use a no-break space, which looks like a plain one in a failure message. A minus
    // sign is not counted as a digit when grouping.
    const struct {
        const char* language;
        long long value;
        const char* shown;
    } cases[] = {
        {"en", 7535, "7,535"},
        {"de", 7535, "7.535"},
        {"fr", 7535, "7\u00A0535"},
        {"ru", 1234567, "1\u00A0234\u00A0567"},
        {"es", 7535, "7535"},  // Spanish groups from five digits
        {"es", 12345, "12.345"},
        {"hi", 1234567, "12,34,567"},
        {"hi", 123456789, "12,34,56,789"},
        {"hi", 999, "999"},
        {"en", -1500, "-1,500"},
        {"ja", 0, "0"},
    };
    for (const auto& c : cases) {
        // The number format is taken from the language's entry and passed in, so the active
        // language is neither used nor changed.
        const LanguageInfo* info = FindLanguage(c.language);
        ASSERT_NE(info, nullptr) << c.language;
        EXPECT_EQ(FormatNumber(c.value, info->numbers), c.shown) << c.language << " " << c.value;
    }
}

TEST(Language, ActiveCatalogueTranslatesAndFallsBackToEnglish) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("lr_i18n_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        // The inner scope closes the stream, which flushes the catalogue to disk before
        // SetLanguage reads it.
        std::ofstream po(dir / "de.po");
        po << "msgid \"\"\nmsgstr \"\"\n\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n\n"
              "msgid \"START\"\nmsgstr \"LOS\"\n\n"
              "msgid \"{0} coin\"\nmsgid_plural \"{0} coins\"\nmsgstr[0] \"{0} Münze\"\nmsgstr[1] \"{0} "
              "Münzen\"\n";
    }
    std::string error;
    ASSERT_TRUE(SetLanguage("de", dir.string(), error)) << error;
    EXPECT_EQ(CurrentLanguage().code, "de");
    EXPECT_STREQ(Tr("START"), "LOS");
    // A text the catalogue lacks comes back as its own key. For a missing plural the number still
    // picks between the two English texts, so 4 gives "{0} lives". The braces stay unfilled, since
    // formatting is a separate step.
    EXPECT_STREQ(Tr("GARAGE"), "GARAGE");
    EXPECT_STREQ(TrN("{0} coin", "{0} coins", 1), "{0} Münze");
    EXPECT_STREQ(TrN("{0} coin", "{0} coins", 4), "{0} Münzen");
    EXPECT_STREQ(TrN("{0} life", "{0} lives", 4), "{0} lives");
    EXPECT_EQ(FormatNumber(7535), "7.535");

    // A language whose catalogue is missing, and one the game does not know: English, said why.
    error.clear();
    EXPECT_FALSE(SetLanguage("fr", dir.string(), error));
    EXPECT_NE(error.find("fr.po"), std::string::npos) << error;
    // A failed switch must not leave German active: the code, the texts and, as checked below, the
    // number format all go back to English together.
    EXPECT_EQ(CurrentLanguage().code, "en");
    EXPECT_STREQ(Tr("START"), "START");
    error.clear();
    EXPECT_FALSE(SetLanguage("xx", dir.string(), error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(FormatNumber(7535), "7,535");
    // English loads although the folder holds only de.po, and it is left active for whatever runs
    // next in this process.
    ASSERT_TRUE(SetLanguage("en", dir.string(), error));
    std::filesystem::remove_all(dir);
}

TEST(Language, ABrokenTranslationFormatsTheEnglishText) {
    const struct {
        const char* translated;
        const char* shown;
    } cases[] = {
        {"{1} Münzen für {0}", "12 Münzen für Rookie"},  // placeholders reordered: fine
        {"{2} Münzen", "Rookie: 12 coins"},              // a value the text does not have
        {"{0 Münzen", "Rookie: 12 coins"},               // an unclosed brace
        {"{0:d} Münzen", "Rookie: 12 coins"},            // a format the value does not take
        {"{1} Münzen für {2}", "Rookie: 12 coins"},      // broken after some text was written
    };
    // These are named variables because make_format_args may refer to its arguments instead of
    // copying them, so they have to outlive the formatting call.
    const std::string name = "Rookie";
    const int coins = 12;
    for (const auto& c : cases) {
        EXPECT_EQ(SafeFormat(c.translated, "{0}: {1} coins", fmt::make_format_args(name, coins)), c.shown)
            << c.translated;
        // Into a text that is shown already: nothing of it, nor of the broken attempt, is left.
        std::string shown = "NEW HIGHSCORE! 12,345m";
        SafeFormatTo(shown, c.translated, "{0}: {1} coins", fmt::make_format_args(name, coins));
        EXPECT_EQ(shown, c.shown) << c.translated;
    }
}
