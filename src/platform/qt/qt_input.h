// Translation of Qt input into the game's message records. Pure functions over plain
// values (Qt enums, positions in client pixels), so that a test can drive them without a
// window; the thin adapters from Qt events are at the end.
#pragma once

#include <QtCore/qnamespace.h>

#include <array>
#include <cstdint>

#include "platform/messages.h"

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

// At most two records come from one input event (Alt+F4 gives the key and a close).
struct InputRecords {
    std::array<MessageRecord, 2> records{};
    int count = 0;

    void Add(const MessageRecord& r) {
        if (count < int(records.size())) records[size_t(count++)] = r;
    }
    const MessageRecord* begin() const { return records.data(); }
    const MessageRecord* end() const { return records.data() + count; }
};

struct KeyInput {
    int key = 0;  // Qt::Key
    Qt::KeyboardModifiers modifiers;
    // The keyboard's own key code (xkb key code: evdev code + 8), 0 when the platform
    // does not give one. Digits are recognised by it so that the layout does not matter.
    uint32_t scan_code = 0;
    bool press = true;
    bool auto_repeat = false;
};

// The virtual key for a key, 0 when the game has none for it.
uint32_t VirtualKeyFor(int key, Qt::KeyboardModifiers modifiers, uint32_t scan_code);

// Key down/up, or system key down/up while Alt is held (without Ctrl), and for Alt itself
// and F10. Alt+F4 adds a close message. Auto-repeated releases give nothing; repeated
// presses give key-down records with the previous-state bit. Shift and Ctrl are repeated
// by ModifierRepeat instead of the platform, so their platform repeats give nothing.
InputRecords TranslateKey(const KeyInput& in);

// Shift and Ctrl repeat their key-down while held, as other keys do, whatever the
// platform does for modifier keys. A press of Shift or Ctrl starts repeating it; a press
// of any other key, or the release of the repeating key, stops it.
class ModifierRepeat {
public:
    enum class Change { None, Start, Stop };

    // Feed every key event with the records TranslateKey made of it.
    Change OnKey(const KeyInput& in, const InputRecords& out);
    void Stop() { active_ = false; }
    bool Active() const { return active_; }
    // The record one repeat posts.
    const MessageRecord& Repeat() const { return repeat_; }

    static constexpr int kDelayMs = 500;

private:
    bool active_ = false;
    uint32_t vkey_ = 0;
    MessageRecord repeat_;
};

enum class MouseAction { Move, Press, DoubleClick, Release };

struct MouseInput {
    MouseAction action = MouseAction::Move;
    Qt::MouseButton button = Qt::NoButton;  // the button that changed
    Qt::MouseButtons buttons;               // held after the event
    Qt::KeyboardModifiers modifiers;
    int32_t x = 0;  // client pixels
    int32_t y = 0;
};

// The MouseKeys bits for a button and modifier state.
uint32_t MouseKeyBits(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

// Move, left/right down and up (a double click is a second down). Positions outside the
// client area give nothing, as the window receives no mouse messages there.
InputRecords TranslateMouse(const MouseInput& in, int32_t client_width, int32_t client_height);

// Wheel deltas in eighths of a degree (120 = one notch) accumulate until a whole notch
// is reached; one record then carries the whole notches, signed, in the high word of
// wParam (positive: away from the user) and the key bits in the low word.
struct WheelState {
    int32_t remainder = 0;
};
InputRecords TranslateWheel(WheelState& state, int32_t angle_delta_y, Qt::MouseButtons buttons,
                            Qt::KeyboardModifiers modifiers, int32_t x, int32_t y);

// Adapters from Qt events. `use_scan_codes` is true on platforms whose native scan codes
// are xkb key codes (X11, Wayland). The scales turn widget coordinates into client pixels.
KeyInput KeyInputFrom(const QKeyEvent& e, bool use_scan_codes);
MouseInput MouseInputFrom(const QMouseEvent& e, MouseAction action, double scale_x, double scale_y);
