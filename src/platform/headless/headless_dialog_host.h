// HeadlessDialogHost: dialogs without a screen. A dialog is built from its template as plain
// control state, its handler's OnInit runs, and then the next queued script plays the
// player: it presses buttons, moves sliders, picks tabs and rows, and may hand timer and
// paint messages to the main window as a modal loop would. A dialog the script leaves
// open (or one run with no script queued) is answered with Enter: its default button, or
// Ok. Every run is recorded with its controls as the player saw them when it opened.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog_host.h"
#include "platform/messages.h"

class HeadlessWindow;

struct DialogControlState {
    DialogControlKind kind = DialogControlKind::Static;
    int32_t id = kUnaddressedControl;
    std::string text;  // Shift-JIS
    Rect place;
    uint32_t style = 0;
    bool enabled = true;
    bool shown = true;
    bool checked = false;
    int32_t low = 0;
    int32_t high = 100;
    int32_t value = 0;               // slider position; selection (-1 none) of combo, tab, list
    std::vector<std::string> items;  // Shift-JIS
    int32_t row_width = 0;
    int32_t row_height = 0;
};

class HeadlessDialog : public Dialog {
public:
    HeadlessDialog(const DialogTemplate& dialog, DialogHandler& handler, HeadlessWindow* window,
                   HeadlessDialog* root);

    // Dialog
    int32_t TemplateId() const override { return template_id_; }
    void SetCaption(const std::string& text) override { caption_ = text; }
    std::string Caption() const override { return caption_; }
    bool HasControl(int32_t id) const override { return Find(id) != nullptr; }
    void SetText(int32_t id, const std::string& text) override;
    std::string Text(int32_t id) const override;
    void Enable(int32_t id, bool enabled) override;
    bool IsEnabled(int32_t id) const override;
    void ShowControl(int32_t id, bool shown) override;
    void SetChecked(int32_t id, bool checked) override;
    bool IsChecked(int32_t id) const override;
    void SetRange(int32_t id, int32_t low, int32_t high) override;
    void SetValue(int32_t id, int32_t value) override;
    int32_t Value(int32_t id) const override;
    void ClearItems(int32_t id) override;
    void AddItem(int32_t id, const std::string& text) override;
    int32_t ItemCount(int32_t id) const override;
    void SetRowSize(int32_t id, int32_t width, int32_t height) override;
    Rect ControlRect(int32_t id) const override;
    void RedrawRows(int32_t id) override { (void)id; }
    Dialog& AddPage(const DialogTemplate& page, Point origin, DialogHandler& handler) override;
    void SetShown(bool shown) override { shown_ = shown; }
    void EndDialog(int32_t result) override;

    // Test side: what the player does. Each acts only on an enabled, shown control of this
    // dialog (or page) and does nothing once the dialog has ended.
    // A click: a check box toggles, a radio button is ticked (its group unticked), then
    // the command reaches the handler.
    void Press(int32_t id);
    void PressEnter();   // the default button's command, or Ok
    void PressEscape();  // Cancel, as the close box
    // A tab pick, row pick, slider move or combo pick: stores the value where the control
    // has one, then notifies the handler.
    void Notify(int32_t id, DialogNotification code, int32_t value);
    // A list row as the handler draws it.
    Surface DrawRow(int32_t id, int32_t index);
    // Hands a message to the main window's procedure while the dialog is open.
    void SendToWindow(const MessageRecord& message);

    bool Ended() const { return root_->ended_; }
    int32_t Result() const { return root_->result_; }
    bool Shown() const { return shown_; }
    const DialogControlState* Control(int32_t id) const { return Find(id); }
    const std::vector<DialogControlState>& Controls() const { return controls_; }
    size_t PageCount() const { return pages_.size(); }
    HeadlessDialog& Page(size_t index) { return *pages_.at(index); }

    void Init() { handler_.OnInit(*this); }

private:
    DialogControlState* Find(int32_t id);
    const DialogControlState* Find(int32_t id) const;
    void Command(int32_t id);

    int32_t template_id_;
    std::string caption_;
    DialogHandler& handler_;
    HeadlessWindow* window_;
    HeadlessDialog* root_;
    std::vector<DialogControlState> controls_;
    std::vector<std::unique_ptr<HeadlessDialog>> pages_;
    bool shown_ = true;
    bool ended_ = false;
    int32_t result_ = 0;
};

struct DialogRunRecord {
    int32_t template_id = 0;
    std::string caption;                       // Shift-JIS, after OnInit
    std::vector<DialogControlState> controls;  // after OnInit
    int32_t result = 0;
};

class HeadlessDialogHost : public DialogHost {
public:
    using Script = std::function<void(HeadlessDialog&)>;

    // The window, when given, receives what a script sends with SendToWindow.
    explicit HeadlessDialogHost(HeadlessWindow* window = nullptr) : window_(window) {}

    int32_t RunModal(const DialogTemplate& dialog, DialogHandler& handler) override;

    // Test side.
    void QueueScript(Script script) { scripts_.push_back(std::move(script)); }
    // A script that presses the button `command`.
    void QueueAnswer(int32_t command) {
        QueueScript([command](HeadlessDialog& d) { d.Press(command); });
    }
    const std::vector<DialogRunRecord>& Runs() const { return runs_; }

private:
    HeadlessWindow* window_;
    std::deque<Script> scripts_;
    std::vector<DialogRunRecord> runs_;
};
