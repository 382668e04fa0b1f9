// The operand reader, the fetchers' errors, malformed lines and the assembler's encoding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "executive/opcode_table.h"
#include "executive/script_operands.h"
#include "executive_fixture.h"
#include "platform/cp932.h"

namespace {

ScriptRecordBuffer LineOf(const std::string& bytes) {
    ScriptRecordBuffer line;
    std::memcpy(line.data, bytes.data(), std::min(bytes.size(), sizeof line.data));
    line.data_length = int32_t(std::min(bytes.size(), sizeof line.data));
    return line;
}

TEST(ScriptOperands, CommandCodes) {
    struct Case {
        std::string bytes;
        int32_t code;
    };
    const Case cases[] = {
        {ScriptAssembler::Header(31), 31},
        {std::string("M#") + ScriptAssembler::Variable(3), 0},  // no 'N' after the header
        {"M$" + ScriptAssembler::Number(1), 9999},
        {"MX", -1},
        {"M", -1},
        {"Stext", -1},
        {"", -1},
        {std::string("M#N\x05\x00", 5), 0},  // number cut by the end of the line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ScriptOperands ops;
        ops.line_ended = 0;
        ScriptRecordBuffer line = LineOf(c.bytes);
        EXPECT_EQ(ops.ReadCommandCode(line), c.code);
        EXPECT_LE(line.read_position, line.data_length < 2 ? 2 : line.data_length);
    }
}

TEST(ScriptOperands, ItemsNeverReachPastTheLine) {
    ScriptOperands ops;
    // A number whose last byte lies beyond the line is a wrong tag, not a read.
    ScriptRecordBuffer cut = LineOf(std::string("N\x01\x02\x03", 4));
    cut.data[4] = 9;  // a stale byte past the length
    int32_t v = 0;
    EXPECT_FALSE(ops.ReadNumber(cut, v));
    EXPECT_EQ(cut.read_position, 0);

    // A string longer than the line.
    ScriptRecordBuffer long_string = LineOf(std::string("S\x10\x00\x00\x00" "abc", 8));
    std::string s;
    EXPECT_FALSE(ops.ReadString(long_string, s));

    // Only the low byte of a string's length counts: 300 gives 44 bytes.
    std::string text(44, 'x');
    std::string bytes = "S" + Int32Bytes(300);
    for (char c : text) bytes += char(c ^ 44);
    ScriptRecordBuffer ok = LineOf(bytes + ScriptAssembler::Number(7));
    ops.line_ended = 0;
    ASSERT_TRUE(ops.ReadString(ok, s));
    EXPECT_EQ(UnmaskStringOperand(s), text);
    EXPECT_EQ(ops.line_ended, 0);
    ASSERT_TRUE(ops.ReadNumber(ok, v));
    EXPECT_EQ(v, 7);
    EXPECT_EQ(ops.line_ended, 1);  // the read reached the end of the line

    // A comparison operand that is no operator is consumed all the same.
    ScriptRecordBuffer op = LineOf(ScriptAssembler::Number('x') + ScriptAssembler::Number('<'));
    EXPECT_FALSE(ops.PushCompareOperator(op));
    EXPECT_TRUE(ops.PushCompareOperator(op));
    EXPECT_EQ(ops.compare_operators, std::vector<char>{'<'});
}

TEST(OpcodeTable, NamesRoundTripAndGapsHaveNone) {
    for (int32_t code = -1; code <= 149; ++code) {
        const char* name = OpcodeName(code);
        if (code == 38 || code == 78 || code == 88 || code == 89) {
            EXPECT_EQ(name, nullptr) << code;
            continue;
        }
        ASSERT_NE(name, nullptr) << code;
        EXPECT_EQ(OpcodeByName(name), code) << name;
    }
    EXPECT_EQ(OpcodeByName("SlotCommand"), 9999);
    EXPECT_EQ(OpcodeName(150), nullptr);
    EXPECT_EQ(OpcodeByName("NoSuchThing"), kNoOpcode);
}

using InstructionFormat = ExecutiveTest;

TEST_F(InstructionFormat, FetcherErrorsNameScriptAndLine) {
    struct Case {
        const char* source;
        std::string text;
    };
    const Case cases[] = {
        // Line numbers are one past the executing line's index.
        {"Let $g1 1\nLet 5 5\n", " file 0, line 2"},
        {"Wait\n", " file 0, line 1"},
        {"Let $g1 1\nLet $g1 1\nJump $g1\n", " file 0, line 3"},
        {"ArraySet 1 \"x\" 1\n", Sjis("ArraySet 第１引数読み取り不可") + " file 0, line 1"},
        {"ArraySet 1 1 \"x\"\n", Sjis("ArraySet 第2引数読み取り不可") + " file 0, line 1"},
        {"ArrayGet 1 \"x\" $g1\n", Sjis("ArrayGet 第１引数読み取り不可") + " file 0, line 1"},
        {"IfExpression 5 5\n", " file 0, line 1"},
        // 'M' '#' without its 'N' item is opcode 0, which then misses its script number.
        {"raw 'M#' A:1\n", " file 0, line 1"},
        // A string length larger than the line.
        {"raw 'M#' N:59 'S' i32:200 'abc'\n", " file 0, line 1"},
        {"raw 'M#' N:3 A:1 'N'\n", " file 0, line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        size_t boxes = window.MessageBoxes().size();
        // A script error stops an executive for good: each case runs a new one.
        auto e = Fresh();
        Script(0, c.source);
        ASSERT_EQ(e->JumpToScript(0), 1);
        for (int i = 0; i < 5; ++i) PassOn(*e);
        ASSERT_EQ(window.MessageBoxes().size(), boxes + 1);
        EXPECT_EQ(window.MessageBoxes().back().text, c.text);
        EXPECT_EQ(window.MessageBoxes().back().caption, Sjis("エラー"));
        EXPECT_EQ(window.MessageBoxes().back().flags & MessageBoxFlags::IconMask,
                  uint32_t(MessageBoxFlags::IconError));
        // Stopped for good: further passes change nothing.
        EXPECT_FALSE(e->Running());
        for (int i = 0; i < 3; ++i) PassOn(*e);
        EXPECT_EQ(window.MessageBoxes().size(), boxes + 1);
        EXPECT_EQ(e->ScriptStatus().current_script, 0);
    }
}

TEST_F(InstructionFormat, MalformedLinesAreLeftInOneStep) {
    // Unknown tags, unknown codes, unbuilt instructions with odd operands, text and
    // lines over 1024 bytes: each line is left after one step and nothing breaks.
    Start(
        "raw 'Z?' 00 01\n"
        "raw 'M' 'Q'\n"
        "raw 'M#' N:150 N:1\n"
        "raw 'M#' N:38 'garbage'\n"
        "raw 'M#' N:-7\n"
        "PlayMovie 1 $g2 \"name\" 4\n"
        "slot 1 2 3\n"
        "> 本文のテキスト\n"
        "raw 'M#' N:3 A:1 N:5 fill:2000:41\n"
        "raw 'M#' N:3 A:2 N:6\n"
        "Let $g3 7 8 \"left unread\"\n");
    for (int i = 0; i < 11; ++i) Pass();
    EXPECT_EQ(ex.ScriptStatus().running, 1);
    EXPECT_TRUE(window.MessageBoxes().empty());
    EXPECT_EQ(G(1), 5);  // the over-long line was cut to its first 1024 bytes
    EXPECT_EQ(G(2), 6);
    EXPECT_EQ(G(3), 7);
    EXPECT_EQ(ex.CurrentScript().LineIndex(), 11);  // one line per pass
}

TEST(ScriptAssemblerTest, EncodesItemsAndResolvesLabels) {
    ScriptAssembler as(10, 5);
    std::vector<ScriptLine> lines = as.Assemble(
        "# comment\n"
        "start:\n"
        "IfCompare $g1 <= $G2 @end\n"
        "Let $L1 $F3\n"
        "end:\n"
        "SetSaveTitle \"AB\"\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].bytes, ScriptAssembler::Header(8) + ScriptAssembler::Variable(1) +
                                  ScriptAssembler::Number('[') + ScriptAssembler::Variable(12) +
                                  ScriptAssembler::Number(2));
    EXPECT_EQ(lines[1].bytes, ScriptAssembler::Header(3) + ScriptAssembler::Variable(16) +
                                  ScriptAssembler::Variable(-3));
    EXPECT_EQ(lines[2].bytes, ScriptAssembler::Header(59) + "S" + Int32Bytes(2) + "\x43\x40");
    EXPECT_THROW(as.Assemble("NoSuchInstruction 1\n"), ScriptAssemblyError);
    EXPECT_THROW(as.Assemble("GotoLine @nowhere\n"), ScriptAssemblyError);
    EXPECT_THROW(as.Assemble("if 1 = 1\n"), ScriptAssemblyError);
}

}  // namespace
