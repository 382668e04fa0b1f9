// The keys that skip, advance and open the application's own dialogs.
#include "shell/orvella_app.h"

void COrvellaApp::OnSpaceDown() { executive_.OnLeftClick(-9999, -9999); }

// Ctrl skips unread lines too while it is held; Shift skips read lines only.
void COrvellaApp::OnCtrlDown() {
    MainExecutive& ex = executive_;
    ex.kept_skip_unread_option = ex.skip_unread_option;
    ex.skip_unread_option = 1;
    ex.ctrl_held = 1;
    ex.StartSkipIfRead();
    ex.skip_unread_option = ex.kept_skip_unread_option;
}

void COrvellaApp::OnCtrlUp() {
    MainExecutive& ex = executive_;
    ex.LeaveSkipMode();
    ex.ctrl_held = 0;
    ex.skip_unread_option = ex.kept_skip_unread_option;
}

void COrvellaApp::OnShiftDown() {
    MainExecutive& ex = executive_;
    ex.kept_skip_unread_option = ex.skip_unread_option;
    ex.skip_unread_option = 0;
    ex.StartSkipIfRead();
    ex.skip_unread_option = ex.kept_skip_unread_option;
}

void COrvellaApp::OnShiftUp() {
    MainExecutive& ex = executive_;
    ex.LeaveSkipMode();
    ex.skip_unread_option = ex.kept_skip_unread_option;
}

// The dialogs run through the platform's dialog host, which is not part of this build
// yet: the commands are answered and show nothing.
void COrvellaApp::ShowAboutBox() {}
void COrvellaApp::ShowKeyHelp() {}
