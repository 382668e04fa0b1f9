/*
 * Evaluates the text of a condition to one int32 in passes that must run in order: cutting and
 * classifying tokens, replacing variable tokens by numbers, then a parse that computes values as
 * it goes and builds no tree. EvaluateCondition chains them, and the token vector carries the
 * state from one pass to the next. The parser has no access to variables, so a token still marked
 * Variable when it gets there is a syntax error. The codes 1 and 2 for failed parses are also
 * possible results of a valid expression, so a caller cannot tell them apart.
 */
#include "executive/condition_expression.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

// These rows give the cut points; the tokenizer keeps just their text and looks the code up again
// in KeywordTable. A space or a single "=" is therefore cut out here, finds no keyword there,
// keeps the code None and is passed over by the parser.
const std::vector<ExprTableRecord> OperatorTable = {
    {336, " "},  {272, "="},  {259, "=="}, {279, "!"},  {262, "!="}, {293, "-"},  {266, "--"},
    {273, "&"},  {263, "&&"}, {274, "|"},  {264, "||"}, {292, "+"},  {265, "++"}, {294, "*"},
    {295, "/"},  {277, ">"},  {261, ">="}, {278, "<"},  {260, "<="}, {276, "%"},  {280, "~"},
    {281, "?"},  {283, "("},  {284, ")"},  {285, "{"},  {286, "}"},  {323, "^"},
};

// The first matching row wins, so "^" gets 275. BinaryLevel has no level for that code, and the
// parse ends as a syntax error.
const std::vector<ExprTableRecord> KeywordTable = {
    {259, "=="}, {260, "<="}, {261, ">="}, {262, "!="}, {326, "->"}, {263, "&&"},
    {264, "||"}, {265, "++"}, {266, "--"}, {273, "&"},  {274, "|"},  {275, "^"},
    {276, "%"},  {277, ">"},  {278, "<"},  {279, "!"},  {280, "~"},  {281, "?"},
    {283, "("},  {284, ")"},  {285, "{"},  {286, "}"},  {289, "["},  {290, "]"},
    {292, "+"},  {293, "-"},  {294, "*"},  {295, "/"},  {323, "^"},  {298, "if"},
    {331, "elseif"}, {299, "else"}, {321, "exit"},
};

// Casting NaN or an out-of-range double to int32_t is undefined in C++, so these tests must
// precede the cast. In range, 2.9 gives 2 and -2.9 gives -2.
int32_t TruncateToInt32(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return int32_t(v);
}

// "if(V12>=3){" is cut into "if", "(", "V12", ">=", "3", ")", an empty piece and "{".
std::vector<ExprToken> TokenizeExpression(const std::string& text) {
    // Split at the nearest operator; at equal distance the later record wins.
    std::vector<std::string> pieces;
    size_t i = 0;
    while (i < text.size()) {
        size_t best_at = std::string::npos;
        const ExprTableRecord* best = nullptr;
        for (const ExprTableRecord& op : OperatorTable) {
            size_t at = text.find(op.text, i);
            // In "3>=2" both ">" and ">=" are found at 1. With < instead of <= the cut would be
            // ">" and then "=", which the parser skips, and the test would become 3 > 2.
            if (at != std::string::npos && (best == nullptr || at <= best_at)) {
                best_at = at;
                best = &op;
            }
        }
        // No operator is left, so the rest of the text yields no piece: a last word is kept only
        // if an operator follows it.
        if (!best) {
            ++i;
            continue;
        }
        pieces.push_back(text.substr(i, best_at - i));
        pieces.push_back(best->text);
        i = best_at + std::strlen(best->text);
    }

    // Drop empty pieces and classify the others.
    std::vector<ExprToken> tokens;
    for (const std::string& piece : pieces) {
        if (piece.empty()) continue;
        ExprToken t;
        t.text = piece;
        bool keyword = false;
        for (const ExprTableRecord& k : KeywordTable) {
            if (piece == k.text) {
                t.code = k.code;
                keyword = true;
                break;
            }
        }
        if (!keyword) {
            if (piece.size() >= 2 && piece[0] == '0' && (piece[1] == 'x' || piece[1] == 'X')) {
                unsigned long long v = std::strtoull(piece.c_str(), nullptr, 16);
                // The value range of a 32-bit unsigned conversion.
                if (v > 0xFFFFFFFFull) v = 0xFFFFFFFFull;
                // 0xFFFFFFFF is stored as 4294967295.0, which the parser later saturates to
                // 2147483647 rather than reading it as -1.
                t.value = double(v);
                t.code = ExprCode::Number;
            } else {
                t.value = std::strtod(piece.c_str(), nullptr);
                // strtod also returns 0 for text that is no number, so a leading '0' is what marks
                // a real zero. "V12" gives 0 as well and goes on to the variable test.
                if (t.value != 0.0 || std::isnan(t.value) || piece[0] == '0') {
                    t.code = ExprCode::Number;
                } else if (piece[0] == 'V') {
                    t.code = ExprCode::Variable;
                }
            }
        }
        tokens.push_back(std::move(t));
    }
    return tokens;
}

void ResolveExprVariables(std::vector<ExprToken>& tokens,
                          const std::function<int32_t(int32_t)>& get_variable) {
    for (ExprToken& t : tokens) {
        if (t.code != ExprCode::Variable) continue;
        // The digits after the V are octal: "V12" reads variable 10. Reading stops at the first
        // character that is no octal digit, so "V8" reads variable 0.
        long long index = std::strtoll(t.text.c_str() + 1, nullptr, 8);
        if (index > INT32_MAX) index = INT32_MAX;
        if (index < INT32_MIN) index = INT32_MIN;
        t.code = ExprCode::Number;
        t.value = double(get_variable(int32_t(index)));
    }
}

namespace {

// Binary operators by binding level: 1 additive, 2 multiplicative, 3 logical,
// 4 comparison. 0 means the code is no binary operator.
int BinaryLevel(int32_t code) {
    // A higher level binds tighter. In "2 * 3 && 1" the && is applied first, giving 2 * 1 = 2.
    switch (code) {
        case ExprCode::Plus: case ExprCode::Minus: return 1;
        case ExprCode::Star: case ExprCode::Slash: case ExprCode::Percent: case ExprCode::Tilde:
            return 2;
        case ExprCode::AndAnd: case ExprCode::OrOr: return 3;
        case ExprCode::Eq: case ExprCode::Le: case ExprCode::Ge: case ExprCode::Ne:
        case ExprCode::Gt: case ExprCode::Lt:
            return 4;
        default: return 0;
    }
}

// Keeps the low 32 bits, so overflow wraps: 2147483647 + 1 gives -2147483648. The callers compute
// in 64 bits, where no sum, difference or product of two int32 values can overflow.
int32_t Wrap(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

int32_t ApplyBinary(int32_t code, int32_t a, int32_t b) {
    switch (code) {
        case ExprCode::Plus: return Wrap(int64_t(a) + b);
        case ExprCode::Minus: return Wrap(int64_t(a) - b);
        case ExprCode::Star: return Wrap(int64_t(a) * b);
        case ExprCode::Slash:
            if (b == 0) return 0;
            // This quotient does not fit in int32 and the division would be undefined; the result
            // is the wrapped value. The remainder below needs its -1 test for the same reason.
            if (a == INT32_MIN && b == -1) return INT32_MIN;
            return a / b;
        case ExprCode::Percent:
            if (b == 0 || b == -1) return 0;
            return a % b;
        case ExprCode::Tilde: return a ^ b;
        // Both operands are already computed here, so && and || do not short-circuit.
        case ExprCode::AndAnd: return (a != 0 && b != 0) ? 1 : 0;
        case ExprCode::OrOr: return (a != 0 || b != 0) ? 1 : 0;
        case ExprCode::Eq: return a == b;
        case ExprCode::Le: return a <= b;
        case ExprCode::Ge: return a >= b;
        case ExprCode::Ne: return a != b;
        case ExprCode::Gt: return a > b;
        case ExprCode::Lt: return a < b;
        default: return 0;
    }
}

constexpr int32_t kSyntaxError = 1;
constexpr int32_t kStackOverflow = 2;
// The parser's stack limit. The depth counted is that of a shift-reduce parse of the
// grammar: the start state, the statement's "if" and "(", two entries per pending binary
// operator (its left operand and the operator), one per pending unary operator or
// opening parenthesis, one for an operand on top.
constexpr size_t kMaxStack = 10000;

// An operator-precedence parse with explicit stacks, so that deep nesting needs no deep
// recursion.
class ConditionParser {
public:
    explicit ConditionParser(const std::vector<ExprToken>& tokens) : tokens_(tokens) {}

    // Alternates between expecting an operand and expecting an operator. The statement's own "("
    // is consumed before the loop and never pushed, which is how its closing parenthesis is
    // recognised; tokens after that one, such as the appended "{", are not read.
    int32_t Run() {
        int32_t code = Next();
        if (code == ExprCode::Exit) return 0;
        if (code != ExprCode::If) return kSyntaxError;
        if (Next() != ExprCode::LParen) return kSyntaxError;
        bool expect_operand = true;
        for (;;) {
            code = Next();
            if (code == kEnd) return kSyntaxError;
            if (expect_operand) {
                if (code == ExprCode::Number) {
                    values_.push_back(TruncateToInt32(tokens_[last_].value));
                    expect_operand = false;
                } else if (code == ExprCode::Minus || code == ExprCode::Not ||
                           code == ExprCode::LParen) {
                    ops_.push_back(code == ExprCode::LParen ? kOpen : (code == ExprCode::Minus
                                                                          ? kNegate
                                                                          : kLogicalNot));
                } else {
                    return kSyntaxError;
                }
                if (Depth() > kMaxStack) return kStackOverflow;
                continue;
            }
            // An operand is on top: a binary operator or a closing parenthesis.
            if (int level = BinaryLevel(code)) {
                // Reducing before the push makes equal levels associate to the left: in "7 - 2 -
                // 1" the second minus first turns 7 - 2 into 5. In "2 + 3 * 4" the plus stays
                // pending, because its level 1 is below 2.
                ReduceWhile(level);
                ops_.push_back(code);
                expect_operand = true;
                if (Depth() > kMaxStack) return kStackOverflow;
                continue;
            }
            if (code == ExprCode::RParen) {
                ReduceWhile(1);
                if (ops_.empty()) return values_.back();  // the statement's parenthesis
                ops_.pop_back();                           // an inner "("
                continue;
            }
            return kSyntaxError;
        }
    }

private:
    // The markers are negative so that they cannot collide with token codes, as Next returns no
    // negative code but kEnd.
    static constexpr int32_t kEnd = INT32_MIN;
    static constexpr int32_t kOpen = -10;
    static constexpr int32_t kNegate = -11;
    static constexpr int32_t kLogicalNot = -12;

    int32_t Next() {
        while (next_ < tokens_.size()) {
            size_t i = next_++;
            if (tokens_[i].code >= 0) {
                last_ = i;
                return tokens_[i].code;
            }
        }
        return kEnd;
    }

    // Every pending binary operator holds its left operand in `values_`, so the values
    // beyond those are the operand on top.
    size_t Depth() const { return 3 + ops_.size() + values_.size(); }

    // Applies pending unary operators on the operand on top, then pending binary
    // operators of level `level` or tighter (all of them associate to the left).
    void ReduceWhile(int level) {
        // Unary operators are applied whatever the level, innermost first: "!-5" negates to -5,
        // then gives 0. An opening parenthesis stops the loop, so nothing outside it is reduced
        // early.
        while (!ops_.empty()) {
            int32_t op = ops_.back();
            if (op == kNegate || op == kLogicalNot) {
                int32_t& v = values_.back();
                v = op == kNegate ? Wrap(-int64_t(v)) : (v == 0 ? 1 : 0);
                ops_.pop_back();
            } else if (op >= 0 && BinaryLevel(op) >= level) {
                int32_t b = values_.back();
                values_.pop_back();
                int32_t a = values_.back();
                values_.back() = ApplyBinary(op, a, b);
                ops_.pop_back();
            } else {
                break;
            }
        }
    }

    const std::vector<ExprToken>& tokens_;
    size_t next_ = 0;
    size_t last_ = 0;
    std::vector<int32_t> ops_;     // binary codes, or kOpen / kNegate / kLogicalNot
    std::vector<int32_t> values_;  // operands
};

}  // namespace

int32_t ParseCondition(const std::vector<ExprToken>& tokens) {
    return ConditionParser(tokens).Run();
}

int32_t EvaluateCondition(const std::string& text,
                          const std::function<int32_t(int32_t)>& get_variable) {
    std::string t = text;
    // The tokenizer drops text behind the last operator, so without this "exit" would yield no
    // token and give 1 instead of 0.
    if (!t.empty()) t += '{';
    std::vector<ExprToken> tokens = TokenizeExpression(t);
    ResolveExprVariables(tokens, get_variable);
    return ParseCondition(tokens);
}
