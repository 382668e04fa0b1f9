// The main window's messages: routing by RunMode to the script-mode, selection-mode and
// dialog-mode handlers and then to the common handler, the menu commands and the item-list
// panel's per-pass input. A script error raised inside a handler is reported like one of
// the tick: the executive stops, the message loop goes on.
#include "archive/script_exception.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "shell/orvella_app.h"

namespace {

bool IsDigitKey(uint64_t key) {
    return (key >= VKey::Digit0 && key <= VKey::Digit0 + 9) || (key >= VKey::Numpad0 && key <= VKey::Numpad0 + 9);
}

// Digit keys 1..9 give 0..8 and 0 gives 9; with Alt held 10 more.
int32_t DigitIndex(uint64_t key, bool alt) {
    // Relies on IsDigitKey having passed, and on the number pad's codes lying above those of the
    // digit row. Number pad 0 with Alt gives 0, then 9, then 19.
    const int32_t digit = int32_t(key >= VKey::Numpad0 ? key - VKey::Numpad0 : key - VKey::Digit0);
    const int32_t index = digit == 0 ? 9 : digit - 1;
    return alt ? index + 10 : index;
}

uint32_t HighWord(uint64_t w) { return uint32_t((w >> 16) & 0xFFFFu); }

}  // namespace

// Keeps the unmapped position for RawMousePosition and returns the game position, which is what
// the executive's click and hover calls expect.
Point COrvellaApp::MapMouse(const MessageRecord& message) {
    raw_mouse_ = Point{PointX(message.lParam), PointY(message.lParam)};
    return WindowToGamePoint(raw_mouse_);
}

void COrvellaApp::DispatchWindowMessage(const MessageRecord& message) {
    MainExecutive& ex = executive_;
    try {
        // The mode is read again before each test because a handler may change it: a click that
        // turns mode 0 into 1 is also seen by the selection handler. The reverse does not hold, as
        // a change from 1 to 0 comes after the script handler's turn.
        if (ex.run_mode == 0) HandleScriptModeMessage(message);
        if (ex.run_mode == 1) HandleSelectionModeMessage(message);
        if (ex.run_mode == 2) HandleDialogModeMessage(message);
        HandleCommonMessage(message);
    } catch (const ScriptException& e) {
        ex.ReportScriptError(e);
    } catch (const std::exception& e) {
        ex.ReportScriptError(ScriptErrorFrom(e));
    }
}

void COrvellaApp::HandleScriptModeMessage(const MessageRecord& message) {
    MainExecutive& ex = executive_;
    switch (message.code) {
        case Msg::Paint: PaintWindow(); break;
        case Msg::KeyDown:
            if (message.wParam == VKey::Prior || message.wParam == VKey::Next) ex.OnMouseWheel(uint32_t(-1));
            if (message.wParam == VKey::Delete) ex.OnRightClick();
            break;
        case Msg::MouseMove: {
            const Point p = MapMouse(message);
            ex.HoverWindowButtons(p.x, p.y);
            ex.SetMousePosition(p.x, p.y);
            break;
        }
        case Msg::LButtonUp: {
            const Point p = MapMouse(message);
            ex.OnLeftClick(p.x, p.y);
            // RunPass copied the message into msg_ before dispatching it, and the next Tick reads
            // msg_. The parameter is a separate record, so the common handler still sees the
            // release.
            msg_.code = 0;  // the click is consumed for the per-pass readers
            ex.SetReleasedButton(1);
            break;
        }
        case Msg::RButtonUp:
            MapMouse(message);
            ex.OnRightClick();
            ex.SetReleasedButton(9999);
            break;
        case Msg::MouseWheel:
            raw_mouse_ = Point{PointX(message.lParam), PointY(message.lParam)};
            ex.OnMouseWheel(HighWord(message.wParam));
            break;
        default: break;
    }
}

void COrvellaApp::HandleSelectionModeMessage(const MessageRecord& message) {
    MainExecutive& ex = executive_;
    switch (message.code) {
        case Msg::Move:
        case Msg::Paint:
            if (ex.text_win.popup_win.result_variable != 0) ex.text_win.select_win.redraw = 1;
            PaintWindow();
            break;
        case Msg::KeyDown:
        case Msg::SysKeyDown: {
            // A key pressed with Alt held arrives as SysKeyDown. That reaches the choices from 10
            // on, while the paging and Delete keys act only without Alt.
            const bool alt = message.code == Msg::SysKeyDown;
            if (IsDigitKey(message.wParam)) {
                ex.OnSelectByKey(DigitIndex(message.wParam, alt));
            } else if (!alt) {
                if (message.wParam == VKey::Prior) ex.OnWheelInSelection(0);
                if (message.wParam == VKey::Next) ex.OnWheelInSelection(1);
                if (message.wParam == VKey::Delete) ex.OnCancelSelection(-1, -1);
            }
            break;
        }
        case Msg::MouseMove: {
            const Point p = MapMouse(message);
            ex.OnMouseMoveInSelection(message.code, p.x, p.y);
            ex.HoverWindowButtons(p.x, p.y);
            ex.SetMousePosition(p.x, p.y);
            break;
        }
        case Msg::LButtonUp: {
            const Point p = MapMouse(message);
            // OnLeftClick goes first; when it returns 1 the click is used up and must not pick a
            // choice as well.
            if (ex.OnLeftClick(p.x, p.y) != 1) ex.OnSelectAt(p.x, p.y);
            break;
        }
        case Msg::RButtonUp:
            // Cancels at the mouse position the executive last stored; the position in this
            // message is not mapped.
            ex.OnCancelSelection(ex.Waits().last_mouse_x, ex.Waits().last_mouse_y);
            ex.SetReleasedButton(9999);
            break;
        case Msg::MouseWheel:
            // The high word is a signed distance: 0xFF88 is 65416 unsigned but -120 as int16_t,
            // which gives 1, the same direction as the Next key. Without the cast every turn would
            // count as 0.
            ex.OnWheelInSelection(int16_t(HighWord(message.wParam)) < 0 ? 1 : 0);
            break;
        default: break;
    }
}

void COrvellaApp::HandleDialogModeMessage(const MessageRecord& message) {
    if (message.code == Msg::Paint) PaintWindow();
}

void COrvellaApp::HandleCommonMessage(const MessageRecord& message) {
    MainExecutive& ex = executive_;
    Window& window = *platform_.window;
    switch (message.code) {
        // Quit is posted, not acted on here, so CMainWnd::OnDestroy still stops the sound before
        // RunPass retrieves it and ends the loop.
        case Msg::Destroy: window.PostMessage({Msg::Quit, 0, 0}); break;
        case Msg::KeyDown:
            switch (message.wParam) {
                // Return advances like a click, at a position far outside the picture so that it
                // does not land on anything drawn there.
                case VKey::Return: ex.OnLeftClick(-9999, -9999); break;
                case VKey::Space: OnSpaceDown(); break;
                case VKey::Shift: OnShiftDown(); break;
                case VKey::Control: OnCtrlDown(); break;
                // Posting Close instead of destroying the window keeps the quit question and the
                // global save in the path; the Exit menu command does the same.
                case VKey::Escape: window.PostMessage({Msg::Close, 0, 0}); break;
                default: break;
            }
            break;
        case Msg::KeyUp:
            switch (message.wParam) {
                // The application passes itself as the SettingsDisplay through which the dialog
                // reads and applies the display modes.
                case VKey::Tab: ex.RunSettingsDialog(*this); break;
                case VKey::Shift: OnShiftUp(); break;
                case VKey::Control: OnCtrlUp(); break;
                case VKey::End: ex.ToggleAutoMode(); break;
                case VKey::Home: ex.OnHomeKey(); break;
                default: break;
            }
            break;
        case Msg::SysKeyUp:
            // Alt+Enter acts on release, so a held key that repeats does not keep switching modes.
            // Its press comes as SysKeyDown and therefore does not count as the Return click
            // above.
            if (message.wParam == VKey::Return) ToggleFullScreen();
            break;
        case Msg::Command: HandleMenuCommand(uint32_t(message.wParam & 0xFFFFu)); break;
        case Msg::Timer: ex.StreamFadeTick(); break;
        case Msg::MouseMove:
            // Stored here as well because the dialog-mode handler does not map the mouse. The menu
            // test takes the raw y, since the top edge is that of the window and not of the scaled
            // picture.
            raw_mouse_ = Point{PointX(message.lParam), PointY(message.lParam)};
            if (display_.full_screen) RevealMenuAtTopEdge(raw_mouse_.y);
            break;
        case Msg::LButtonUp: ex.SetReleasedButton(1); break;
        default: break;
    }
}

void COrvellaApp::HandleMenuCommand(uint32_t id) {
    switch (id) {
        case MenuCommand::Exit: platform_.window->PostMessage({Msg::Close, 0, 0}); break;
        case MenuCommand::FullScreen: ToggleFullScreen(); break;
        case MenuCommand::About: ShowAboutBox(); break;
        case MenuCommand::Settings: executive_.RunSettingsDialog(*this); break;
        case MenuCommand::KeyHelp: ShowKeyHelp(); break;
        default: break;
    }
}

void COrvellaApp::RunItemPanelFrame(MessageRecord& message) {
    try {
        // The record is RunPass's msg_, which stays as it is until another message replaces it; an
        // uncleared release would be handed to the panel again on each pass.
        executive_.RunItemPanelPass(message);
        // A left release is taken once: the next pass acts on it.
        if (message.code == Msg::LButtonUp) message.code = 0;
        if (platform_.clock) platform_.clock->Sleep(1);
    } catch (const ScriptException& e) {
        executive_.ReportScriptError(e);
        // The panel is given up along with the report, so that a failing panel is not left open to
        // be run again by the next pass.
        executive_.AbandonItemPanel();
    } catch (const std::exception& e) {
        executive_.ReportScriptError(ScriptErrorFrom(e));
        executive_.AbandonItemPanel();
    }
}
