// The keys that skip, advance and open the application's own dialogs.
#include "shell/orvella_app.h"

#include "../resources/dialog_templates.h"
#include "platform/cp932.h"
#include "platform/dialog_host.h"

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

namespace {

// "<game title>  <program> Version <version>"
std::string AboutLine(const std::string& title) {
    return title + "  " + Sjis(kApplicationName) + " Version " + Sjis(kApplicationVersion);
}

// The about box: the game title as caption, one line naming the game and the program.
class AboutBoxHandler : public DialogHandler {
public:
    explicit AboutBoxHandler(const std::string& title) : title_(title) {}
    void OnInit(Dialog& dialog) override {
        dialog.SetCaption(title_);
        dialog.SetText(kAboutTextId, AboutLine(title_));
    }

private:
    const std::string& title_;
};

}  // namespace

// Both dialogs are modal; without a dialog host (a platform that has none) the commands
// show nothing.
void COrvellaApp::ShowAboutBox() {
    if (!platform_.dialogs) return;
    AboutBoxHandler handler(executive_.GameTitle());
    platform_.dialogs->RunModal(kDialog102, handler);
}

void COrvellaApp::ShowKeyHelp() {
    if (!platform_.dialogs) return;
    DialogHandler plain;
    platform_.dialogs->RunModal(kDialog166, plain);
}
