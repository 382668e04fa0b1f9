// Window: the game's one main window. Coordinates of the window rectangle are the
// virtual desktop's; the client area is where frames are presented.
#pragma once

#include <cstdint>
#include <string>

#include "platform/geometry.h"
#include "platform/messages.h"
#include "platform/surface.h"

// The game's window procedure. The backend calls it synchronously for sent messages
// (Destroy, and the timer and paint messages it keeps dispatching while a message box or
// modal dialog is open); posted and input messages arrive through EventPump instead.
class WindowProcedure {
public:
    virtual ~WindowProcedure() = default;
    virtual void WindowProc(const MessageRecord& message) = 0;
};

class Window {
public:
    virtual ~Window() = default;

    virtual void SetProcedure(WindowProcedure* procedure) = 0;

    // Text is Shift-JIS; the backend converts it for display.
    virtual void SetTitle(const std::string& text) = 0;
    // Caption and border on or off (windowed versus full-screen style).
    virtual void SetCaptioned(bool captioned) = 0;
    // The outer rectangle for a client rectangle, for the current style and menu bar.
    virtual Rect AdjustWindowRect(const Rect& client, bool captioned, bool with_menu) = 0;
    virtual Rect WindowRect() = 0;
    virtual void SetWindowRect(const Rect& outer) = 0;
    // Client area size (left and top 0).
    virtual Rect ClientRect() = 0;
    virtual int32_t MenuBarHeight() = 0;
    virtual void Show() = 0;

    // Copy (BitBlt) `src` of the surface to `dst` in the client area.
    virtual void Present(const Surface& surface, const Rect& src, Point dst) = 0;
    // Scale (StretchBlt) `src` of the surface into `dst` of the client area.
    virtual void PresentStretched(const Surface& surface, const Rect& src, const Rect& dst) = 0;
    virtual void FillClient(const Rect& area, uint32_t rgb) = 0;

    // The window menu (resource 130).
    virtual void SetMenuShown(bool shown) = 0;
    virtual void CheckMenuItem(uint32_t command, bool checked) = 0;
    virtual void DestroyMenu() = 0;

    // A modal message box; returns a MessageBoxAnswer. Text and caption are Shift-JIS.
    virtual int MessageBox(const std::string& text, const std::string& caption, uint32_t flags) = 0;

    // Appends a message to the window's queue; it arrives through EventPump.
    virtual void PostMessage(const MessageRecord& message) = 0;
    // Removes the oldest pending message with this code; true when one was removed.
    virtual bool RemovePendingMessage(uint32_t code) = 0;

    virtual void SetTimer(uint32_t id, uint32_t period_ms) = 0;
    virtual void KillTimer(uint32_t id) = 0;

    // Destroys the window: sends Destroy to the procedure first.
    virtual void Destroy() = 0;
    virtual bool IsDestroyed() = 0;
};

// EventPump: the next pending message of the window (posted messages, input, timer,
// paint), removed from the queue; false when none is pending. PeekMessage never waits.
class EventPump {
public:
    virtual ~EventPump() = default;
    virtual bool PeekMessage(MessageRecord& out) = 0;
    // Called between two passes of the game loop: returns when the next pass is due, taking
    // in the window system's events meanwhile. `due` is kPassAtOnce (no wait),
    // kPassAtNextRefresh (one display refresh after the previous pass, so that a window
    // presents at most once per refresh), or a number of milliseconds after the previous
    // pass; a pending message makes the pass due at once in the last two cases. A
    // platform without a screen (and its manual clock) does not wait.
    static constexpr int32_t kPassAtOnce = 0;
    static constexpr int32_t kPassAtNextRefresh = -1;
    virtual void WaitForNextPass(int32_t due) { (void)due; }
};
