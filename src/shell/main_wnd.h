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
    void OnClose();
    void OnDestroy();

private:
    COrvellaApp& app_;
    Window& window_;
};
