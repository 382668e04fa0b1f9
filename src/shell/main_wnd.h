// CMainWnd: the main window's procedure. Every message goes to the application first;
// the window itself answers only Close and Destroy.
#pragma once

#include "platform/window.h"

class COrvellaApp;

class CMainWnd : public WindowProcedure {
public:
    CMainWnd(COrvellaApp& app, Window& window);
    ~CMainWnd() override;

    void WindowProc(const MessageRecord& message) override;
    // `ask`: the quit question is asked when the game wants it (a close from a signal
    // does not ask).
    void OnClose(bool ask = true);
    void OnDestroy();

private:
    COrvellaApp& app_;
    Window& window_;
};
