/*
 * Holds each dialog as a list of control states and lets test calls act on them under the checks a
 * click would meet. Setters and getters look a control up with Find, so an id without a control is
 * ignored or reads as empty, false or 0. A player action updates the state first and then calls
 * the handler, which therefore reads the new value. Pages keep their own controls and handler but
 * share the root's ended flag and result. RunModal ties this together: Init, record, at most one
 * script, then a forced end.
 */
#include "platform/headless/headless_dialog_host.h"

#include <algorithm>

#include "platform/cp932.h"
#include "platform/headless/headless_window.h"

namespace {

bool HasItems(DialogControlKind kind) {
    return kind == DialogControlKind::Combo || kind == DialogControlKind::Tab ||
           kind == DialogControlKind::List;
}

}  // namespace

// A null root makes the dialog its own root; a page is given its owner's, so nested pages end the
// same dialog. The handler is held by reference and must outlive this object.
HeadlessDialog::HeadlessDialog(const DialogTemplate& dialog, DialogHandler& handler,
                               HeadlessWindow* window, HeadlessDialog* root)
    : template_id_(dialog.id),
      caption_(Sjis(dialog.caption ? dialog.caption : "")),
      handler_(handler),
      window_(window),
      root_(root ? root : this) {
    for (const DialogControlTemplate& t : dialog.controls) {
        DialogControlState c;
        c.kind = t.kind;
        c.id = t.id;
        c.text = Sjis(t.text ? t.text : "");
        c.place = t.place;
        c.style = t.style;
        // The default 0 would select a first item before there is one.
        if (HasItems(t.kind)) c.value = -1;
        controls_.push_back(std::move(c));
    }
}

// With duplicate ids the first control wins. The pointer stays valid because controls_ does not
// grow after construction.
DialogControlState* HeadlessDialog::Find(int32_t id) {
    if (id == kUnaddressedControl) return nullptr;
    for (DialogControlState& c : controls_)
        if (c.id == id) return &c;
    return nullptr;
}

const DialogControlState* HeadlessDialog::Find(int32_t id) const {
    return const_cast<HeadlessDialog*>(this)->Find(id);
}

void HeadlessDialog::SetText(int32_t id, const std::string& text) {
    if (DialogControlState* c = Find(id)) c->text = text;
}

std::string HeadlessDialog::Text(int32_t id) const {
    const DialogControlState* c = Find(id);
    return c ? c->text : std::string();
}

void HeadlessDialog::Enable(int32_t id, bool enabled) {
    if (DialogControlState* c = Find(id)) c->enabled = enabled;
}

bool HeadlessDialog::IsEnabled(int32_t id) const {
    const DialogControlState* c = Find(id);
    return c && c->enabled;
}

void HeadlessDialog::ShowControl(int32_t id, bool shown) {
    if (DialogControlState* c = Find(id)) c->shown = shown;
}

void HeadlessDialog::SetChecked(int32_t id, bool checked) {
    if (DialogControlState* c = Find(id)) c->checked = checked;
}

bool HeadlessDialog::IsChecked(int32_t id) const {
    const DialogControlState* c = Find(id);
    return c && c->checked;
}

void HeadlessDialog::SetRange(int32_t id, int32_t low, int32_t high) {
    DialogControlState* c = Find(id);
    if (!c) return;
    c->low = low;
    // std::clamp needs low <= high, so a reversed range such as 10 to 5 becomes 10 to 10.
    c->high = std::max(low, high);
    c->value = std::clamp(c->value, c->low, c->high);
}

void HeadlessDialog::SetValue(int32_t id, int32_t value) {
    DialogControlState* c = Find(id);
    if (!c) return;
    if (c->kind == DialogControlKind::Slider) {
        c->value = std::clamp(value, c->low, c->high);
    } else if (HasItems(c->kind)) {
        // A selection outside the items selects nothing; a tab bar keeps its tab.
        const bool inside = value >= 0 && value < int32_t(c->items.size());
        // With three items, 2 is stored; 3 or -1 clears a combo or list but leaves a tab bar's
        // value alone.
        if (inside) {
            c->value = value;
        } else if (c->kind != DialogControlKind::Tab) {
            c->value = -1;
        }
    } else {
        c->value = value;
    }
}

int32_t HeadlessDialog::Value(int32_t id) const {
    const DialogControlState* c = Find(id);
    return c ? c->value : 0;
}

void HeadlessDialog::ClearItems(int32_t id) {
    DialogControlState* c = Find(id);
    if (!c) return;
    c->items.clear();
    c->value = -1;
}

void HeadlessDialog::AddItem(int32_t id, const std::string& text) {
    DialogControlState* c = Find(id);
    if (!c || !HasItems(c->kind)) return;
    c->items.push_back(text);
    // The first tab becomes current, as a tab bar does.
    if (c->kind == DialogControlKind::Tab && c->value < 0) c->value = 0;
}

int32_t HeadlessDialog::ItemCount(int32_t id) const {
    const DialogControlState* c = Find(id);
    return c ? int32_t(c->items.size()) : 0;
}

void HeadlessDialog::SetRowSize(int32_t id, int32_t width, int32_t height) {
    DialogControlState* c = Find(id);
    if (!c) return;
    c->row_width = std::max(0, width);
    c->row_height = std::max(0, height);
}

Rect HeadlessDialog::ControlRect(int32_t id) const {
    const DialogControlState* c = Find(id);
    return c ? c->place : Rect{};
}

Dialog& HeadlessDialog::AddPage(const DialogTemplate& page, Point origin, DialogHandler& handler) {
    auto p = std::make_unique<HeadlessDialog>(page, handler, window_, root_);
    for (DialogControlState& c : p->controls_) {
        // Shifted before Init, so OnInit already reads the moved places: left 10 with origin x 5
        // becomes 15.
        c.place = {c.place.left + origin.x, c.place.top + origin.y, c.place.right + origin.x,
                   c.place.bottom + origin.y};
    }
    HeadlessDialog& ref = *p;
    // The page lives on the heap, so the returned reference survives later growth of pages_.
    pages_.push_back(std::move(p));
    ref.Init();
    return ref;
}

void HeadlessDialog::EndDialog(int32_t result) {
    // The first result wins. A handler may end the dialog itself inside OnCommand, and the
    // EndDialog in Command then changes nothing.
    if (root_->ended_) return;
    root_->ended_ = true;
    root_->result_ = result;
}

// Returning true from OnCommand closes the dialog for Ok and Cancel alone; false keeps it open.
void HeadlessDialog::Command(int32_t id) {
    if (Ended()) return;
    if (handler_.OnCommand(*this, id) && (id == DialogCommand::Ok || id == DialogCommand::Cancel))
        EndDialog(id);
}

void HeadlessDialog::Press(int32_t id) {
    if (Ended()) return;
    DialogControlState* c = Find(id);
    if (!c) {
        // Enter and Esc give Ok and Cancel without such buttons.
        if (id == DialogCommand::Ok || id == DialogCommand::Cancel) Command(id);
        return;
    }
    if (!c->enabled || !c->shown || !shown_) return;
    if (c->kind == DialogControlKind::Check) {
        c->checked = !c->checked;
    } else if (c->kind == DialogControlKind::Radio) {
        // The group: the run of radio buttons around this one, cut at a group start.
        size_t at = size_t(c - controls_.data());
        size_t first = at;
        // The start moves back until it reaches a group start or a control that is no radio
        // button; the end stops before the next group start. With radios at 2 to 5 and group
        // starts at 2 and 4, pressing 3 gives first 2 and last 4, so 4 and 5 keep their ticks.
        while (first > 0 && controls_[first - 1].kind == DialogControlKind::Radio &&
               !(controls_[first].style & DialogStyle::GroupStart))
            --first;
        size_t last = at + 1;
        while (last < controls_.size() && controls_[last].kind == DialogControlKind::Radio &&
               !(controls_[last].style & DialogStyle::GroupStart))
            ++last;
        for (size_t i = first; i < last; ++i) controls_[i].checked = i == at;
    } else if (c->kind != DialogControlKind::Button) {
        // Other kinds send no command on a click; lists, tabs, combos and sliders report through
        // Notify.
        return;
    }
    Command(id);
}

void HeadlessDialog::PressEnter() {
    for (const DialogControlState& c : controls_) {
        if (c.kind == DialogControlKind::Button && (c.style & DialogStyle::DefaultButton)) {
            // If the default button is disabled or hidden, Press does nothing and no Ok is sent in
            // its place.
            Press(c.id);
            return;
        }
    }
    Command(DialogCommand::Ok);
}

void HeadlessDialog::PressEscape() { Command(DialogCommand::Cancel); }

void HeadlessDialog::Notify(int32_t id, DialogNotification code, int32_t value) {
    if (Ended()) return;
    DialogControlState* c = Find(id);
    if (!c || !c->enabled || !c->shown || !shown_) return;
    switch (code) {
        case DialogNotification::TabChanged:
        case DialogNotification::SliderMoved:
        case DialogNotification::SliderReleased:
        case DialogNotification::SelectionChanged:
        case DialogNotification::ComboClosed:
            SetValue(id, value);
            // The handler gets the value as stored, not as asked: a slider ranged 0 to 100 and
            // moved to 150 reports 100.
            value = c->value;
            break;
        case DialogNotification::DoubleClick:
            if (c->kind == DialogControlKind::List) SetValue(id, value);
            break;
        case DialogNotification::KeyDown: break;
    }
    handler_.OnNotify(*this, id, code, value);
}

Surface HeadlessDialog::DrawRow(int32_t id, int32_t index) {
    Surface row;
    DialogControlState* c = Find(id);
    if (!c || c->kind != DialogControlKind::List) return row;
    row.Resize(c->row_width, c->row_height);
    handler_.DrawListRow(*this, id, index, index == c->value, row);
    return row;
}

void HeadlessDialog::SendToWindow(const MessageRecord& message) {
    if (window_) window_->SendNow(message);
}

int32_t HeadlessDialogHost::RunModal(const DialogTemplate& dialog, DialogHandler& handler) {
    HeadlessDialog d(dialog, handler, window_, nullptr);
    d.Init();
    // An index, not a reference: a handler or script may run another modal dialog on this host,
    // and the growing vector would move the records.
    const size_t index = runs_.size();
    runs_.push_back({dialog.id, d.Caption(), d.Controls(), 0});
    // If OnInit has already ended the dialog, the script stays queued for the next run.
    if (!d.Ended() && !scripts_.empty()) {
        // Taken off the queue before it runs, so a nested RunModal picks the following script
        // rather than this one again.
        Script script = std::move(scripts_.front());
        scripts_.pop_front();
        script(d);
    }
    // Nobody answers a dialog left open: Enter, then Esc for one that refuses Enter.
    if (!d.Ended()) d.PressEnter();
    if (!d.Ended()) d.PressEscape();
    // A handler may refuse both keys; ending with Cancel here lets RunModal return.
    if (!d.Ended()) d.EndDialog(DialogCommand::Cancel);
    runs_[index].result = d.Result();
    return d.Result();
}
