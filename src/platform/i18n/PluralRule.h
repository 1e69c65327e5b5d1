#pragma once

#include <memory>
#include <string_view>

namespace lr::platform::i18n {

// A catalogue's "Plural-Forms" rule: how many forms a language has and which one a count takes.
// The expression is gettext's little C language (n, whole numbers, ! * / % + - < <= > >= == !=
// && || ?: and parentheses). Catalogues are data, so a rule that does not parse, nests too deep,
// divides by zero or picks a form beyond nplurals never stops the game: Parse reports failure and
// the caller keeps English's rule; Index always answers a form below Count().
class PluralRule {
public:
    // English's rule, two forms: n != 1.
    PluralRule();
    ~PluralRule();
    PluralRule(PluralRule&&) noexcept;
    PluralRule& operator=(PluralRule&&) noexcept;

    // Parses the header's value ("nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : ...);").
    // Returns false, leaving the rule as it was, when it is malformed.
    bool Parse(std::string_view header);

    int Count() const { return count; }
    // The form a count takes, in [0, Count()).
    int Index(unsigned long long n) const;

    struct Node;

private:
    int count = 2;
    std::unique_ptr<Node> root;
};

}  // namespace lr::platform::i18n
