/*
 * Connects one window to the application for as long as the object lives: the constructor
 * registers it as the window's procedure and the destructor unregisters it. Closing has two
 * stages: OnClose may ask, lets the application write the global save, then destroys the window;
 * sound stops when the Destroy message comes.
 */
#include "shell/main_wnd.h"

#include "executive/main_executive.h"
#include "platform/cp932.h"
#include "shell/orvella_app.h"

CMainWnd::CMainWnd(COrvellaApp& app, Window& window) : app_(app), window_(window) {
    window_.SetProcedure(this);
}

CMainWnd::~CMainWnd() { window_.SetProcedure(nullptr); }

void CMainWnd::WindowProc(const MessageRecord& message) {
    app_.DispatchWindowMessage(message);
    switch (message.code) {
        case Msg::Close: OnClose(message.wParam != kCloseWithoutQuestion); break;
        case Msg::Destroy: OnDestroy(); break;
        default: break;
    }
}

void CMainWnd::OnClose(bool ask) {
    MainExecutive& ex = app_.Executive();
    // A start-up that did not finish closes with neither question nor save.
    if (ex.ScriptStatus().startup_done == 1) {
        if (ask && ex.SavedOptions().quit_confirmation) {
            static const std::string kQuestion = Sjis("終了しますか？");
            int answer = window_.MessageBox(kQuestion, ex.GameTitle(),
                                            MessageBoxFlags::YesNo | MessageBoxFlags::IconQuestion);
            if (answer != MessageBoxAnswer::Yes) return;
        }
        app_.OnMainWindowClose();
    }
    window_.Destroy();
}

void CMainWnd::OnDestroy() { app_.OnMainWindowDestroy(); }
