// The translation of Qt input into message records, driven with plain Qt enums.
#include "platform/qt/qt_input.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// Readable records in failure messages.
[[maybe_unused]] static void PrintTo(const MessageRecord& m, std::ostream* os) {
    *os << "{0x" << std::hex << m.code << ", 0x" << m.wParam << ", 0x" << m.lParam << std::dec << "}";
}

namespace {

// Feeds hand-built key, mouse and wheel inputs to the translators and checks the message records
// that come back, without creating a Qt application. A translation may yield no record, one, or
// for Alt+F4 two, so the results are copied into a vector whose size is checked before its
// elements are read. Key and mouse translation depend on their arguments alone. Wheel translation
// and the modifier repeat carry state from call to call, so in those tests the order of the steps
// is part of what is checked.
std::vector<MessageRecord> Records(const InputRecords& in) { return {in.begin(), in.end()}; }

// Set in lParam for a release or a repeated press, clear for the first press of a key.
constexpr int64_t kPrevious = int64_t(1) << 30;
// Follows the message code, not the Alt modifier: Ctrl+Alt+Enter has Alt held but arrives as a
// plain KeyDown, so the bit must be clear there.
constexpr int64_t kAltBit = int64_t(1) << 29;

// One row of the key table: the input and the single record expected from it. When code is 0 the
// row expects silence and vkey is not compared.
struct KeyCase {
    const char* name;
    KeyInput in;
    uint32_t code;  // 0: no record
    uint32_t vkey;
};

TEST(QtInputTest, KeysBecomeVirtualKeyMessages) {
    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    // The inputs list key, modifiers, scan code, press and auto-repeat. Scan codes matter for the
    // digit row: 10 gives '1' and 19 gives '0' whatever character the layout produces, while a
    // scan code of 0 falls back to the key, so Key_7 gives '7'. The keypad modifier separates the
    // two kinds of digit: Key_3 with it gives Numpad0 + 3. The Alt key itself is a system key in
    // both directions, even when its press arrives without the Alt modifier.
    const KeyCase cases[] = {
        {"enter", {Qt::Key_Return, none, 36, true, false}, Msg::KeyDown, VKey::Return},
        {"keypad enter", {Qt::Key_Enter, keypad, 104, true, false}, Msg::KeyDown, VKey::Return},
        {"space", {Qt::Key_Space, none, 65, true, false}, Msg::KeyDown, VKey::Space},
        {"tab up", {Qt::Key_Tab, none, 23, false, false}, Msg::KeyUp, VKey::Tab},
        {"shift tab", {Qt::Key_Backtab, shift, 23, true, false}, Msg::KeyDown, VKey::Tab},
        {"esc", {Qt::Key_Escape, none, 9, true, false}, Msg::KeyDown, VKey::Escape},
        {"end up", {Qt::Key_End, none, 115, false, false}, Msg::KeyUp, VKey::End},
        {"home up", {Qt::Key_Home, none, 110, false, false}, Msg::KeyUp, VKey::Home},
        {"page up", {Qt::Key_PageUp, none, 112, true, false}, Msg::KeyDown, VKey::Prior},
        {"page down", {Qt::Key_PageDown, none, 117, true, false}, Msg::KeyDown, VKey::Next},
        {"delete", {Qt::Key_Delete, none, 119, true, false}, Msg::KeyDown, VKey::Delete},
        {"shift", {Qt::Key_Shift, shift, 50, true, false}, Msg::KeyDown, VKey::Shift},
        {"ctrl", {Qt::Key_Control, ctrl, 37, true, false}, Msg::KeyDown, VKey::Control},
        {"ctrl up", {Qt::Key_Control, none, 37, false, false}, Msg::KeyUp, VKey::Control},
        // Digits by their physical key: an AZERTY "1" key gives '&' and a shifted one '!'.
        {"digit row 1, other layout",
         {Qt::Key_Ampersand, none, 10, true, false},
         Msg::KeyDown,
         '1'},
        {"digit row 0, other layout", {Qt::Key_Agrave, none, 19, true, false}, Msg::KeyDown, '0'},
        {"shifted digit", {Qt::Key_Exclam, shift, 10, true, false}, Msg::KeyDown, '1'},
        {"digit without scan code", {Qt::Key_7, none, 0, true, false}, Msg::KeyDown, '7'},
        {"keypad 3", {Qt::Key_3, keypad, 89, true, false}, Msg::KeyDown, VKey::Numpad0 + 3},
        {"keypad 0", {Qt::Key_0, keypad, 90, true, false}, Msg::KeyDown, VKey::Numpad0},
        // Alt held: system keys, so Alt+Enter never advances the text.
        {"alt enter", {Qt::Key_Return, alt, 36, true, false}, Msg::SysKeyDown, VKey::Return},
        {"alt enter up", {Qt::Key_Return, alt, 36, false, false}, Msg::SysKeyUp, VKey::Return},
        {"alt itself", {Qt::Key_Alt, none, 64, true, false}, Msg::SysKeyDown, VKey::Menu},
        {"alt released", {Qt::Key_Alt, alt, 64, false, false}, Msg::SysKeyUp, VKey::Menu},
        {"alt 1", {Qt::Key_1, alt, 10, true, false}, Msg::SysKeyDown, '1'},
        {"alt 0", {Qt::Key_0, alt, 19, true, false}, Msg::SysKeyDown, '0'},
        {"alt keypad 9",
         {Qt::Key_9, alt | keypad, 81, true, false},
         Msg::SysKeyDown,
         VKey::Numpad0 + 9},
        {"ctrl alt enter",
         {Qt::Key_Return, alt | ctrl, 36, true, false},
         Msg::KeyDown,
         VKey::Return},
        // Repeats: presses repeat, the platform's releases in between do not exist.
        {"repeated enter", {Qt::Key_Return, none, 36, true, true}, Msg::KeyDown, VKey::Return},
        {"repeat release", {Qt::Key_Return, none, 36, false, true}, 0, 0},
        {"platform ctrl repeat", {Qt::Key_Control, ctrl, 37, true, true}, 0, 0},
        {"unknown key", {Qt::Key_Super_L, none, 133, true, false}, 0, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<MessageRecord> out = Records(TranslateKey(c.in));
        if (c.code == 0) {
            EXPECT_TRUE(out.empty());
            continue;
        }
        // An ASSERT leaves the whole test, so out[0] is never read from an empty result, but the
        // rows after a failing one are not run either.
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].code, c.code);
        EXPECT_EQ(out[0].wParam, c.vkey);
        // A first press of Enter gives false; its repeat and the release of Ctrl both give true.
        const bool repeated_or_up = !c.in.press || c.in.auto_repeat;
        EXPECT_EQ((out[0].lParam & kPrevious) != 0, repeated_or_up);
        EXPECT_EQ((out[0].lParam & kAltBit) != 0,
                  c.code == Msg::SysKeyDown || c.code == Msg::SysKeyUp);
        // Stays 1 for a repeated press as well: each repeat is a record of its own rather than a
        // higher count.
        EXPECT_EQ(out[0].lParam & 0xFFFF, 1);  // repeat count
    }
}

TEST(QtInputTest, AltF4AlsoCloses) {
    std::vector<MessageRecord> out =
        Records(TranslateKey({Qt::Key_F4, Qt::AltModifier, 70, true, false}));
    // The key message comes first and Close second; the close request is added to the keystroke
    // and does not replace it.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].code, Msg::SysKeyDown);
    EXPECT_EQ(out[0].wParam, VKey::F4);
    EXPECT_EQ(out[1], (MessageRecord{Msg::Close, 0, 0}));
    // Plain F4 does not.
    EXPECT_EQ(TranslateKey({Qt::Key_F4, {}, 70, true, false}).count, 1);
}

TEST(QtInputTest, ShiftAndCtrlRepeatWhileHeldUntilAnotherKey) {
    ModifierRepeat repeat;
    // Passes the input together with its own translation, the pair OnKey expects for every key
    // event. All steps share one ModifierRepeat, so each expected change depends on the steps
    // before it.
    auto feed = [&](KeyInput in) { return repeat.OnKey(in, TranslateKey(in)); };

    EXPECT_EQ(feed({Qt::Key_Control, Qt::ControlModifier, 37, true, false}),
              ModifierRepeat::Change::Start);
    EXPECT_EQ(repeat.Repeat().code, Msg::KeyDown);
    EXPECT_EQ(repeat.Repeat().wParam, VKey::Control);
    // The generated record counts as a repeat of a key already down, unlike the press that started
    // it.
    EXPECT_NE(repeat.Repeat().lParam & kPrevious, 0);
    // The platform's own repeats and other releases change nothing.
    EXPECT_EQ(feed({Qt::Key_Control, Qt::ControlModifier, 37, true, true}),
              ModifierRepeat::Change::None);
    EXPECT_EQ(feed({Qt::Key_Space, Qt::ControlModifier, 65, false, false}),
              ModifierRepeat::Change::None);
    // Still active after the release of Space: only a release of the held modifier or a press of
    // another key ends the repeat here.
    EXPECT_TRUE(repeat.Active());
    // Another key takes over the repeat.
    EXPECT_EQ(feed({Qt::Key_A, Qt::ControlModifier, 38, true, false}),
              ModifierRepeat::Change::Stop);
    EXPECT_FALSE(repeat.Active());

    // The same object starts again after a stop, now with Shift. The release that follows carries
    // no Shift modifier, so it has to be recognised by its key.
    EXPECT_EQ(feed({Qt::Key_Shift, Qt::ShiftModifier, 50, true, false}),
              ModifierRepeat::Change::Start);
    EXPECT_EQ(repeat.Repeat().wParam, VKey::Shift);
    EXPECT_EQ(feed({Qt::Key_Shift, {}, 50, false, false}), ModifierRepeat::Change::Stop);
    EXPECT_FALSE(repeat.Active());
}

TEST(QtInputTest, MouseMessagesPackClientPositionAndButtons) {
    struct Case {
        MouseInput in;
        uint32_t code;
        uint32_t keys;
    };
    const Qt::MouseButtons left = Qt::LeftButton;
    // The second button value is the set still held after the event, which is why a left release
    // expects no LButton in the keys. A double click is reported as another press. With a 320 x
    // 240 client, x runs from 0 to 319 and y from 0 to 239: (319, 239) is accepted, while -1, x =
    // 320 and y = 240 give no record, even for a release.
    const Case cases[] = {
        {{MouseAction::Move, Qt::NoButton, left, Qt::ShiftModifier, 5, 7},
         Msg::MouseMove,
         MouseKeys::LButton | MouseKeys::Shift},
        {{MouseAction::Press, Qt::LeftButton, left, {}, 5, 7},
         Msg::LButtonDown,
         MouseKeys::LButton},
        {{MouseAction::DoubleClick, Qt::LeftButton, left, {}, 5, 7},
         Msg::LButtonDown,
         MouseKeys::LButton},
        {{MouseAction::Release, Qt::LeftButton, {}, Qt::ControlModifier, 5, 7},
         Msg::LButtonUp,
         MouseKeys::Control},
        {{MouseAction::Press, Qt::RightButton, Qt::RightButton, {}, 319, 239},
         Msg::RButtonDown,
         MouseKeys::RButton},
        {{MouseAction::Release, Qt::RightButton, {}, {}, 0, 0}, Msg::RButtonUp, 0},
        {{MouseAction::Press, Qt::MiddleButton, Qt::MiddleButton, {}, 5, 7}, 0, 0},
        {{MouseAction::Move, Qt::NoButton, {}, {}, -1, 7}, 0, 0},
        {{MouseAction::Release, Qt::LeftButton, {}, {}, 320, 7}, 0, 0},
        {{MouseAction::Move, Qt::NoButton, {}, {}, 5, 240}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.in.x << "," << c.in.y << " code " << c.code);
        std::vector<MessageRecord> out = Records(TranslateMouse(c.in, 320, 240));
        if (c.code == 0) {
            EXPECT_TRUE(out.empty());
            continue;
        }
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0], (MessageRecord{c.code, c.keys, PackPoint(c.in.x, c.in.y)}));
        // Unpacking is checked separately, since the comparison above uses PackPoint for the
        // expected value.
        EXPECT_EQ(PointX(out[0].lParam), c.in.x);
        EXPECT_EQ(PointY(out[0].lParam), c.in.y);
    }
}

TEST(QtInputTest, WheelGivesWholeNotchesWithSignedHighWord) {
    struct Step {
        int32_t delta;
        int32_t notch_delta;  // 0: no record
    };
    // Each row is one sequence of wheel events from a fresh state.
    const std::vector<std::vector<Step>> sequences = {
        {{120, 120}},
        {{-240, -240}},
        {{60, 0}, {60, 120}},              // a smooth wheel reaches a notch in halves
        {{90, 0}, {-60, 0}, {-60, -120}},  // turning back starts over
        {{300, 240}, {60, 120}},           // the rest is kept
        {{0, 0}},
    };
    for (const auto& seq : sequences) {
        // Lives for one sequence, so a remainder carries between its steps but not into the next
        // row. In the row 90, -60, -60 the reversal drops the 90; had it been kept, the sum would
        // end at -30 and no notch would come out.
        WheelState state;
        for (const Step& s : seq) {
            SCOPED_TRACE(testing::Message() << "delta " << s.delta);
            std::vector<MessageRecord> out = Records(
                TranslateWheel(state, s.delta, Qt::RightButton, Qt::ControlModifier, 12, 34));
            if (s.notch_delta == 0) {
                EXPECT_TRUE(out.empty());
                continue;
            }
            // Several notches share one record: a delta of 300 gives a single 240 and leaves 60
            // for the next step.
            ASSERT_EQ(out.size(), 1u);
            EXPECT_EQ(out[0].code, Msg::MouseWheel);
            // The cast through 16 bits restores the sign: -240 is stored as 0xFF10 in the high
            // word and would otherwise read as 65296.
            EXPECT_EQ(int16_t(uint16_t(out[0].wParam >> 16)), s.notch_delta);
            EXPECT_EQ(out[0].wParam & 0xFFFF, MouseKeys::RButton | MouseKeys::Control);
            EXPECT_EQ(out[0].lParam, PackPoint(12, 34));
        }
    }
}

}  // namespace
