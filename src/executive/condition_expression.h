// Condition expressions of the if-expression instruction, such as
// "if ( V12 >= 3 && V7 != 0 )". The text is split into pieces at the operators of
// OperatorTable, the pieces are classified with KeywordTable (numbers, variables V<octal>,
// keywords), and the tokens are parsed with this grammar:
//
//   statement      : "if" "(" expression ")"  | "exit"            (exit gives 0)
//   expression     : additive
//   additive       : multiplicative { ("+" | "-") multiplicative }
//   multiplicative : logical { ("*" | "/" | "%" | "~") logical }    (~ is exclusive or)
//   logical        : comparison { ("&&" | "||") comparison }
//   comparison     : unary { ("==" | "<=" | ">=" | "!=" | ">" | "<") unary }
//   unary          : primary | "-" unary | "!" unary
//   primary        : number | "(" expression ")"
//
// The binding differs from C: comparisons bind tighter than && and ||, which bind tighter
// than * / % ~, which bind tighter than + and -. A syntax error gives 1 (the condition is
// true) and so does running out of tokens; a parse deeper than the parser's stack limit
// gives 2.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ExprTableRecord {
    int32_t code;
    const char* text;
};

// Token codes the tables and the classifier give.
namespace ExprCode {
enum : int32_t {
    None = -1,
    Eq = 259, Le = 260, Ge = 261, Ne = 262, AndAnd = 263, OrOr = 264, PlusPlus = 265,
    MinusMinus = 266, Assign = 272, Amp = 273, Bar = 274, Caret = 275, Percent = 276,
    Gt = 277, Lt = 278, Not = 279, Tilde = 280, Question = 281, LParen = 283, RParen = 284,
    LBrace = 285, RBrace = 286, LBracket = 289, RBracket = 290, Plus = 292, Minus = 293,
    Star = 294, Slash = 295, If = 298, Else = 299, Exit = 321, Caret2 = 323, Arrow = 326,
    Number = 327, ElseIf = 331, Blank = 336, Variable = 9999,
};
}

// The splitting operators, in table order (a longer operator follows its one-character
// prefix, which the nearest-match tie-break relies on), and the classifying keywords.
extern const std::vector<ExprTableRecord> OperatorTable;
extern const std::vector<ExprTableRecord> KeywordTable;

struct ExprToken {
    std::string text;
    int32_t code = ExprCode::None;
    int32_t unused = -1;
    double value = 0.0;
};

std::vector<ExprToken> TokenizeExpression(const std::string& text);

// Replaces every variable token (V followed by an octal number) by a number token holding
// the variable's value.
void ResolveExprVariables(std::vector<ExprToken>& tokens,
                          const std::function<int32_t(int32_t)>& get_variable);

// The condition's value over resolved tokens (tokens with a negative code are passed
// over).
int32_t ParseCondition(const std::vector<ExprToken>& tokens);

// A double truncated toward zero into int32: saturating, NaN gives 0.
int32_t TruncateToInt32(double v);

// The whole evaluation of a condition text as opcode 139 does it (after unmasking):
// "{" appended when the text is not empty, tokenized, variables resolved, parsed.
int32_t EvaluateCondition(const std::string& text,
                          const std::function<int32_t(int32_t)>& get_variable);
