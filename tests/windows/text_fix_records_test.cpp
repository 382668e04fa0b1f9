// Text records with a ruby block or a value marker in the middle, typed through the
// executive: the characters after the block or the marker come out as the plain pairs of
// the script, and the assembler refuses text that a one-byte character has put out of step
// with its pairs.
#include "windows/message_instructions_fixture.h"

namespace {

std::string Ruby(const char* ruby, const char* base) {
    const std::string r = Sjis(ruby), b = Sjis(base);
    return std::string("\xFF\xFF", 2) + char(r.size() / 2) + r + char(b.size() / 2) + b;
}

// The script text of a ruby block, in the assembler's escapes.
const char* const kRubyEscapes = "\\xFF\\xFF\\x03\\x82\\xB3\\x82\\xF1\\x82\\xD5\\x02";

}  // namespace

TEST(TextFixRecords, TextAfterARubyBlockOrAValueMarkerIsTypedAsWritten) {
    struct Case {
        std::string line;      // script line
        int32_t value;         // value register 0
        std::string expected;  // the message once the record is typed
    } cases[] = {
        {std::string("text \"これは") + kRubyEscapes + "見本のゲームです。\"", 0,
         Sjis("これは") + Ruby("さんぷ", "見本") + Sjis("のゲームです。") + "\xFE\xFE"},
        {"text \"第n0回目の訪問です。\"", 7, Sjis("第７回目の訪問です。") + "\xFE\xFE"},
        // More digits than the marker's two bytes: the record grows and is masked again.
        {"text \"第n0回目の訪問です。\"", 123, Sjis("第１２３回目の訪問です。") + "\xFE\xFE"},
        {std::string("text \"これは") + kRubyEscapes + "見本のゲームです。n0回目の訪問です。\"", 12,
         Sjis("これは") + Ruby("さんぷ", "見本") + Sjis("のゲームです。１２回目の訪問です。") + "\xFE\xFE"},
        {"> 見本n0回目", 45, Sjis("見本４５回目") + "\xFE\xFE"},
    };
    for (const Case& c : cases) {
        for (int32_t ms : {0, 40}) {
            SCOPED_TRACE(c.line + " at " + std::to_string(ms) + " ms");
            MessageGame g("Let $g1 " + std::to_string(c.value) +
                              "\nSetValueRegister 0 $g1\nShowMessageWindow\n" + c.line +
                              "\nPageBreak\nLet $g2 1\nend:\nGotoLine @end\n",
                          ms, {{"AR", 630}});
            ASSERT_TRUE(g.UntilWait(2000));
            EXPECT_EQ(g.G(2), 0);
            EXPECT_EQ(Cp932ToUtf8(g.Win().page.message), Cp932ToUtf8(c.expected));
            EXPECT_EQ(g.Win().page.message, c.expected);
        }
    }
}

TEST(TextFixRecords, TheAssemblerRefusesTextOutOfStepWithItsPairs) {
    // A blank or a letter before a two-byte character shifts it to an odd offset.
    for (const char* line : {"text \"n0 回目\"", "> ab見c本", "text \"見本 です\""}) {
        SCOPED_TRACE(line);
        EXPECT_THROW(ScriptAssembler().Assemble(line), ScriptAssemblyError);
    }
    // Pairs of one-byte characters, a ruby block and a line break keep the step.
    for (const char* line : {"> This is it.", "> ab見本", "text \"見\\xFF\\xFF\\x01\\x82\\xA0\\x01\\x96\\x7B本\\n\""}) {
        SCOPED_TRACE(line);
        EXPECT_NO_THROW(ScriptAssembler().Assemble(line));
    }
}
