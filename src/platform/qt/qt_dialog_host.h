// QtDialogHost: modal dialogs on Qt Widgets. Each template becomes a QDialog (pages: plain
// child widgets) whose controls sit at their template places and carry their id as object
// name. The run brackets itself with the main window's modal state, so the main window's
// timer and paint messages keep reaching the game's procedure while it is open.
//
// Enter gives the default button's command (Ok when there is none), Esc and the close box
// give Cancel; Ok and Cancel end the dialog when the handler lets the default run.
//
// A test aid, as for message boxes: with ORVELLA_TEST_ANSWERS set, a dialog is built and
// initialised but not shown; its caption is printed to stderr and it is answered with
// Enter at once (then Esc, for a dialog that refuses Enter).
#pragma once

#include "platform/dialog_host.h"

class QtWindow;

class QtDialogHost : public DialogHost {
public:
    explicit QtDialogHost(QtWindow& window) : window_(window) {}
    int32_t RunModal(const DialogTemplate& dialog, DialogHandler& handler) override;

private:
    QtWindow& window_;
};
