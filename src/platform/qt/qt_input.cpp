/*
 * Turns key, mouse and wheel input into message records in two steps: an adapter copies the Qt
 * event into a plain struct, then a translator makes zero, one or two records of it. An empty
 * result means the game gets nothing. Only two things carry state from one event to the next: the
 * wheel remainder, held by the caller, and the modifier repeat, which must see each key event
 * after its translation.
 */
#include "platform/qt/qt_input.h"

#include <cmath>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {

// xkb key codes of the digit row: 10 is "1" ... 18 is "9", 19 is "0".
constexpr uint32_t kScanDigit1 = 10;
constexpr uint32_t kScanDigit0 = 19;

// Key-message lParam: repeat count 1, the scan code, the Alt context, the previous key
// state and the transition state, as the game's recorded input carries them.
int64_t KeyParam(uint32_t scan_code, bool alt, bool previous_down, bool up) {
    // Built unsigned so that the release bit does not sign-extend: releasing scan code 38 gives 38
    // - 8 = 0x1E in bits 16 to 23 and 0xC01E0001 in all, still positive in 64 bits.
    uint32_t lp = 1;
    if (scan_code >= 8) lp |= ((scan_code - 8) & 0xFF) << 16;
    if (alt) lp |= 1u << 29;
    if (previous_down) lp |= 1u << 30;
    if (up) lp |= 1u << 31;
    return int64_t(lp);
}

// Alt is left out, so its platform repeats pass through TranslateKey like those of ordinary keys.
bool IsRepeatedModifier(uint32_t vkey) { return vkey == VKey::Shift || vkey == VKey::Control; }

}  // namespace

// The order of the tests matters. Keypad digits go first, or they would come out as digits of the
// top row; the scan code goes before the key value, because on some layouts the unshifted digit
// row yields punctuation.
uint32_t VirtualKeyFor(int key, Qt::KeyboardModifiers modifiers, uint32_t scan_code) {
    if ((modifiers & Qt::KeypadModifier) && key >= Qt::Key_0 && key <= Qt::Key_9) {
        return VKey::Numpad0 + uint32_t(key - Qt::Key_0);
    }
    if (scan_code >= kScanDigit1 && scan_code <= kScanDigit0) {
        // Scan code 12 gives Digit0 + 1 + 2, the 3 key; 0 sits after 9 on the row and needs its
        // own case.
        return scan_code == kScanDigit0 ? VKey::Digit0
                                        : VKey::Digit0 + 1 + (scan_code - kScanDigit1);
    }
    // Reached for digits when no scan code is given.
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return VKey::Digit0 + uint32_t(key - Qt::Key_0);
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return uint32_t(key);  // 'A'..'Z'
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VKey::F1 + uint32_t(key - Qt::Key_F1);
    const bool keypad = (modifiers & Qt::KeypadModifier) != 0;
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return VKey::Return;
        case Qt::Key_Space: return VKey::Space;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return VKey::Tab;
        case Qt::Key_Escape: return VKey::Escape;
        case Qt::Key_Backspace: return VKey::Back;
        case Qt::Key_Shift: return VKey::Shift;
        case Qt::Key_Control: return VKey::Control;
        case Qt::Key_Alt: return VKey::Menu;
        case Qt::Key_PageUp: return VKey::Prior;
        case Qt::Key_PageDown: return VKey::Next;
        case Qt::Key_End: return VKey::End;
        case Qt::Key_Home: return VKey::Home;
        case Qt::Key_Left: return VKey::Left;
        case Qt::Key_Up: return VKey::Up;
        case Qt::Key_Right: return VKey::Right;
        case Qt::Key_Down: return VKey::Down;
        case Qt::Key_Insert: return 0x2D;
        case Qt::Key_Delete: return VKey::Delete;
        case Qt::Key_Pause: return 0x13;
        case Qt::Key_Clear: return 0x0C;  // keypad 5 without Num Lock
        // These signs have a virtual key only on the keypad; elsewhere they give 0 and so no
        // record.
        case Qt::Key_Asterisk: return keypad ? 0x6A : 0;
        case Qt::Key_Plus: return keypad ? 0x6B : 0;
        case Qt::Key_Minus: return keypad ? 0x6D : 0;
        case Qt::Key_Period: return keypad ? 0x6E : 0;
        case Qt::Key_Slash: return keypad ? 0x6F : 0;
        default: return 0;
    }
}

InputRecords TranslateKey(const KeyInput& in) {
    InputRecords out;
    uint32_t vkey = VirtualKeyFor(in.key, in.modifiers, in.scan_code);
    if (vkey == 0) return out;
    if (in.auto_repeat && (!in.press || IsRepeatedModifier(vkey))) return out;
    // Alt counts as held for its own press and release, whether or not the modifiers include it.
    const bool alt = (in.modifiers & Qt::AltModifier) || vkey == VKey::Menu;
    // Ctrl does not count against itself: pressed while Alt is held it is still a system key,
    // whereas Ctrl+Alt+A becomes a plain key-down.
    const bool ctrl = (in.modifiers & Qt::ControlModifier) && vkey != VKey::Control;
    const bool system = (alt && !ctrl) || vkey == VKey::F1 + 9;  // F10 is a system key too
    uint32_t code;
    if (in.press) {
        code = system ? Msg::SysKeyDown : Msg::KeyDown;
    } else {
        code = system ? Msg::SysKeyUp : Msg::KeyUp;
    }
    // F10 alone is a system key with the Alt bit clear. A release always reports the key as
    // previously down, a press only when it repeats.
    out.Add({code, vkey,
             KeyParam(in.scan_code, system && alt, !in.press || in.auto_repeat, !in.press)});
    // The close comes second because ModifierRepeat::OnKey reads the first record as the key.
    // Holding Alt+F4 adds no further closes.
    if (in.press && !in.auto_repeat && code == Msg::SysKeyDown && vkey == VKey::F4) {
        out.Add({Msg::Close, 0, 0});
    }
    return out;
}

ModifierRepeat::Change ModifierRepeat::OnKey(const KeyInput& in, const InputRecords& out) {
    // A dropped platform repeat arrives here without a record and must not disturb the running
    // repeat.
    if (out.count == 0) return Change::None;
    const MessageRecord& r = out.records[0];
    bool down = r.code == Msg::KeyDown || r.code == Msg::SysKeyDown;
    if (down && !in.auto_repeat) {
        // The latest modifier takes over: with Shift held, pressing Ctrl repeats Ctrl, and letting
        // go of Shift then changes nothing.
        if (IsRepeatedModifier(uint32_t(r.wParam))) {
            active_ = true;
            vkey_ = uint32_t(r.wParam);
            repeat_ = r;
            // Each repeat is posted for a key already down, so the previous-state bit is added to
            // the copy of the first press.
            repeat_.lParam = int64_t(uint64_t(r.lParam) | (1u << 30));
            return Change::Start;
        }
        if (active_) {
            active_ = false;
            return Change::Stop;
        }
        return Change::None;
    }
    if (!down && active_ && uint32_t(r.wParam) == vkey_) {
        active_ = false;
        return Change::Stop;
    }
    return Change::None;
}

uint32_t MouseKeyBits(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    uint32_t bits = 0;
    if (buttons & Qt::LeftButton) bits |= MouseKeys::LButton;
    if (buttons & Qt::RightButton) bits |= MouseKeys::RButton;
    if (modifiers & Qt::ShiftModifier) bits |= MouseKeys::Shift;
    if (modifiers & Qt::ControlModifier) bits |= MouseKeys::Control;
    return bits;
}

InputRecords TranslateMouse(const MouseInput& in, int32_t client_width, int32_t client_height) {
    InputRecords out;
    // The far edges are exclusive: in a client 640 wide, x = 639 passes and 640 does not. An empty
    // client accepts nothing.
    if (in.x < 0 || in.y < 0 || in.x >= client_width || in.y >= client_height) return out;
    uint32_t code = 0;
    switch (in.action) {
        case MouseAction::Move: code = Msg::MouseMove; break;
        case MouseAction::Press:
        case MouseAction::DoubleClick:
            if (in.button == Qt::LeftButton) code = Msg::LButtonDown;
            if (in.button == Qt::RightButton) code = Msg::RButtonDown;
            break;
        case MouseAction::Release:
            if (in.button == Qt::LeftButton) code = Msg::LButtonUp;
            if (in.button == Qt::RightButton) code = Msg::RButtonUp;
            break;
    }
    // Buttons other than left and right leave the code at 0.
    if (code == 0) return out;
    out.Add({code, MouseKeyBits(in.buttons, in.modifiers), PackPoint(in.x, in.y)});
    return out;
}

InputRecords TranslateWheel(WheelState& state, int32_t angle_delta_y, Qt::MouseButtons buttons,
                            Qt::KeyboardModifiers modifiers, int32_t x, int32_t y) {
    InputRecords out;
    if (angle_delta_y == 0) return out;
    // A turn the other way starts a new notch.
    if ((state.remainder < 0) != (angle_delta_y < 0)) state.remainder = 0;
    int64_t total = int64_t(state.remainder) + angle_delta_y;
    // Division truncates towards zero, so both directions behave alike: three turns of 50 reach
    // 150, which gives one notch and leaves 30; -130 gives -1 and leaves -10.
    int64_t notches = total / 120;
    // The high word is a signed 16-bit delta: at most 273 notches at once.
    if (notches > 273) notches = 273;
    if (notches < -273) notches = -273;
    state.remainder = int32_t(total - notches * 120);
    // Only the limit above can leave a whole notch or more, and that excess is dropped: 33000 is
    // 275 notches, 273 are sent and the remaining 240 becomes 0.
    if (state.remainder > 119 || state.remainder < -119) state.remainder = 0;
    if (notches == 0) return out;
    // The 16-bit cast keeps the sign inside the high word: one notch back is -120, or 0xFF88, and
    // wParam becomes 0xFF880000 plus the key bits.
    uint16_t delta = uint16_t(int16_t(notches * 120));
    uint64_t wparam = (uint64_t(delta) << 16) | MouseKeyBits(buttons, modifiers);
    out.Add({Msg::MouseWheel, wparam, PackPoint(x, y)});
    return out;
}

KeyInput KeyInputFrom(const QKeyEvent& e, bool use_scan_codes) {
    KeyInput in;
    in.key = e.key();
    in.modifiers = e.modifiers();
    // With 0 here digits are recognised by key value, and the scan-code bits of lParam stay clear.
    in.scan_code = use_scan_codes ? e.nativeScanCode() : 0;
    in.press = e.type() == QEvent::KeyPress;
    in.auto_repeat = e.isAutoRepeat();
    return in;
}

MouseInput MouseInputFrom(const QMouseEvent& e, MouseAction action, double scale_x,
                          double scale_y) {
    MouseInput in;
    in.action = action;
    in.button = e.button();
    in.buttons = e.buttons();
    in.modifiers = e.modifiers();
    QPointF p = e.position();
    // Rounded down, not towards zero: -0.4 becomes -1, which TranslateMouse rejects, where
    // truncation would put it on column 0.
    in.x = int32_t(std::floor(p.x() * scale_x));
    in.y = int32_t(std::floor(p.y() * scale_y));
    return in;
}
