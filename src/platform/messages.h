// Window message records and the numbers they carry. The values are fixed numbers that
// recorded input journals hold, so a journal of records reads the same on every backend.
#pragma once

#include <cstdint>

struct MessageRecord {
    uint32_t code = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
    bool operator==(const MessageRecord&) const = default;
};

// Mouse messages pack the client position into lParam: x in the low 16 bits, y in the
// next 16, both signed.
inline int64_t PackPoint(int32_t x, int32_t y) {
    return int64_t(uint32_t(uint16_t(int16_t(x))) | (uint32_t(uint16_t(int16_t(y))) << 16));
}
inline int32_t PointX(int64_t lParam) { return int16_t(uint16_t(uint64_t(lParam) & 0xFFFF)); }
inline int32_t PointY(int64_t lParam) { return int16_t(uint16_t((uint64_t(lParam) >> 16) & 0xFFFF)); }

// The wParam of a close that asks no quit question (the program was told to end by a
// signal); the game still writes what it writes on every close.
constexpr uint64_t kCloseWithoutQuestion = 0x5349474Eu;

namespace Msg {
enum : uint32_t {
    Null = 0x0000,
    Destroy = 0x0002,
    Move = 0x0003,
    Paint = 0x000F,
    Close = 0x0010,
    Quit = 0x0012,
    SetCursor = 0x0020,
    MeasureItem = 0x002C,
    WindowPosChanged = 0x0047,
    SetIcon = 0x0080,
    KeyDown = 0x0100,
    KeyUp = 0x0101,
    SysKeyDown = 0x0104,
    SysKeyUp = 0x0105,
    Command = 0x0111,
    Timer = 0x0113,
    MouseMove = 0x0200,
    LButtonDown = 0x0201,
    LButtonUp = 0x0202,
    RButtonDown = 0x0204,
    RButtonUp = 0x0205,
    MouseWheel = 0x020A,
};
}  // namespace Msg

// Virtual key numbers. Digits and letters are their ASCII codes.
namespace VKey {
enum : uint32_t {
    Back = 0x08,
    Tab = 0x09,
    Return = 0x0D,
    Shift = 0x10,
    Control = 0x11,
    Menu = 0x12,  // Alt
    Escape = 0x1B,
    Space = 0x20,
    Prior = 0x21,  // Page Up
    Next = 0x22,   // Page Down
    End = 0x23,
    Home = 0x24,
    Left = 0x25,
    Up = 0x26,
    Right = 0x27,
    Down = 0x28,
    Delete = 0x2E,
    Digit0 = 0x30,
    Numpad0 = 0x60,
    F1 = 0x70,
    F4 = 0x73,
};
}  // namespace VKey

// Mouse-button state bits carried in wParam of mouse messages.
namespace MouseKeys {
enum : uint32_t { LButton = 0x0001, RButton = 0x0002, Shift = 0x0004, Control = 0x0008 };
}

// Commands of the window menu (resource 130) and the ones the window answers besides.
namespace MenuCommand {
enum : uint32_t {
    Exit = 32771,
    FullScreen = 32772,
    TextSpeedDefault = 32781,
    About = 32802,
    Settings = 32813,
    KeyHelp = 32815,
};
}

// Message-box button sets, icons and answers.
namespace MessageBoxFlags {
enum : uint32_t {
    Ok = 0x00,
    OkCancel = 0x01,
    YesNoCancel = 0x03,
    YesNo = 0x04,
    ButtonMask = 0x0F,
    IconError = 0x10,
    IconQuestion = 0x20,
    IconWarning = 0x30,
    IconInformation = 0x40,
    IconMask = 0xF0,
};
}
namespace MessageBoxAnswer {
enum : int { Ok = 1, Cancel = 2, Yes = 6, No = 7 };
}

// Timer 1 drives the music-stream refills and fades.
constexpr uint32_t kMainTimerId = 1;
constexpr uint32_t kMainTimerPeriodMs = 100;
