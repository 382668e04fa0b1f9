// Skipping with the keys in a written game: Shift skips what was read before and stops at
// the first unread page; Ctrl skips unread pages too while it is held.
#include <gtest/gtest.h>

#include "windows/message_instructions_fixture.h"

namespace {

// Round one shows pages あ and い; round two shows あ, い and the unread う, then loops.
const char* const kGame =
    "ShowMessageWindow\n"
    "loop:\n"
    "> あ\n"
    "PageBreak\n"
    "> い\n"
    "PageBreak\n"
    "if $g1 = 1\n"
    "> う\n"
    "PageBreak\n"
    "Let $g2 1\n"
    "end\n"
    "Add $g1 $g1 1\n"
    "GotoLine @loop\n";

void Key(MessageGame& g, uint32_t code, uint32_t key) {
    g.window.Inject({code, key, 0});
    g.Pass();
}

// Passes until the window waits on a page whose message is `text`, or `limit` passes.
bool WaitsOn(MessageGame& g, const std::string& text, int limit = 100) {
    for (int i = 0; i < limit; ++i) {
        if (g.Win().page.wait_for_click && g.Win().page.message == text) return true;
        g.Pass();
    }
    return false;
}

}  // namespace

TEST(MessageWindowSkip, ShiftSkipsReadPagesAndCtrlSkipsUnreadOnesWhileHeld) {
    MessageGame g(kGame, 40);
    ASSERT_TRUE(WaitsOn(g, Text("あ")));
    // Nothing was read yet: Shift does nothing.
    Key(g, Msg::KeyDown, VKey::Shift);
    EXPECT_EQ(g.Ex().skip_mode, 0);
    Key(g, Msg::KeyUp, VKey::Shift);
    g.Click();
    ASSERT_TRUE(WaitsOn(g, Text("い")));
    g.Click();

    // Round two: Shift held from page あ skips it and page い, and stops at the unread う.
    ASSERT_TRUE(WaitsOn(g, Text("あ"), 200));
    const size_t pages_before = g.Win().backlog.Count();
    Key(g, Msg::KeyDown, VKey::Shift);
    EXPECT_EQ(g.Ex().skip_mode, 1);
    ASSERT_TRUE(WaitsOn(g, Text("う"), 20)) << "the read pages went by at once";
    EXPECT_EQ(g.Win().backlog.Count(), pages_before + 2);
    EXPECT_EQ(g.Ex().skip_mode, 0);
    g.Passes(10);
    EXPECT_EQ(g.G(2), 0) << "the unread page waits though Shift is still held";
    Key(g, Msg::KeyUp, VKey::Shift);

    // Ctrl skips the unread page and goes on until it is let go.
    Key(g, Msg::KeyDown, VKey::Control);
    EXPECT_EQ(g.Ex().skip_mode, 1);
    for (int i = 0; i < 20 && g.G(2) == 0; ++i) g.Pass();
    EXPECT_EQ(g.G(2), 1);
    EXPECT_EQ(g.Ex().skip_mode, 1);
    Key(g, Msg::KeyUp, VKey::Control);
    EXPECT_EQ(g.Ex().skip_mode, 0);
    EXPECT_EQ(g.Win().skip, 0);
}
