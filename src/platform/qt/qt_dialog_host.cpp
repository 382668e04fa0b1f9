/*
 * Builds a dialog from a template out of Qt widgets and runs it until it has a result. RunModal
 * makes the window and a root QtDialog, lets the handler initialise it, then enters Qt's modal
 * loop. Pages are further QtDialogs with handlers of their own, and they share the root's end
 * state and result. Widget signals pass through Command or Notify, which fall silent once the root
 * has ended, while changes made through the Dialog interface are kept from coming back as
 * notifications. List rows are drawn by the handler into a Surface and copied to the screen.
 */
#include "platform/qt/qt_dialog_host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <QAbstractScrollArea>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabBar>

#include "platform/cp932.h"
#include "platform/messages.h"
#include "platform/qt/qt_input.h"
#include "platform/qt/qt_window.h"

namespace {

// Text passing through the Dialog interface is CP932, while template text is UTF-8 and is
// converted without these two.
QString FromSjis(const std::string& text) { return QString::fromStdString(Cp932ToUtf8(text)); }
std::string ToSjis(const QString& text) { return Utf8ToCp932(text.toStdString()); }

class QtDialog;

// The dialog window: Esc and the close box reach reject(), which gives the Cancel command;
// Enter gives the default button's command.
class ModalDialog : public QDialog {
public:
    explicit ModalDialog(QWidget* parent) : QDialog(parent) {}
    // RunModal sets both; each is tested before the call, so an empty one is allowed.
    std::function<void()> on_enter;
    std::function<void()> on_cancel;

    // The base class is not called, so the window stays open unless the Cancel command leads to
    // EndDialog. A handler can therefore refuse Esc and the close box.
    void reject() override {
        if (on_cancel) on_cancel();
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        // Taken before QDialog sees it, so Qt's own default-button handling does not act as well.
        // Esc goes on to the base class, which calls reject().
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && on_enter) {
            on_enter();
            return;
        }
        QDialog::keyPressEvent(e);
    }
};

// A list whose rows the handler draws into a Surface of the row size.
class RowList : public QAbstractScrollArea {
public:
    using Draw = std::function<void(int32_t index, bool selected, Surface& row)>;
    using Notify = std::function<void(DialogNotification code, int32_t value)>;

    // Both callbacks must be callable, since they are used without a test. Strong focus lets the
    // list take the keyboard by click or Tab.
    RowList(QWidget* parent, Draw draw, Notify notify)
        : QAbstractScrollArea(parent), draw_(std::move(draw)), notify_(std::move(notify)) {
        setFocusPolicy(Qt::StrongFocus);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

    // Only the number of entries matters to this class; the handler draws a row from its index.
    std::vector<std::string> items;
    // -1 means that no row is selected.
    int32_t selected = -1;

    void SetRowSize(int32_t width, int32_t height) {
        // A negative size becomes 0, and with a zero size nothing but the background is painted.
        // The Surface and the image must keep the same size, because paintEvent copies whole rows
        // from one to the other.
        row_width_ = std::max(0, width);
        row_height_ = std::max(0, height);
        row_.Resize(row_width_, row_height_);
        image_ = QImage(row_width_, row_height_, QImage::Format_BGR888);
        Changed();
    }
    // Rows or selection changed: the scroll range follows and the rows are drawn again.
    void Changed() {
        // Twenty rows of 16 make 320 pixels; in a viewport 200 high the scroll range is 0 to 120.
        // When all rows fit, the range is 0.
        const int32_t total = int32_t(items.size()) * row_height_;
        verticalScrollBar()->setRange(0, std::max(0, total - viewport()->height()));
        verticalScrollBar()->setSingleStep(std::max(1, row_height_));
        verticalScrollBar()->setPageStep(std::max(1, viewport()->height()));
        viewport()->update();
    }
    // Moves the view by the least that shows the whole row. With rows of 16, a viewport of 200 and
    // no scroll, row 15 ends at 256, so the view moves to 56.
    void ScrollTo(int32_t index) {
        if (index < 0 || row_height_ <= 0) return;
        const int32_t top = index * row_height_;
        QScrollBar* bar = verticalScrollBar();
        if (top < bar->value()) bar->setValue(top);
        if (top + row_height_ > bar->value() + viewport()->height())
            bar->setValue(top + row_height_ - viewport()->height());
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QAbstractScrollArea::resizeEvent(e);
        // The scroll range depends on the viewport's height, so it is worked out again.
        Changed();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(viewport());
        p.fillRect(viewport()->rect(), palette().base());
        if (row_height_ <= 0 || row_width_ <= 0 || image_.isNull()) return;
        const int32_t scroll = verticalScrollBar()->value();
        // Scrolled by 40 with rows of 16, drawing starts at row 2 and y = -8, so a partly hidden
        // row is drawn too.
        const int32_t first = scroll / row_height_;
        for (int32_t i = first; i < int32_t(items.size()); ++i) {
            const int32_t y = i * row_height_ - scroll;
            if (y >= viewport()->height()) break;
            // One Surface serves all rows and is not cleared between them, so the handler has to
            // paint the whole row.
            draw_(i, i == selected, row_);
            // Copied line by line because a QImage pads its lines to four bytes: 101 pixels take
            // 303 bytes in a line of 304.
            for (int32_t r = 0; r < row_height_; ++r)
                std::memcpy(image_.scanLine(r), row_.ScreenRow(r), size_t(row_width_) * 3);
            p.drawImage(0, y, image_);
        }
    }
    // Takes y in viewport coordinates. With rows of 16 and a scroll of 40, y = 10 gives 50 / 16 =
    // row 3; below the last row it gives -1.
    int32_t RowAt(int32_t y) const {
        if (row_height_ <= 0) return -1;
        const int32_t row = (y + verticalScrollBar()->value()) / row_height_;
        return row < int32_t(items.size()) ? row : -1;
    }
    // The path for the user's own choices. Choosing the selected row again tells the handler
    // nothing, and a row of -1 leaves the selection alone. The new row is stored before the
    // notification, so a handler that asks for the value gets the new one.
    void Select(int32_t row) {
        if (row < 0 || row == selected) return;
        selected = row;
        ScrollTo(row);
        viewport()->update();
        notify_(DialogNotification::SelectionChanged, row);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) Select(RowAt(int32_t(e->position().y())));
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        // The first press of the pair has already gone through mousePressEvent, so a change of
        // selection is reported before the double click.
        const int32_t row = RowAt(int32_t(e->position().y()));
        if (e->button() == Qt::LeftButton && row >= 0) notify_(DialogNotification::DoubleClick, row);
    }
    void keyPressEvent(QKeyEvent* e) override {
        // Enter and Esc belong to the dialog.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape) {
            // An ignored key travels up through the parents to ModalDialog, which handles it.
            e->ignore();
            return;
        }
        // The handler hears of the key before the selection moves, so it still reads the old row.
        // The tests below then use whatever rows and selection it left. The base class is not
        // called, so arrow keys do not scroll the view a second time.
        notify_(DialogNotification::KeyDown, int32_t(VirtualKeyFor(e->key(), e->modifiers(), 0)));
        if (e->key() == Qt::Key_Up && selected > 0) Select(selected - 1);
        if (e->key() == Qt::Key_Down && selected + 1 < int32_t(items.size())) Select(selected + 1);
    }

private:
    Draw draw_;
    Notify notify_;
    int32_t row_width_ = 0;
    int32_t row_height_ = 0;
    Surface row_;
    QImage image_;
};

// Owns nothing: the widget and the group belong to the container through Qt's parent links. The
// group is set for radio buttons only.
struct Control {
    DialogControlKind kind;
    int32_t id;
    uint32_t style;
    QWidget* widget;
    QButtonGroup* group = nullptr;
};

// One dialog or one page of it. The root points to itself through root_ and has a window in
// modal_; a page points to the shared root and has a null modal_. Signal handlers capture this
// object's address, so it must stay in place and outlive its widgets.
class QtDialog : public Dialog {
public:
    // `container` holds the controls: the QDialog itself, or a page's widget.
    QtDialog(const DialogTemplate& dialog, DialogHandler& handler, QWidget* container,
             QtDialog* root, ModalDialog* modal)
        : template_id_(dialog.id), handler_(handler), container_(container),
          root_(root ? root : this), modal_(modal) {
        container_->setFixedSize(dialog.width, dialog.height);
        if (modal_) modal_->setWindowTitle(QString::fromUtf8(dialog.caption ? dialog.caption : ""));
        QButtonGroup* group = nullptr;
        for (const DialogControlTemplate& t : dialog.controls) {
            // Radio buttons in an unbroken run share a group; another kind of control or a
            // group-start style ends the run. Radio, radio, static, radio makes two groups, the
            // second with one button.
            if (t.kind != DialogControlKind::Radio || (t.style & DialogStyle::GroupStart)) group = nullptr;
            Control c{t.kind, t.id, t.style, Make(t), nullptr};
            if (t.kind == DialogControlKind::Radio) {
                if (!group) {
                    group = new QButtonGroup(container_);
                    group->setExclusive(true);
                }
                group->addButton(static_cast<QAbstractButton*>(c.widget));
                c.group = group;
            }
            c.widget->setGeometry(t.place.left, t.place.top, t.place.Width(), t.place.Height());
            if (t.id != kUnaddressedControl) c.widget->setObjectName(QString::number(t.id));
            controls_.push_back(c);
        }
    }

    int32_t TemplateId() const override { return template_id_; }
    // A page has no title: setting one does nothing, and reading one gives an empty string.
    void SetCaption(const std::string& text) override {
        if (modal_) modal_->setWindowTitle(FromSjis(text));
    }
    std::string Caption() const override { return modal_ ? ToSjis(modal_->windowTitle()) : std::string(); }
    bool HasControl(int32_t id) const override { return Find(id) != nullptr; }

    void SetText(int32_t id, const std::string& text) override {
        const Control* c = Find(id);
        if (!c) return;
        const QString s = FromSjis(text);
        // The button base class covers push, check and radio buttons alike. A missing control, or
        // a kind without text, is passed over.
        if (auto* b = qobject_cast<QAbstractButton*>(c->widget)) b->setText(s);
        else if (auto* l = qobject_cast<QLabel*>(c->widget)) l->setText(s);
        else if (auto* e = qobject_cast<QLineEdit*>(c->widget)) e->setText(s);
        else if (auto* cb = qobject_cast<QComboBox*>(c->widget)) cb->setEditText(s);
    }
    std::string Text(int32_t id) const override {
        const Control* c = Find(id);
        if (!c) return {};
        if (auto* b = qobject_cast<QAbstractButton*>(c->widget)) return ToSjis(b->text());
        if (auto* l = qobject_cast<QLabel*>(c->widget)) return ToSjis(l->text());
        if (auto* e = qobject_cast<QLineEdit*>(c->widget)) return ToSjis(e->text());
        if (auto* cb = qobject_cast<QComboBox*>(c->widget)) return ToSjis(cb->currentText());
        return {};
    }
    void Enable(int32_t id, bool enabled) override {
        if (const Control* c = Find(id)) c->widget->setEnabled(enabled);
    }
    bool IsEnabled(int32_t id) const override {
        const Control* c = Find(id);
        return c && c->widget->isEnabled();
    }
    void ShowControl(int32_t id, bool shown) override {
        if (const Control* c = Find(id)) c->widget->setVisible(shown);
    }
    void SetChecked(int32_t id, bool checked) override {
        const Control* c = Find(id);
        auto* b = c ? qobject_cast<QAbstractButton*>(c->widget) : nullptr;
        if (!b) return;
        QSignalBlocker block(b);
        // An exclusive group does not let its ticked button be unticked.
        if (c->group && !checked) c->group->setExclusive(false);
        b->setChecked(checked);
        // Restored at once, so that ticking another button of the group again unticks this one.
        if (c->group) c->group->setExclusive(true);
    }
    bool IsChecked(int32_t id) const override {
        const Control* c = Find(id);
        auto* b = c ? qobject_cast<QAbstractButton*>(c->widget) : nullptr;
        return b && b->isChecked();
    }
    void SetRange(int32_t id, int32_t low, int32_t high) override {
        const Control* c = Find(id);
        if (auto* s = c ? qobject_cast<QSlider*>(c->widget) : nullptr) {
            QSignalBlocker block(s);
            // A high end below the low one is raised to it, so 0 and -1 give the range 0 to 0. Qt
            // may move the slider to fit the new range; the blocker keeps that from the handler.
            s->setRange(low, std::max(low, high));
        }
    }
    void SetValue(int32_t id, int32_t value) override {
        const Control* c = Find(id);
        if (!c) return;
        // Sliders and tab bars signal a change made by code just like one made by the user.
        // Without the blocker, a handler that sets a value while being notified would be called
        // again.
        QSignalBlocker block(c->widget);
        if (auto* s = qobject_cast<QSlider*>(c->widget)) {
            s->setValue(value);
        } else if (auto* cb = qobject_cast<QComboBox*>(c->widget)) {
            // An index out of range clears the selection here and in a list, but leaves a tab bar
            // as it was.
            cb->setCurrentIndex(value >= 0 && value < cb->count() ? value : -1);
        } else if (auto* t = qobject_cast<QTabBar*>(c->widget)) {
            if (value >= 0 && value < t->count()) t->setCurrentIndex(value);
        } else if (auto* l = dynamic_cast<RowList*>(c->widget)) {
            // Written directly, not through Select, because the list notifies by a plain callback
            // which the signal blocker does not hold back.
            l->selected = value >= 0 && value < int32_t(l->items.size()) ? value : -1;
            l->ScrollTo(l->selected);
            l->viewport()->update();
        }
    }
    int32_t Value(int32_t id) const override {
        const Control* c = Find(id);
        // A missing control gives 0, whereas a list, combo or tab bar with nothing selected gives
        // -1.
        if (!c) return 0;
        if (auto* s = qobject_cast<QSlider*>(c->widget)) return s->value();
        if (auto* cb = qobject_cast<QComboBox*>(c->widget)) return cb->currentIndex();
        if (auto* t = qobject_cast<QTabBar*>(c->widget)) return t->currentIndex();
        if (auto* l = dynamic_cast<RowList*>(c->widget)) return l->selected;
        return 0;
    }
    void ClearItems(int32_t id) override {
        const Control* c = Find(id);
        if (!c) return;
        // Removing tabs one by one changes the current tab on the way, and each change would
        // otherwise reach the handler.
        QSignalBlocker block(c->widget);
        if (auto* cb = qobject_cast<QComboBox*>(c->widget)) {
            cb->clear();
        } else if (auto* t = qobject_cast<QTabBar*>(c->widget)) {
            while (t->count() > 0) t->removeTab(t->count() - 1);
        } else if (auto* l = dynamic_cast<RowList*>(c->widget)) {
            l->items.clear();
            l->selected = -1;
            l->Changed();
        }
    }
    void AddItem(int32_t id, const std::string& text) override {
        const Control* c = Find(id);
        if (!c) return;
        QSignalBlocker block(c->widget);
        if (auto* cb = qobject_cast<QComboBox*>(c->widget)) {
            cb->addItem(FromSjis(text));
            if (cb->count() == 1) cb->setCurrentIndex(-1);  // nothing selected until asked
        } else if (auto* t = qobject_cast<QTabBar*>(c->widget)) {
            // Qt makes the first tab current by itself. As signals are blocked, the handler is not
            // told and has to bring up the first page itself.
            t->addTab(FromSjis(text));
        } else if (auto* l = dynamic_cast<RowList*>(c->widget)) {
            // Kept in CP932 as given, since the list does not draw the text.
            l->items.push_back(text);
            l->Changed();
        }
    }
    int32_t ItemCount(int32_t id) const override {
        const Control* c = Find(id);
        if (!c) return 0;
        if (auto* cb = qobject_cast<QComboBox*>(c->widget)) return cb->count();
        if (auto* t = qobject_cast<QTabBar*>(c->widget)) return t->count();
        if (auto* l = dynamic_cast<RowList*>(c->widget)) return int32_t(l->items.size());
        return 0;
    }
    void SetRowSize(int32_t id, int32_t width, int32_t height) override {
        const Control* c = Find(id);
        if (auto* l = c ? dynamic_cast<RowList*>(c->widget) : nullptr) l->SetRowSize(width, height);
    }
    Rect ControlRect(int32_t id) const override {
        const Control* c = Find(id);
        if (!c) return {};
        // Measured from the root's container, also for a control on a page: placed at (5, 5) on a
        // page at (10, 30), it gives (15, 35).
        const QPoint at = c->widget->mapTo(root_->container_, QPoint(0, 0));
        return Rect::FromSize(at.x(), at.y(), c->widget->width(), c->widget->height());
    }
    void RedrawRows(int32_t id) override {
        const Control* c = Find(id);
        // Only asks for a repaint; the handler draws the rows when Qt next paints the list.
        if (auto* l = c ? dynamic_cast<RowList*>(c->widget) : nullptr) l->viewport()->update();
    }
    // The origin is relative to this dialog's container. The returned reference stays valid when
    // more pages are added, because the vector holds pointers.
    Dialog& AddPage(const DialogTemplate& page, Point origin, DialogHandler& handler) override {
        auto* widget = new QWidget(container_);
        widget->move(origin.x, origin.y);
        auto p = std::make_unique<QtDialog>(page, handler, widget, root_, nullptr);
        QtDialog& ref = *p;
        pages_.push_back(std::move(p));
        // Shown before OnInit, so a page that should start hidden can hide itself there with
        // SetShown(false).
        widget->show();
        ref.handler_.OnInit(ref);
        return ref;
    }
    void SetShown(bool shown) override {
        // Works on pages only; the top dialog is shown by RunModal.
        if (!modal_) container_->setVisible(shown);
    }
    void EndDialog(int32_t result) override {
        // The first result stands and later calls do nothing. A page ends the whole dialog, since
        // the state is the root's. Before the modal loop runs, as in OnInit, the result is only
        // recorded and the window is never opened.
        if (root_->ended_) return;
        root_->ended_ = true;
        root_->result_ = result;
        if (root_->running_) root_->modal_->done(result);
    }

    void Init() { handler_.OnInit(*this); }
    void Command(int32_t id) {
        if (root_->ended_) return;
        // The handler's true lets Ok or Cancel close the dialog, and false keeps it open. If the
        // handler has already called EndDialog with another result, the call here changes nothing.
        if (handler_.OnCommand(*this, id) && (id == DialogCommand::Ok || id == DialogCommand::Cancel))
            EndDialog(id);
    }
    // Acts for the first button styled as default, among this dialog's own controls and not those
    // of its pages. If that button is disabled, Enter does nothing; with no such button, it counts
    // as Ok.
    void PressEnter() {
        for (const Control& c : controls_) {
            if (c.kind == DialogControlKind::Button && (c.style & DialogStyle::DefaultButton)) {
                if (c.widget->isEnabled()) Command(c.id);
                return;
            }
        }
        Command(DialogCommand::Ok);
    }

    // These three are used on the root; pages reach them through root_. running_ is true while the
    // modal loop is active.
    bool ended_ = false;
    bool running_ = false;
    int32_t result_ = 0;

private:
    // Searches this dialog's own controls, not its pages'. The pointer stays good because the list
    // is not changed after construction.
    const Control* Find(int32_t id) const {
        if (id == kUnaddressedControl) return nullptr;
        for (const Control& c : controls_)
            if (c.id == id) return &c;
        return nullptr;
    }
    void Notify(int32_t id, DialogNotification code, int32_t value) {
        // Drops signals that still arrive after the dialog has ended.
        if (!root_->ended_) handler_.OnNotify(*this, id, code, value);
    }

    // Makes the widget as a child of the container and ties its signals to Command or Notify. The
    // clicked signal does not come from setChecked, so ticking a box by code gives no command.
    QWidget* Make(const DialogControlTemplate& t) {
        const QString text = QString::fromUtf8(t.text ? t.text : "");
        const int32_t id = t.id;
        switch (t.kind) {
            case DialogControlKind::Button: {
                auto* b = new QPushButton(text, container_);
                // Qt turns this on for push buttons in a dialog, and the focused one would then
                // take over as default.
                b->setAutoDefault(false);
                b->setDefault(t.style & DialogStyle::DefaultButton);
                QObject::connect(b, &QPushButton::clicked, [this, id] { Command(id); });
                return b;
            }
            case DialogControlKind::Check: {
                auto* b = new QCheckBox(text, container_);
                QObject::connect(b, &QCheckBox::clicked, [this, id] { Command(id); });
                return b;
            }
            case DialogControlKind::Radio: {
                auto* b = new QRadioButton(text, container_);
                b->setAutoExclusive(false);  // its QButtonGroup keeps the group
                QObject::connect(b, &QRadioButton::clicked, [this, id] { Command(id); });
                return b;
            }
            case DialogControlKind::Static: return new QLabel(text, container_);
            case DialogControlKind::Edit: {
                auto* e = new QLineEdit(text, container_);
                e->setReadOnly(t.style & DialogStyle::ReadOnly);
                return e;
            }
            case DialogControlKind::Tab: {
                auto* tabs = new QTabBar(container_);
                QObject::connect(tabs, &QTabBar::currentChanged, [this, id](int index) {
                    if (index >= 0) Notify(id, DialogNotification::TabChanged, index);
                });
                return tabs;
            }
            case DialogControlKind::Slider: {
                auto* s = new QSlider(Qt::Horizontal, container_);
                QObject::connect(s, &QSlider::valueChanged, [this, id, s](int value) {
                    Notify(id, DialogNotification::SliderMoved, value);
                    // A step by key or page click ends at once; a drag ends on release.
                    if (!s->isSliderDown()) Notify(id, DialogNotification::SliderReleased, value);
                });
                QObject::connect(s, &QSlider::sliderReleased, [this, id, s] {
                    // A drag reports each step as moved and its end once here, with the final
                    // value.
                    Notify(id, DialogNotification::SliderReleased, s->value());
                });
                return s;
            }
            case DialogControlKind::Combo: {
                auto* cb = new QComboBox(container_);
                QObject::connect(cb, &QComboBox::activated, [this, id](int index) {
                    // The selection is reported before the closing, so the handler knows the new
                    // item when the combo closes.
                    Notify(id, DialogNotification::SelectionChanged, index);
                    Notify(id, DialogNotification::ComboClosed, index);
                });
                return cb;
            }
            case DialogControlKind::List: {
                // The callbacks add this dialog and the control's id, so one handler can serve
                // several lists.
                return new RowList(
                    container_,
                    [this, id](int32_t index, bool selected, Surface& row) {
                        handler_.DrawListRow(*this, id, index, selected, row);
                    },
                    [this, id](DialogNotification code, int32_t value) { Notify(id, code, value); });
            }
        }
        // Each control gets a widget, even for an unknown kind; the other methods use the pointer
        // without testing it.
        return new QWidget(container_);
    }

    int32_t template_id_;
    // Held by reference, so the handler must outlive the dialog or page.
    DialogHandler& handler_;
    QWidget* container_;
    QtDialog* root_;
    ModalDialog* modal_;
    std::vector<Control> controls_;
    std::vector<std::unique_ptr<QtDialog>> pages_;
};

}  // namespace

// Returns only when the dialog has a result, which is the number given to EndDialog. The window is
// on the heap and root on the stack, so the window must be deleted before root goes out of scope.
int32_t QtDialogHost::RunModal(const DialogTemplate& dialog, DialogHandler& handler) {
    // A child of the main window, which would take it along if it went first.
    QPointer<ModalDialog> modal = new ModalDialog(window_.DialogParent());
    QtDialog root(dialog, handler, modal.data(), nullptr, modal.data());
    modal->on_enter = [&root] { root.PressEnter(); };
    modal->on_cancel = [&root] { root.Command(DialogCommand::Cancel); };
    // The widgets go before the objects their signals call, also when a handler throws.
    try {
        // Comes after the two callbacks are set. The handler may end the dialog here, and then no
        // window is shown.
        root.Init();
        if (std::getenv("ORVELLA_TEST_ANSWERS")) {
            // Test aid (see the header): answered at once, never shown.
            if (!root.ended_) root.PressEnter();
            // Enter may end nothing, if the handler refuses it or the default button is disabled.
            // Cancel is tried next, and the last step forces an end.
            if (!root.ended_) root.Command(DialogCommand::Cancel);
            if (!root.ended_) root.EndDialog(DialogCommand::Cancel);
            std::fprintf(stderr, "[dialog] %s\n[answer] %d\n", Cp932ToUtf8(root.Caption()).c_str(),
                         int(root.result_));
            std::fflush(stderr);
        } else if (!root.ended_) {
            // Set before the loop so that EndDialog closes the window, and cleared after it so
            // that the late Cancel below only records a result: the window may already be gone by
            // then.
            root.running_ = true;
            window_.BeginModal();
            modal->exec();
            window_.EndModal();
            root.running_ = false;
            // Closed some other way (the parent went away): Cancel.
            if (!root.ended_) root.EndDialog(DialogCommand::Cancel);
        }
    } catch (...) {
        delete modal.data();
        throw;
    }
    // The QPointer is null if the parent has already destroyed the window, and deleting null does
    // nothing.
    delete modal.data();
    return root.result_;
}
