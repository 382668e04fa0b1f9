// Condition expressions: tokenizing, the grammar's unusual binding, errors.
#include <gtest/gtest.h>

#include "executive/condition_expression.h"
#include "executive_fixture.h"

namespace {

// The map is a private copy, and vars[i] adds a zero for an index it lacks, so variables a test
// does not list read as 0.
int32_t Eval(const std::string& text, std::map<int32_t, int32_t> vars = {}) {
    return EvaluateCondition(text, [&](int32_t i) { return vars[i]; });
}

TEST(ConditionExpression, ValuesAndBinding) {
    struct Case {
        const char* text;
        int32_t expected;
    };
    // Comparisons bind tighter than arithmetic, and operators of one level group from the left: 3
    // > 2 > 1 is (3 > 2) > 1, so 1 > 1, so 0. && and || share a level, which makes 1 || 1 && 0
    // come out as (1 || 1) && 0 = 0. Numbers are decimal despite a leading zero, and fractions are
    // cut off.
    const Case cases[] = {
        {"if ( 1 + 2 * 3 )", 7},
        {"if ( ( 1 + 2 ) * 3 )", 9},
        {"if ( 1 - 2 - 3 )", -4},
        {"if ( 8 / 2 / 2 )", 2},
        {"if ( 7 % 4 )", 3},
        {"if ( 1 ~ 2 )", 3},
        {"if ( - 2 * 3 )", -6},
        {"if ( ! 0 + 1 )", 2},
        {"if ( 1 + 2 == 3 )", 1},   // 1 + (2 == 3)
        {"if ( 2 * 3 == 3 )", 2},   // 2 * (3 == 3)
        {"if ( 0 && 1 || 1 )", 1},
        {"if ( 1 || 1 && 0 )", 0},
        {"if ( 3 > 2 > 1 )", 0},
        {"if ( 0x1F == 31 )", 1},
        {"if ( 010 == 10 )", 1},
        {"if ( 1.9 == 1 )", 1},
        {"if(2<=2)", 1},
        {"if ( 5 != 5 )", 0},
        {"if ( - - 4 )", 4},
        {"if ( 7 / 0 )", 0},
        {"if ( 7 % 0 )", 0},
        {"if ( 2147483647 + 1 )", INT32_MIN},
        {"if ( 1 ) trailing junk (", 1},  // nothing after the closing parenthesis is read
        {"exit", 0},
        // Syntax errors count as true.
        {"if ( V1 = 3 )", 1},
        {"if ( 1 ^ 2 )", 1},
        {"if ( --4 )", 1},
        {"if ( 1 + )", 1},
        {"if ( 1", 1},
        {"", 1},
        {"while ( 0 )", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Eval(c.text), c.expected);
    }
}

TEST(ConditionExpression, VariablesAreOctalIndexes) {
    std::map<int32_t, int32_t> vars = {{15, 3}, {0, 9}, {1, 0}};
    // Octal 17 is 1 * 8 + 7 = 15, and variable 15 holds 3.
    EXPECT_EQ(Eval("if(V17==3)", vars), 1);
    EXPECT_EQ(Eval("if ( V8 )", vars), 9);   // 8 is no octal digit: variable 0
    EXPECT_EQ(Eval("if ( V )", vars), 9);
    EXPECT_EQ(Eval("if ( V17 >= 3 && V1 != 0 )", vars), 0);
}

TEST(ConditionExpression, TokenizerPieces) {
    // With no blanks in the text, the token positions match the pieces one to one.
    std::vector<ExprToken> tokens = TokenizeExpression("if(V1==3){");
    std::vector<std::string> texts;
    for (const ExprToken& t : tokens) texts.push_back(t.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"if", "(", "V1", "==", "3", ")", "{"}));
    EXPECT_EQ(tokens[2].code, ExprCode::Variable);
    EXPECT_EQ(tokens[3].code, ExprCode::Eq);
    EXPECT_EQ(tokens[4].code, ExprCode::Number);
    // Text after the last operator is dropped (the appended "{" prevents that).
    std::vector<ExprToken> cut = TokenizeExpression("1 + 2");
    // Blanks take up positions of their own, so "+" is at index 2, and the final "2" is missing.
    ASSERT_EQ(cut.size(), 4u);  // "1", " ", "+", " "
    EXPECT_EQ(cut[0].text, "1");
    EXPECT_EQ(cut[2].text, "+");
}

TEST(ConditionExpression, DeepNestingStopsAtTheStackLimit) {
    // A condition text holds at most 255 bytes; the limit is reached only by token lists.
    auto token = [](int32_t code, double value = 0) {
        ExprToken t;
        t.code = code;
        t.value = value;
        return t;
    };
    std::vector<ExprToken> deep = {token(ExprCode::If), token(ExprCode::LParen)};
    for (int i = 0; i < 9996; ++i) deep.push_back(token(ExprCode::LParen));
    // Copied before the number and the closing parentheses are added, so the two lists differ by
    // exactly one opening parenthesis.
    std::vector<ExprToken> deeper = deep;
    deeper.push_back(token(ExprCode::LParen));
    for (std::vector<ExprToken>* list : {&deep, &deeper}) {
        list->push_back(token(ExprCode::Number, 5));
        // deep opens 9997 parentheses and deeper 9998. The one closing too many in deep does no
        // harm, as parsing ends at the parenthesis that closes the condition.
        for (int i = 0; i < 9998; ++i) list->push_back(token(ExprCode::RParen));
    }
    EXPECT_EQ(ParseCondition(deep), 5);      // 10000 entries fit
    // The stack limit has a result of its own, distinct from the value 5 and from the 1 of a
    // syntax error.
    EXPECT_EQ(ParseCondition(deeper), 2);    // one more does not
    std::string fine = "if ( ";
    // The blank after each minus matters, since "--" is a syntax error. An even number of signs
    // leaves 3 positive, and the text, 5 + 200 + 3 = 208 bytes, stays within 255.
    for (int i = 0; i < 100; ++i) fine += "- ";
    fine += "3 )";
    EXPECT_EQ(Eval(fine), 3);
}

using IfExpression = ExecutiveTest;

TEST_F(IfExpression, SkipsTheBlockWhenFalse) {
    // V17 is octal for variable 15, the $g15 set in the first line, so the first block runs and
    // its else is skipped. "exit" evaluates to 0 and skips its block.
    Start(
        "Let $g15 3\n"
        "ifx \"if ( V17 == 3 )\"\n"
        "  Let $g1 1\n"
        "else\n"
        "  Let $g2 1\n"
        "end\n"
        "ifx \"exit\"\n"
        "  Let $g3 1\n"
        "end\n"
        "ifx \"\"\n"  // empty text: a syntax error, so true
        "  Let $g4 1\n"
        "end\n"
        "Let $g9 1\n");
    // $g9 is set last, so the zeros checked below mean skipped blocks, not lines still waiting to
    // run.
    ASSERT_TRUE(RunUntilVariable(9, 1));
    EXPECT_EQ(G(1), 1);
    EXPECT_EQ(G(2), 0);
    EXPECT_EQ(G(3), 0);
    EXPECT_EQ(G(4), 1);
}

}  // namespace
