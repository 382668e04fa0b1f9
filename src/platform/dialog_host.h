// DialogHost: runs a modal dialog built from a template of resources/ and lets the game's
// handler drive it. The template names the controls with their ids, texts and places; the
// handler sees the open dialog as a `Dialog` and changes its controls by id. While a
// dialog is open the host keeps handing the main window's timer and paint messages to its
// window procedure, as a modal loop does.
//
// Texts given to and taken from a Dialog are Shift-JIS; template texts are UTF-8 (the
// program's own); the host converts at the edge.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/geometry.h"
#include "platform/surface.h"

enum class DialogControlKind : uint8_t {
    Button,  // push button; its click is a command
    Check,   // check box; its click is a command, the host toggles the tick first
    Radio,   // radio button; its click is a command, the host ticks it and unticks its group
    Static,  // text label
    Edit,    // one-line text field
    Tab,     // tab bar: items are the tab captions, the value the current tab
    List,    // list of rows drawn by the handler into a Surface; the value is the selected row
    Slider,  // horizontal slider: range and position
    Combo,   // drop-down list: items, the value the selected item
};

namespace DialogStyle {
enum : uint32_t {
    DefaultButton = 1,  // the button Enter presses
    ReadOnly = 2,       // an edit the player cannot type into
    GroupStart = 4,     // a radio button that starts a new group
};
}

// Command ids of the standard buttons; Enter, Esc and the close box produce them too.
namespace DialogCommand {
enum : int32_t {
    Ok = 1,
    Cancel = 2,
};
}

// Template ids below 0 mark controls that are never addressed (labels).
inline constexpr int32_t kUnaddressedControl = -1;

struct DialogControlTemplate {
    DialogControlKind kind;
    int32_t id;
    const char* text;  // UTF-8
    Rect place;        // pixels of the dialog's client area
    uint32_t style = 0;
};

struct DialogTemplate {
    int32_t id;           // the resource number
    const char* caption;  // UTF-8; a handler may replace it when the dialog opens
    int32_t width;        // client size in pixels
    int32_t height;
    std::span<const DialogControlTemplate> controls;
};

enum class DialogNotification : uint8_t {
    TabChanged,        // a tab control's current tab changed; value = the new tab
    DoubleClick,       // a list row was double-clicked; value = the row
    KeyDown,           // a key went down in a list; value = the virtual key (VKey::)
    SliderMoved,       // a slider is being dragged or stepped; value = its position
    SliderReleased,    // a slider's move ended; value = its position
    SelectionChanged,  // a list's or combo's selection changed; value = the new selection
    ComboClosed,       // a combo's drop-down closed; value = its selection
};

class DialogHandler;

// The open dialog (or one page of it), as its handler sees it. Controls are addressed by
// id; calls for an id the dialog does not have do nothing and read as empty or 0.
class Dialog {
public:
    virtual ~Dialog() = default;

    virtual int32_t TemplateId() const = 0;
    virtual void SetCaption(const std::string& text) = 0;
    virtual std::string Caption() const = 0;

    virtual bool HasControl(int32_t id) const = 0;
    virtual void SetText(int32_t id, const std::string& text) = 0;
    virtual std::string Text(int32_t id) const = 0;
    virtual void Enable(int32_t id, bool enabled) = 0;
    virtual bool IsEnabled(int32_t id) const = 0;
    virtual void ShowControl(int32_t id, bool shown) = 0;
    // Check boxes and radio buttons.
    virtual void SetChecked(int32_t id, bool checked) = 0;
    virtual bool IsChecked(int32_t id) const = 0;
    // Sliders: range and position. Combo, tab and list: the selected item, -1 for none.
    virtual void SetRange(int32_t id, int32_t low, int32_t high) = 0;
    virtual void SetValue(int32_t id, int32_t value) = 0;
    virtual int32_t Value(int32_t id) const = 0;
    // Combo items, tab captions, list rows (a list row's text is not shown: the handler
    // draws the row).
    virtual void ClearItems(int32_t id) = 0;
    virtual void AddItem(int32_t id, const std::string& text) = 0;
    virtual int32_t ItemCount(int32_t id) const = 0;

    // Lists: the size of the Surface each row is drawn into, and a redraw of every row.
    virtual void SetRowSize(int32_t id, int32_t width, int32_t height) = 0;
    virtual Rect ControlRect(int32_t id) const = 0;
    virtual void RedrawRows(int32_t id) = 0;

    // A child page from another template, placed at `origin` of this dialog's client
    // area and driven by its own handler (its OnInit runs at once). The page lives as
    // long as the dialog; its controls are addressed through the returned Dialog.
    virtual Dialog& AddPage(const DialogTemplate& page, Point origin, DialogHandler& handler) = 0;
    // Shows or hides a page (true for a whole dialog).
    virtual void SetShown(bool shown) = 0;

    // Ends the modal run with `result` once the current handler call returns.
    virtual void EndDialog(int32_t result) = 0;
};

// The game's side of a dialog. Every call runs on the main thread inside the modal run.
class DialogHandler {
public:
    virtual ~DialogHandler() = default;
    // The controls exist and hold the template's texts.
    virtual void OnInit(Dialog& dialog) { (void)dialog; }
    // A button, check box or radio button was clicked, or Enter, Esc or the close box gave
    // their command. Returning true runs the default: Ok and Cancel end the dialog with
    // their id; other ids do nothing more.
    virtual bool OnCommand(Dialog& dialog, int32_t id) {
        (void)dialog;
        (void)id;
        return true;
    }
    virtual void OnNotify(Dialog& dialog, int32_t id, DialogNotification code, int32_t value) {
        (void)dialog;
        (void)id;
        (void)code;
        (void)value;
    }
    // Owner draw of a list row into `row` (the list's row size). `selected` is the
    // list's selection.
    virtual void DrawListRow(Dialog& dialog, int32_t id, int32_t index, bool selected, Surface& row) {
        (void)dialog;
        (void)id;
        (void)index;
        (void)selected;
        (void)row;
    }
};

class DialogHost {
public:
    virtual ~DialogHost() = default;
    // Runs the dialog modally; returns the result it ended with (the command id of
    // the button that ended it, or what EndDialog gave).
    virtual int32_t RunModal(const DialogTemplate& dialog, DialogHandler& handler) = 0;
};
