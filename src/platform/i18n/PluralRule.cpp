#include "platform/i18n/PluralRule.h"

#include <cctype>
#include <string>

namespace lr::platform::i18n {

struct PluralRule::Node {
    enum Kind { Number, Variable, Not, Binary, Choice } kind = Number;
    char op[3] = {0, 0, 0};
    unsigned long long value = 0;
    std::unique_ptr<Node> a, b, c;
};

namespace {

using Node = PluralRule::Node;

// Deep enough for every rule real languages use (Arabic's is the deepest, about a dozen
// levels); a deeper one is hostile or broken and is refused before it can exhaust the stack.
constexpr int kMaxDepth = 64;

class Parser {
public:
    explicit Parser(std::string_view text) : s(text) {}

    std::unique_ptr<Node> Whole() {
        auto node = Ternary(0);
        Skip();
        if (!node || pos != s.size()) return nullptr;
        return node;
    }

private:
    std::string_view s;
    std::size_t pos = 0;
    // A long chain ("n+n+n+...") nests no deeper in the parser but builds a deep tree that the
    // evaluation walks recursively, so the size of the tree is capped as well.
    int nodes = 0;
    static constexpr int kMaxNodes = 512;

    std::unique_ptr<Node> New() {
        if (++nodes > kMaxNodes) return nullptr;
        return std::make_unique<Node>();
    }

    void Skip() {
        while (pos < s.size() && std::isspace(static_cast<unsigned char>(s[pos]))) ++pos;
    }
    bool Eat(std::string_view token) {
        Skip();
        if (s.substr(pos, token.size()) != token) return false;
        pos += token.size();
        return true;
    }
    std::unique_ptr<Node> Make(const char* op, std::unique_ptr<Node> a, std::unique_ptr<Node> b) {
        auto n = New();
        if (!n) return nullptr;
        n->kind = Node::Binary;
        n->op[0] = op[0];
        n->op[1] = op[1];
        n->a = std::move(a);
        n->b = std::move(b);
        return n;
    }

    std::unique_ptr<Node> Ternary(int depth) {
        if (depth > kMaxDepth) return nullptr;
        auto cond = Binary(0, depth + 1);
        if (!cond) return nullptr;
        if (!Eat("?")) return cond;
        auto yes = Ternary(depth + 1);
        if (!yes || !Eat(":")) return nullptr;
        auto no = Ternary(depth + 1);
        if (!no) return nullptr;
        auto n = New();
        if (!n) return nullptr;
        n->kind = Node::Choice;
        n->a = std::move(cond);
        n->b = std::move(yes);
        n->c = std::move(no);
        return n;
    }

    // Precedence levels, loosest first; each level's operators, longest spelling first so that
    // "<=" is not read as "<".
    static constexpr const char* kLevels[][4] = {
        {"||", nullptr},        {"&&", nullptr},     {"==", "!=", nullptr},
        {"<=", ">=", "<", ">"}, {"+", "-", nullptr}, {"*", "/", "%", nullptr},
    };
    static constexpr int kLevelCount = 6;

    const char* MatchOp(int level) {
        Skip();
        for (const char* op : kLevels[level]) {
            if (!op) break;
            const std::string_view token(op);
            if (s.substr(pos, token.size()) != token) continue;
            // "|" or "&" alone, "=" alone, "!" of "!=" when parsing unary: not ours.
            pos += token.size();
            return op;
        }
        return nullptr;
    }

    std::unique_ptr<Node> Binary(int level, int depth) {
        if (depth > kMaxDepth) return nullptr;
        if (level == kLevelCount) return Unary(depth + 1);
        auto left = Binary(level + 1, depth + 1);
        if (!left) return nullptr;
        while (const char* op = MatchOp(level)) {
            auto right = Binary(level + 1, depth + 1);
            if (!right) return nullptr;
            left = Make(op, std::move(left), std::move(right));
            if (!left) return nullptr;
        }
        return left;
    }

    std::unique_ptr<Node> Unary(int depth) {
        if (depth > kMaxDepth) return nullptr;
        Skip();
        if (pos < s.size() && s[pos] == '!' && (pos + 1 >= s.size() || s[pos + 1] != '=')) {
            ++pos;
            auto inner = Unary(depth + 1);
            if (!inner) return nullptr;
            auto n = New();
            if (!n) return nullptr;
            n->kind = Node::Not;
            n->a = std::move(inner);
            return n;
        }
        if (Eat("(")) {
            auto inner = Ternary(depth + 1);
            if (!inner || !Eat(")")) return nullptr;
            return inner;
        }
        if (pos < s.size() && s[pos] == 'n') {
            ++pos;
            auto n = New();
            if (!n) return nullptr;
            n->kind = Node::Variable;
            return n;
        }
        if (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) {
            unsigned long long v = 0;
            while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) {
                v = v * 10 + static_cast<unsigned long long>(s[pos] - '0');
                if (v > 1'000'000'000ull) return nullptr;  // no real rule needs more
                ++pos;
            }
            auto n = New();
            if (!n) return nullptr;
            n->value = v;
            return n;
        }
        return nullptr;
    }
};

unsigned long long Eval(const Node& node, unsigned long long n) {
    switch (node.kind) {
        case Node::Number:
            return node.value;
        case Node::Variable:
            return n;
        case Node::Not:
            return Eval(*node.a, n) == 0 ? 1 : 0;
        case Node::Choice:
            return Eval(*node.a, n) != 0 ? Eval(*node.b, n) : Eval(*node.c, n);
        case Node::Binary:
            break;
    }
    const unsigned long long a = Eval(*node.a, n);
    // && and || short-circuit as in C (a rule may guard a division with them).
    if (node.op[0] == '&') return a != 0 && Eval(*node.b, n) != 0 ? 1 : 0;
    if (node.op[0] == '|') return a != 0 || Eval(*node.b, n) != 0 ? 1 : 0;
    const unsigned long long b = Eval(*node.b, n);
    const std::string_view op(node.op);
    if (op == "==") return a == b;
    if (op == "!=") return a != b;
    if (op == "<=") return a <= b;
    if (op == ">=") return a >= b;
    if (op == "<") return a < b;
    if (op == ">") return a > b;
    if (op == "+") return a + b;
    if (op == "-") return a - b;
    if (op == "*") return a * b;
    // Division by zero is undefined in C and a crash here; a broken rule gets 0 instead.
    if (op == "/") return b == 0 ? 0 : a / b;
    if (op == "%") return b == 0 ? 0 : a % b;
    return 0;
}

// The value of `key=` in "nplurals=2; plural=n != 1;" up to its ';' (or the end).
bool Field(std::string_view header, std::string_view key, std::string_view& out) {
    std::size_t at = 0;
    while ((at = header.find(key, at)) != std::string_view::npos) {
        const bool starts =
            at == 0 || header[at - 1] == ';' || std::isspace(static_cast<unsigned char>(header[at - 1]));
        std::size_t p = at + key.size();
        while (p < header.size() && header[p] == ' ') ++p;
        if (starts && p < header.size() && header[p] == '=') {
            const std::size_t end = header.find(';', p + 1);
            out = header.substr(p + 1, end == std::string_view::npos ? std::string_view::npos : end - p - 1);
            return true;
        }
        at += key.size();
    }
    return false;
}

}  // namespace

PluralRule::PluralRule() = default;
PluralRule::~PluralRule() = default;
PluralRule::PluralRule(PluralRule&&) noexcept = default;
PluralRule& PluralRule::operator=(PluralRule&&) noexcept = default;

bool PluralRule::Parse(std::string_view header) {
    std::string_view countText, expression;
    if (!Field(header, "nplurals", countText) || !Field(header, "plural", expression)) return false;
    while (!countText.empty() && countText.front() == ' ') countText.remove_prefix(1);
    while (!countText.empty() && countText.back() == ' ') countText.remove_suffix(1);
    if (countText.empty() || countText.size() > 2) return false;
    int parsedCount = 0;
    for (char c : countText) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        parsedCount = parsedCount * 10 + (c - '0');
    }
    // gettext allows up to a handful; six covers Arabic, the most any language has.
    if (parsedCount < 1 || parsedCount > 6) return false;
    auto tree = Parser(expression).Whole();
    if (!tree) return false;
    count = parsedCount;
    root = std::move(tree);
    return true;
}

int PluralRule::Index(unsigned long long n) const {
    const unsigned long long form = root ? Eval(*root, n) : (n != 1 ? 1 : 0);
    // A rule that names a form the catalogue does not have falls back to the last one.
    return form < static_cast<unsigned long long>(count) ? static_cast<int>(form) : count - 1;
}

}  // namespace lr::platform::i18n
