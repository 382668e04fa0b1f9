#include "platform/qt/qt_window.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStyleHints>
#include <QThread>
#include <QWidget>

#include "../resources/menu_130.h"
#include "platform/cp932.h"
#include "platform/qt/xrgb_rows.h"

// The top-level widget: asks the game before it closes.
class QtTopWidget : public QWidget {
public:
    explicit QtTopWidget(QtWindow& owner) : QWidget(nullptr, Qt::Window), owner_(owner) {
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        // Full screen, the areas around the picture are black. Painted here rather than
        // through a black palette: a palette set on this widget passes down to the menu
        // bar, which would then draw black on black.
        QPainter p(this);
        p.fillRect(e->rect(), Qt::black);
    }
    void resizeEvent(QResizeEvent*) override { owner_.OnStageResized(); }
    void moveEvent(QMoveEvent*) override { owner_.OnMoved(); }
    void mouseMoveEvent(QMouseEvent* e) override { owner_.OnStageMouse(*e); }
    void closeEvent(QCloseEvent* e) override {
        // The game decides (its close message destroys the window when it agrees).
        e->ignore();
        owner_.OnCloseRequest();
    }

private:
    QtWindow& owner_;
};

// The client area: shows the client image and turns input into message records.
class QtClientWidget : public QWidget {
public:
    QtClientWidget(QtWindow& owner, QWidget* parent) : QWidget(parent), owner_(owner) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_InputMethodEnabled, false);
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    bool event(QEvent* e) override {
        switch (e->type()) {
            case QEvent::ShortcutOverride:
                // Every key belongs to the game; nothing is a shortcut here.
                e->accept();
                return true;
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
                // Handled here so that Tab does not move the focus.
                owner_.OnKey(*static_cast<QKeyEvent*>(e));
                return true;
            default: return QWidget::event(e);
        }
    }
    void mousePressEvent(QMouseEvent* e) override { owner_.OnMouse(*e, MouseAction::Press); }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        owner_.OnMouse(*e, MouseAction::DoubleClick);
    }
    void mouseReleaseEvent(QMouseEvent* e) override { owner_.OnMouse(*e, MouseAction::Release); }
    void mouseMoveEvent(QMouseEvent* e) override { owner_.OnMouse(*e, MouseAction::Move); }
    void wheelEvent(QWheelEvent* e) override { owner_.OnWheel(*e); }
    void focusOutEvent(QFocusEvent*) override { owner_.OnFocusLost(); }

    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        const QImage& image = owner_.image_;
        if (image.isNull()) {
            p.fillRect(rect(), Qt::black);
        } else {
            // The image covers the widget; one image pixel is one device pixel when the
            // window is not scaled, and scaling picks the nearest pixel.
            const double kx = owner_.ImageScaleX();
            const double ky = owner_.ImageScaleY();
            const QRectF bounds(0, 0, image.width(), image.height());
            for (const QRect& r : e->region()) {
                QRectF src =
                    QRectF(r.x() * kx, r.y() * ky, r.width() * kx, r.height() * ky) & bounds;
                if (src.isEmpty()) continue;
                p.drawImage(QRectF(src.x() / kx, src.y() / ky, src.width() / kx, src.height() / ky),
                            image, src);
            }
        }
        owner_.OnPainted(e->region());
    }

private:
    QtWindow& owner_;
};

namespace {

// The menu bar takes no keys: Alt alone must not move the focus into it.
class MenuBarStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_MenuBar_AltKeyNavigation) return 0;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

QString FromSjis(const std::string& text) { return QString::fromStdString(Cp932ToUtf8(text)); }

int32_t ToPixels(int logical, double ratio) { return int32_t(std::lround(logical * ratio)); }
int PositionToLogical(int32_t pixels, double ratio) { return int(std::lround(pixels / ratio)); }
int SizeToLogical(int32_t pixels, double ratio) {
    return int(std::ceil(double(std::max(0, pixels)) / ratio - 1e-9));
}

}  // namespace

QtWindow::QtWindow() {
    const QString platform = QGuiApplication::platformName();
    use_scan_codes_ =
        platform.startsWith(QLatin1String("xcb")) || platform.startsWith(QLatin1String("wayland"));

    top_ = new QtTopWidget(*this);
    client_ = new QtClientWidget(*this, top_);
    top_->setFocusProxy(client_);
    BuildMenu();

    repeat_timer_.setSingleShot(true);
    QObject::connect(&repeat_timer_, &QTimer::timeout, [this] { OnRepeatTimer(); });
    // Its timeout only wakes the event loop out of a wait.
    wake_timer_.setSingleShot(true);
    wake_timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wake_timer_, &QTimer::timeout, [] {});

    QtWindow::SetWindowRect({0, 0, 640, 480});

    // A test aid beside ORVELLA_TEST_ANSWERS: with ORVELLA_TEST_CLOSE_AFTER_MS set, the
    // window receives a close message that many milliseconds after it is made, as if the
    // player had pressed the close box, so that a test can end the unattended program.
    if (const char* close_after = std::getenv("ORVELLA_TEST_CLOSE_AFTER_MS")) {
        const int ms = std::atoi(close_after);
        if (ms > 0) {
            close_timer_.setSingleShot(true);
            QObject::connect(&close_timer_, &QTimer::timeout, [this] { PostMessage({Msg::Close, 0, 0}); });
            close_timer_.start(ms);
        }
    }
}

QtWindow::~QtWindow() {
    repeat_timer_.stop();
    timers_.clear();
    if (top_) delete top_.data();
}

void QtWindow::BuildMenu() {
    menu_bar_ = new QMenuBar(top_);
    menu_bar_->setNativeMenuBar(false);
    menu_bar_->setFocusPolicy(Qt::NoFocus);
    menu_style_ = std::make_unique<MenuBarStyle>();
    menu_bar_->setStyle(menu_style_.get());

    std::map<std::string, QMenu*> popups;
    for (const MenuItemResource& item : kMenu130) {
        // Find or make each popup along the item's path.
        std::string path = item.popup;
        QMenu* menu = nullptr;
        size_t start = 0;
        while (start <= path.size()) {
            size_t slash = path.find('/', start);
            if (slash == std::string::npos) slash = path.size();
            std::string prefix = path.substr(0, slash);
            auto it = popups.find(prefix);
            if (it == popups.end()) {
                QString title = QString::fromUtf8(path.substr(start, slash - start));
                QMenu* sub = menu ? menu->addMenu(title) : menu_bar_->addMenu(title);
                it = popups.emplace(prefix, sub).first;
            }
            menu = it->second;
            start = slash + 1;
        }
        QString text = QString::fromUtf8(item.caption);
        // Text after a tab is shown as the shortcut; it binds no key.
        if (item.shortcut[0] != '\0') text += QLatin1Char('\t') + QString::fromUtf8(item.shortcut);
        QAction* action = menu->addAction(text);
        const uint32_t command = item.command;
        QObject::connect(action, &QAction::triggered, [this, command] {
            PostMessage({Msg::Command, command, 0});
        });
        menu_actions_[command] = action;
    }
    menu_height_ = ToPixels(menu_bar_->sizeHint().height(), PixelRatio());
}

double QtWindow::PixelRatio() const {
    if (top_) return std::max(1.0, top_->devicePixelRatioF());
    return std::max(1.0, qApp ? qApp->devicePixelRatio() : 1.0);
}

QWidget* QtWindow::DialogParent() const {
    return Alive() && top_->isVisible() ? top_.data() : nullptr;
}
QWidget* QtWindow::TopWidget() const { return Alive() ? top_.data() : nullptr; }
QWidget* QtWindow::ClientWidget() const { return Alive() ? client_ : nullptr; }

void QtWindow::SetTitle(const std::string& text) {
    if (Alive()) top_->setWindowTitle(FromSjis(text));
}

QtWindow::Margins QtWindow::FrameMargins() {
    if (!captioned_) return {};
    if (Alive() && top_->isVisible()) {
        const double ratio = PixelRatio();
        QRect frame = top_->frameGeometry();
        QRect inner = top_->geometry();
        Margins m{ToPixels(inner.left() - frame.left(), ratio),
                  ToPixels(inner.top() - frame.top(), ratio),
                  ToPixels(frame.right() - inner.right(), ratio),
                  ToPixels(frame.bottom() - inner.bottom(), ratio)};
        if (m.left > 0 || m.top > 0 || m.right > 0 || m.bottom > 0) {
            known_margins_ = m;
            margins_known_ = true;
        }
    }
    // Until the window system has framed the window, a usual frame is assumed.
    return margins_known_ ? known_margins_ : kFallbackMargins;
}

int32_t QtWindow::MenuBarHeight() {
    if (Alive() && !menu_destroyed_)
        menu_height_ = ToPixels(menu_bar_->sizeHint().height(), PixelRatio());
    return menu_height_;
}

int32_t QtWindow::VisibleMenuHeight() {
    return menu_shown_ && !menu_destroyed_ ? MenuBarHeight() : 0;
}

Rect QtWindow::AdjustWindowRect(const Rect& client, bool captioned, bool with_menu) {
    Margins m;
    if (captioned) {
        bool was = captioned_;
        captioned_ = true;
        m = FrameMargins();
        captioned_ = was;
    }
    Rect r{client.left - m.left, client.top - m.top, client.right + m.right,
           client.bottom + m.bottom};
    if (with_menu) r.top -= MenuBarHeight();
    return r;
}

Rect QtWindow::WindowRect() {
    if (Alive() && !staged_) {
        // The window system or the player may have moved the window.
        const double ratio = PixelRatio();
        QPoint at = top_->geometry().topLeft();
        inner_ = Rect::FromSize(ToPixels(at.x(), ratio), ToPixels(at.y(), ratio), client_width_,
                                client_height_ + VisibleMenuHeight());
    }
    Margins m = FrameMargins();
    return {inner_.left - m.left, inner_.top - m.top, inner_.right + m.right,
            inner_.bottom + m.bottom};
}

void QtWindow::SetWindowRect(const Rect& outer) {
    Margins m = FrameMargins();
    ApplyGeometry(
        {outer.left + m.left, outer.top + m.top, outer.right - m.right, outer.bottom - m.bottom});
}

void QtWindow::ApplyGeometry(const Rect& inner) {
    const int32_t menu = VisibleMenuHeight();
    inner_ = inner;
    client_width_ = std::max(0, inner.Width());
    client_height_ = std::max(0, inner.Height() - menu);
    inner_.right = inner_.left + client_width_;
    inner_.bottom = inner_.top + client_height_ + menu;
    ResizeImage(client_width_, client_height_);
    if (!Alive()) return;

    const Margins m = FrameMargins();
    const Rect screen = VirtualScreen();
    const bool covers = !screen.IsEmpty() && inner_.left - m.left <= screen.left &&
                        inner_.top - m.top <= screen.top &&
                        inner_.right + m.right >= screen.right &&
                        inner_.bottom + m.bottom >= screen.bottom;
    if (covers) {
        if (!staged_) {
            staged_ = true;
            top_->setMinimumSize(0, 0);
            top_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            if (top_->isVisible()) ShowFullScreen();
        }
        LayoutStage();
        return;
    }
    if (staged_) {
        staged_ = false;
        if (top_->isVisible()) top_->showNormal();
    }

    const double ratio = PixelRatio();
    const int width = SizeToLogical(client_width_, ratio);
    const int height = SizeToLogical(client_height_, ratio);
    const int menu_logical = menu > 0 ? menu_bar_->sizeHint().height() : 0;
    top_->setFixedSize(width, height + menu_logical);
    top_->setGeometry(PositionToLogical(inner.left, ratio), PositionToLogical(inner.top, ratio),
                      width, height + menu_logical);
    if (!menu_destroyed_) {
        menu_bar_->setVisible(menu_shown_);
        menu_bar_->setGeometry(0, 0, width, menu_logical);
    }
    client_->setGeometry(0, menu_logical, width, height);
}

Rect QtWindow::ScreenRect() const {
    QScreen* screen = top_ ? top_->screen() : QGuiApplication::primaryScreen();
    if (!screen) return {};
    const double ratio = screen->devicePixelRatio();
    QRect g = screen->geometry();
    return Rect::FromSize(ToPixels(g.x(), ratio), ToPixels(g.y(), ratio),
                          ToPixels(g.width(), ratio), ToPixels(g.height(), ratio));
}

int32_t QtWindow::ScreenRefreshRate() const {
    QScreen* screen = top_ ? top_->screen() : QGuiApplication::primaryScreen();
    int32_t rate = screen ? int32_t(std::lround(screen->refreshRate())) : 0;
    return rate > 0 ? rate : 60;
}

Rect QtWindow::VirtualScreen() const {
    if (emulated_width_ > 0 && emulated_height_ > 0)
        return {0, 0, emulated_width_, emulated_height_};
    return ScreenRect();
}

void QtWindow::SetEmulatedMode(int32_t width, int32_t height) {
    emulated_width_ = std::max(0, width);
    emulated_height_ = std::max(0, height);
    ApplyGeometry(inner_);
}

void QtWindow::LayoutStage() {
    const double ratio = PixelRatio();
    const Rect screen = VirtualScreen();
    // The stage is the whole screen; the virtual screen is scaled into it, centred.
    QSize stage = top_->isFullScreen() ? top_->size() : top_->screen()->geometry().size();
    const double width = stage.width() * ratio;
    const double height = stage.height() * ratio;
    stage_scale_ = std::min(width / screen.Width(), height / screen.Height());
    stage_x_ = (width - screen.Width() * stage_scale_) / 2;
    stage_y_ = (height - screen.Height() * stage_scale_) / 2;
    auto place = [&](int32_t x, int32_t y, int32_t w, int32_t h) {
        int left = int(std::lround((stage_x_ + (x - screen.left) * stage_scale_) / ratio));
        int top = int(std::lround((stage_y_ + (y - screen.top) * stage_scale_) / ratio));
        int right = int(std::lround((stage_x_ + (x + w - screen.left) * stage_scale_) / ratio));
        int bottom = int(std::lround((stage_y_ + (y + h - screen.top) * stage_scale_) / ratio));
        return QRect(left, top, right - left, bottom - top);
    };
    const int32_t menu = VisibleMenuHeight();
    client_->setGeometry(place(inner_.left, inner_.top + menu, client_width_, client_height_));
    if (!menu_destroyed_) {
        // The menu bar shows while the window's rectangle puts it on the screen.
        const bool on_screen = menu > 0 && inner_.top >= screen.top;
        menu_bar_->setVisible(on_screen);
        if (on_screen) {
            QRect r = place(inner_.left, inner_.top, client_width_, menu);
            // Scaled up, the bar fills its scaled place; it never gets lower than it needs.
            menu_bar_->setGeometry(r.x(), r.y(), r.width(),
                                   std::max(r.height(), menu_bar_->sizeHint().height()));
            menu_bar_->raise();
        }
    }
    client_->update();
}

double QtWindow::ImageScaleX() const {
    return client_ && client_->width() > 0 ? double(client_width_) / client_->width() : 1.0;
}

double QtWindow::ImageScaleY() const {
    return client_ && client_->height() > 0 ? double(client_height_) / client_->height() : 1.0;
}

void QtWindow::ResizeImage(int32_t width, int32_t height) {
    if (image_.width() == width && image_.height() == height && !image_.isNull()) return;
    QImage next;
    if (width > 0 && height > 0) {
        // An image Qt could not allocate stays null; every drawing path checks for that.
        next = QImage(width, height, QImage::Format_RGB32);
        if (!next.isNull()) next.fill(Qt::black);
        if (!next.isNull() && !image_.isNull()) {
            // Keep what was shown in the part both sizes share.
            const int rows = std::min(height, image_.height());
            const int bytes = std::min(width, image_.width()) * 4;
            for (int y = 0; y < rows; ++y)
                std::copy_n(image_.constScanLine(y), bytes, next.scanLine(y));
        }
    }
    image_ = std::move(next);
}

void QtWindow::SetCaptioned(bool captioned) {
    if (captioned == captioned_) return;
    Rect outer = WindowRect();
    captioned_ = captioned;
    if (Alive()) {
        const bool visible = top_->isVisible();
        top_->setWindowFlag(Qt::FramelessWindowHint, !captioned);
        SetWindowRect(outer);
        if (visible) Show();
    } else {
        SetWindowRect(outer);
    }
}

void QtWindow::SetMenuShown(bool shown) {
    if (shown == menu_shown_) return;
    Rect outer = WindowRect();
    menu_shown_ = shown;
    SetWindowRect(outer);
}

void QtWindow::DestroyMenu() {
    if (menu_destroyed_) return;
    Rect outer = WindowRect();
    menu_destroyed_ = true;
    if (Alive()) menu_bar_->hide();
    SetWindowRect(outer);
}

void QtWindow::CheckMenuItem(uint32_t command, bool checked) {
    auto it = menu_actions_.find(command);
    if (it == menu_actions_.end()) return;  // no such item in the menu
    it->second->setCheckable(true);
    it->second->setChecked(checked);
}

void QtWindow::Show() {
    if (!Alive()) return;
    if (staged_) {
        ShowFullScreen();
    } else {
        top_->show();
    }
    top_->raise();
    top_->activateWindow();
    client_->setFocus();
}

void QtWindow::ShowFullScreen() {
    // A window manager makes the window cover its screen; without one (a bare X server)
    // nothing would, so the widget is given the screen's geometry first.
    if (QScreen* screen = top_->screen()) top_->setGeometry(screen->geometry());
    top_->showFullScreen();
}

void QtWindow::Invalidate(const Rect& area) {
    if (!Alive() || !client_->isVisible()) return;
    const double kx = ImageScaleX();
    const double ky = ImageScaleY();
    int left = int(std::floor(area.left / kx));
    int top = int(std::floor(area.top / ky));
    int right = int(std::ceil(area.right / kx));
    int bottom = int(std::ceil(area.bottom / ky));
    QRect r = QRect(left, top, right - left, bottom - top) & client_->rect();
    if (r.isEmpty()) return;
    self_painted_ += r;
    // Many small areas are kept as their bounding box; the image is drawn either way.
    if (self_painted_.rectCount() > 64) self_painted_ = self_painted_.boundingRect();
    client_->update(r);
}

namespace {

// A test aid for the start-up benchmark: with ORVELLA_TEST_REPORT_FIRST_PRESENT set, the
// first frame the game presents writes one line to stderr, so that the time from exec to
// the first frame can be taken from outside. Not meant for players.
void ReportFirstPresent() {
    static bool reported = false;
    if (reported) return;
    reported = true;
    if (std::getenv("ORVELLA_TEST_REPORT_FIRST_PRESENT")) {
        std::fputs("[first present]\n", stderr);
        std::fflush(stderr);
    }
}

}  // namespace

void QtWindow::Present(const Surface& surface, const Rect& src, Point dst) {
    ReportFirstPresent();
    const Rect area =
        Rect::FromSize(dst.x, dst.y, src.Width(), src.Height()).Intersect(ClientRect());
    if (area.IsEmpty() || image_.isNull()) return;
    // Columns of the area whose source lies inside the surface; the rest is black.
    const int64_t shift_x = int64_t(src.left) - dst.x;
    const int32_t in_left = int32_t(std::clamp<int64_t>(-shift_x, area.left, area.right));
    const int32_t in_right =
        int32_t(std::clamp<int64_t>(int64_t(surface.Width()) - shift_x, in_left, area.right));
    const XrgbRowKernel convert = ActiveXrgbKernels().row;
    for (int32_t y = area.top; y < area.bottom; ++y) {
        QRgb* out = reinterpret_cast<QRgb*>(image_.scanLine(y));
        const int64_t sy = int64_t(src.top) + (int64_t(y) - dst.y);
        if (sy < 0 || sy >= surface.Height()) {
            std::fill(out + area.left, out + area.right, 0xFF000000u);
            continue;
        }
        std::fill(out + area.left, out + in_left, 0xFF000000u);
        const uint8_t* in = surface.ScreenRow(int32_t(sy)) + (in_left + shift_x) * 3;
        convert(in, out + in_left, size_t(in_right - in_left));
        std::fill(out + in_right, out + area.right, 0xFF000000u);
    }
    Invalidate(area);
}

void QtWindow::PresentStretched(const Surface& surface, const Rect& src, const Rect& dst) {
    ReportFirstPresent();
    if (src.IsEmpty() || dst.IsEmpty() || image_.isNull()) return;
    const Rect area = dst.Intersect(ClientRect());
    if (area.IsEmpty()) return;
    // The nearest source column of each destination column, as an index into the span
    // of source columns that the area uses; -1 outside the surface.
    stretch_columns_.resize(size_t(area.Width()));
    int32_t first = INT32_MAX, last = -1;
    for (int32_t x = area.left; x < area.right; ++x) {
        int64_t sx = src.left + (int64_t(x) - dst.left) * src.Width() / dst.Width();
        const bool inside = sx >= 0 && sx < surface.Width();
        stretch_columns_[size_t(x - area.left)] = inside ? int32_t(sx) : -1;
        if (inside) {
            first = std::min(first, int32_t(sx));
            last = std::max(last, int32_t(sx));
        }
    }
    const size_t span = last >= first ? size_t(last - first + 1) : 0;
    for (int32_t& c : stretch_columns_)
        if (c >= 0) c -= first;
    stretch_row_.resize(span);
    const XrgbKernels& kernels = ActiveXrgbKernels();
    const bool spread = IsSpreadColumnMap(stretch_columns_.data(), stretch_columns_.size());
    // A 1:1 map over the whole span is the straight conversion.
    const bool straight = spread && span == stretch_columns_.size();
    int64_t previous_sy = -1;
    const QRgb* previous = nullptr;
    for (int32_t y = area.top; y < area.bottom; ++y) {
        QRgb* out = reinterpret_cast<QRgb*>(image_.scanLine(y)) + area.left;
        int64_t sy = src.top + (int64_t(y) - dst.top) * src.Height() / dst.Height();
        if (sy < 0 || sy >= surface.Height()) {
            std::fill(out, out + area.Width(), 0xFF000000u);
            previous = nullptr;
            continue;
        }
        if (previous && sy == previous_sy) {
            // An enlarged row repeats the one above.
            std::memcpy(out, previous, size_t(area.Width()) * sizeof(QRgb));
            continue;
        }
        if (straight) {
            kernels.row(surface.ScreenRow(int32_t(sy)) + size_t(first) * 3, out, span);
        } else {
            // The source row turned into image pixels once, then spread over the columns.
            if (span > 0) kernels.row(surface.ScreenRow(int32_t(sy)) + size_t(first) * 3, stretch_row_.data(), span);
            kernels.stretch(stretch_row_.data(), span, stretch_columns_.data(), out, stretch_columns_.size(), spread);
        }
        previous = out;
        previous_sy = sy;
    }
    Invalidate(area);
}

void QtWindow::FillClient(const Rect& area, uint32_t rgb) {
    const Rect r = area.Intersect(ClientRect());
    if (r.IsEmpty() || image_.isNull()) return;
    const QRgb colour = 0xFF000000u | (rgb & 0xFFFFFFu);
    for (int32_t y = r.top; y < r.bottom; ++y) {
        QRgb* out = reinterpret_cast<QRgb*>(image_.scanLine(y));
        std::fill(out + r.left, out + r.right, colour);
    }
    Invalidate(r);
}

void QtWindow::OnPainted(const QRegion& region) {
    QRegion exposed = region - self_painted_;
    self_painted_ -= region;
    if (!exposed.isEmpty()) PostPaint();
}

void QtWindow::PostPaint() {
    if (destroyed_) return;
    if (!InModal()) {
        // One paint message is pending at most, as with an invalid region.
        for (const MessageRecord& m : queue_) {
            if (m.code == Msg::Paint) return;
        }
        queue_.push_back({Msg::Paint, 0, 0});
        return;
    }
    // Under a modal loop the procedure paints, after the paint event has finished.
    if (paint_scheduled_) return;
    paint_scheduled_ = true;
    QTimer::singleShot(0, top_.data(), [this] {
        paint_scheduled_ = false;
        if (InModal()) {
            Send({Msg::Paint, 0, 0});
        } else {
            PostPaint();
        }
    });
}

namespace {

// Test aid, for end-to-end tests that run the program with nobody at the screen: when
// ORVELLA_TEST_ANSWERS is set to a comma-separated list of answers ("yes,ok,no,cancel"),
// message boxes are not shown. Each box prints its caption and text (UTF-8) to stderr and
// takes the next answer from the list; an answer the box has no button for, or none left,
// gives the box's escape answer. Not meant for players.
class TestAnswers {
public:
    static TestAnswers* Get() {
        static TestAnswers answers;
        return answers.enabled_ ? &answers : nullptr;
    }

    int Answer(const std::string& text, const std::string& caption, uint32_t buttons, const std::string& labels) {
        std::vector<int> allowed;
        int escape = MessageBoxAnswer::Ok;
        switch (buttons) {
            case MessageBoxFlags::OkCancel:
                allowed = {MessageBoxAnswer::Ok, MessageBoxAnswer::Cancel};
                escape = MessageBoxAnswer::Cancel;
                break;
            case MessageBoxFlags::YesNo:
                allowed = {MessageBoxAnswer::Yes, MessageBoxAnswer::No};
                escape = MessageBoxAnswer::No;
                break;
            case MessageBoxFlags::YesNoCancel:
                allowed = {MessageBoxAnswer::Yes, MessageBoxAnswer::No, MessageBoxAnswer::Cancel};
                escape = MessageBoxAnswer::Cancel;
                break;
            default: allowed = {MessageBoxAnswer::Ok}; break;
        }
        std::string word = next_ < words_.size() ? words_[next_++] : std::string();
        int answer = escape;
        for (int a : allowed) {
            if (word == Name(a)) answer = a;
        }
        std::fprintf(stderr, "[message box] %s\n%s\n[buttons] %s\n[answer] %s\n", Cp932ToUtf8(caption).c_str(),
                     Cp932ToUtf8(text).c_str(), labels.c_str(), Name(answer));
        std::fflush(stderr);
        return answer;
    }

private:
    TestAnswers() {
        const char* list = std::getenv("ORVELLA_TEST_ANSWERS");
        if (!list) return;
        enabled_ = true;
        std::string word;
        for (const char* p = list;; ++p) {
            if (*p == ',' || *p == '\0') {
                words_.push_back(word);
                word.clear();
                if (*p == '\0') break;
            } else if (*p != ' ') {
                word += char(std::tolower(static_cast<unsigned char>(*p)));
            }
        }
    }
    static const char* Name(int answer) {
        switch (answer) {
            case MessageBoxAnswer::Yes: return "yes";
            case MessageBoxAnswer::No: return "no";
            case MessageBoxAnswer::Cancel: return "cancel";
            default: return "ok";
        }
    }

    bool enabled_ = false;
    std::vector<std::string> words_;
    size_t next_ = 0;
};

}  // namespace

int QtWindow::MessageBox(const std::string& text, const std::string& caption, uint32_t flags) {
    QMessageBox box(DialogParent());
    box.setWindowTitle(FromSjis(caption));
    box.setTextFormat(Qt::PlainText);
    box.setText(FromSjis(text));
    switch (flags & MessageBoxFlags::IconMask) {
        case MessageBoxFlags::IconError: box.setIcon(QMessageBox::Critical); break;
        case MessageBoxFlags::IconQuestion: box.setIcon(QMessageBox::Question); break;
        case MessageBoxFlags::IconWarning: box.setIcon(QMessageBox::Warning); break;
        case MessageBoxFlags::IconInformation: box.setIcon(QMessageBox::Information); break;
        default: box.setIcon(QMessageBox::NoIcon); break;
    }
    // Enter answers Yes or OK, Esc No or Cancel (OK alone: OK).
    QMessageBox::StandardButton default_button = QMessageBox::Ok;
    QMessageBox::StandardButton escape_button = QMessageBox::Ok;
    switch (flags & MessageBoxFlags::ButtonMask) {
        case MessageBoxFlags::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            escape_button = QMessageBox::Cancel;
            break;
        case MessageBoxFlags::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            default_button = QMessageBox::Yes;
            escape_button = QMessageBox::No;
            break;
        case MessageBoxFlags::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            default_button = QMessageBox::Yes;
            escape_button = QMessageBox::Cancel;
            break;
        default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    box.setDefaultButton(default_button);
    box.setEscapeButton(escape_button);
    // The buttons speak the language of the game's texts, whatever the desktop's locale.
    static const std::pair<QMessageBox::StandardButton, const char*> kLabels[] = {
        {QMessageBox::Yes, "はい"}, {QMessageBox::No, "いいえ"}, {QMessageBox::Ok, "OK"}, {QMessageBox::Cancel, "キャンセル"}};
    std::string labels;
    for (const auto& [which, label] : kLabels) {
        if (QAbstractButton* b = box.button(which)) {
            b->setText(QString::fromUtf8(label));
            labels += (labels.empty() ? "" : " ") + b->text().toStdString();
        }
    }
    if (TestAnswers* answers = TestAnswers::Get())
        return answers->Answer(text, caption, flags & MessageBoxFlags::ButtonMask, labels);

    BeginModal();
    box.exec();
    EndModal();

    QMessageBox::StandardButton answer = escape_button;
    if (QAbstractButton* clicked = box.clickedButton()) {
        QMessageBox::StandardButton b = box.standardButton(clicked);
        if (b != QMessageBox::NoButton) answer = b;
    }
    switch (answer) {
        case QMessageBox::Yes: return MessageBoxAnswer::Yes;
        case QMessageBox::No: return MessageBoxAnswer::No;
        case QMessageBox::Cancel: return MessageBoxAnswer::Cancel;
        default: return MessageBoxAnswer::Ok;
    }
}

void QtWindow::BeginModal() {
    ++modal_depth_;
    StopRepeat();
}

void QtWindow::EndModal() {
    if (modal_depth_ > 0) --modal_depth_;
}

void QtWindow::PostMessage(const MessageRecord& message) {
    if (QThread::currentThread() != main_thread_.thread()) {
        QMetaObject::invokeMethod(
            &main_thread_, [this, message] { queue_.push_back(message); }, Qt::QueuedConnection);
        return;
    }
    queue_.push_back(message);
}

bool QtWindow::RemovePendingMessage(uint32_t code) {
    auto it = std::find_if(queue_.begin(), queue_.end(),
                           [code](const MessageRecord& m) { return m.code == code; });
    if (it != queue_.end()) {
        queue_.erase(it);
        return true;
    }
    if (code == Msg::Timer) {
        for (auto& [id, timer] : timers_) {
            if (timer.pending) {
                timer.pending = false;
                return true;
            }
        }
    }
    return false;
}

void QtWindow::SetTimer(uint32_t id, uint32_t period_ms) {
    if (destroyed_) return;
    GameTimer& t = timers_[id];
    if (!t.timer) {
        t.timer = std::make_unique<QTimer>();
        QObject::connect(t.timer.get(), &QTimer::timeout, [this, id] { OnTimer(id); });
    }
    t.pending = false;
    // Periods below 10 ms are raised to 10 ms, as timers are that coarse elsewhere.
    t.timer->start(int(std::clamp<uint32_t>(period_ms, 10, 0x7FFFFFFF)));
}

void QtWindow::KillTimer(uint32_t id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    // The timer object stays: this may run inside its own timeout.
    it->second.timer->stop();
    it->second.pending = false;
}

void QtWindow::OnTimer(uint32_t id) {
    if (destroyed_) return;
    if (InModal()) {
        Send({Msg::Timer, id, 0});
        return;
    }
    auto it = timers_.find(id);
    if (it != timers_.end()) it->second.pending = true;
}

void QtWindow::Send(const MessageRecord& message) {
    if (procedure_) procedure_->WindowProc(message);
}

void QtWindow::Destroy() {
    if (destroyed_) return;
    Send({Msg::Destroy, 0, 0});
    destroyed_ = true;
    for (auto& [id, timer] : timers_) {
        timer.timer->stop();
        timer.pending = false;
    }
    StopRepeat();
    menu_actions_.clear();
    if (top_) {
        top_->hide();
        top_->deleteLater();
    }
    client_ = nullptr;
    menu_bar_ = nullptr;
}

bool QtWindow::PeekMessage(MessageRecord& out) {
    if (!draining_) {
        // Once per drain: let Qt deliver what the window system has sent, which fills the
        // queue through the event handlers.
        draining_ = true;
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (!queue_.empty()) {
        out = queue_.front();
        queue_.pop_front();
        return true;
    }
    // A due timer gives one timer message once nothing else is pending.
    for (auto& [id, timer] : timers_) {
        if (timer.pending) {
            timer.pending = false;
            out = {Msg::Timer, id, 0};
            return true;
        }
    }
    draining_ = false;
    return false;
}

bool QtWindow::MessagePending() const {
    if (!queue_.empty()) return true;
    for (const auto& [id, timer] : timers_)
        if (timer.pending) return true;
    return false;
}

void QtWindow::ProcessEventsUntil(std::chrono::steady_clock::time_point until, bool until_message) {
    using namespace std::chrono;
    for (;;) {
        if (destroyed_ || (until_message && MessagePending())) break;
        const auto left = until - steady_clock::now();
        if (left <= steady_clock::duration::zero()) break;
        // Whole milliseconds, rounded up, so that the wait never ends early.
        wake_timer_.start(int(std::min<int64_t>(duration_cast<microseconds>(left).count() / 1000 + 1, 1 << 30)));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    wake_timer_.stop();
}

void QtWindow::WaitForNextPass(int32_t due) {
    using namespace std::chrono;
    if (due != kPassAtOnce) {
        // The events of the time in between are taken in (a paint among them uploads the
        // presented image). Messages do not make passes more often than the display
        // refreshes (or than `due` asks, when that is sooner).
        const steady_clock::duration refresh = microseconds(1000000 / std::max(1, ScreenRefreshRate()));
        const steady_clock::duration wait = due == kPassAtNextRefresh ? refresh : milliseconds(std::max(due, 0));
        ProcessEventsUntil(last_pass_ + std::min(wait, refresh), false);
        ProcessEventsUntil(last_pass_ + wait, true);
    }
    last_pass_ = steady_clock::now();
}

void QtWindow::OnCloseRequest() {
    if (!destroyed_) PostMessage({Msg::Close, 0, 0});
}

void QtWindow::OnKey(const QKeyEvent& e) {
    if (destroyed_) return;
    const KeyInput in = KeyInputFrom(e, use_scan_codes_);
    const InputRecords out = TranslateKey(in);
    switch (repeat_.OnKey(in, out)) {
        case ModifierRepeat::Change::Start: repeat_timer_.start(ModifierRepeat::kDelayMs); break;
        case ModifierRepeat::Change::Stop: repeat_timer_.stop(); break;
        case ModifierRepeat::Change::None: break;
    }
    for (const MessageRecord& r : out) PostMessage(r);
}

void QtWindow::OnRepeatTimer() {
    if (destroyed_ || InModal() || !repeat_.Active()) {
        StopRepeat();
        return;
    }
    PostMessage(repeat_.Repeat());
    const int rate = std::max(1, QGuiApplication::styleHints()->keyboardAutoRepeatRate());
    repeat_timer_.start(std::max(1, 1000 / rate));
}

void QtWindow::StopRepeat() {
    repeat_.Stop();
    repeat_timer_.stop();
}

void QtWindow::OnMouse(const QMouseEvent& e, MouseAction action) {
    if (destroyed_) return;
    const InputRecords out = TranslateMouse(MouseInputFrom(e, action, ImageScaleX(), ImageScaleY()),
                                            client_width_, client_height_);
    for (const MessageRecord& r : out) {
        // Moves in a row keep only the latest position.
        if (r.code == Msg::MouseMove && !queue_.empty() && queue_.back().code == Msg::MouseMove) {
            queue_.back() = r;
        } else {
            queue_.push_back(r);
        }
    }
}

void QtWindow::OnWheel(const QWheelEvent& e) {
    if (destroyed_) return;
    QPointF p = e.position();
    const InputRecords out = TranslateWheel(wheel_, e.angleDelta().y(), e.buttons(), e.modifiers(),
                                            int32_t(std::floor(p.x() * ImageScaleX())),
                                            int32_t(std::floor(p.y() * ImageScaleY())));
    for (const MessageRecord& r : out) PostMessage(r);
}

void QtWindow::OnMoved() {
    if (destroyed_ || staged_ || !top_->isVisible()) return;
    // The client area's new position on the desktop; moves in a row keep the latest.
    const double ratio = PixelRatio();
    QPoint at = client_->mapToGlobal(QPoint(0, 0));
    MessageRecord move{Msg::Move, 0, PackPoint(ToPixels(at.x(), ratio), ToPixels(at.y(), ratio))};
    for (MessageRecord& m : queue_) {
        if (m.code == Msg::Move) {
            m = move;
            return;
        }
    }
    queue_.push_back(move);
}

void QtWindow::OnStageMouse(const QMouseEvent& e) {
    // Full screen, a move over the bars around the picture is a move at the nearest edge
    // of the client area (so that the top edge still reveals the menu bar).
    if (destroyed_ || !staged_ || client_width_ <= 0 || client_height_ <= 0) return;
    const double ratio = PixelRatio();
    const Rect screen = VirtualScreen();
    QPointF p = e.position() * ratio;
    double vx = (p.x() - stage_x_) / stage_scale_ + screen.left;
    double vy = (p.y() - stage_y_) / stage_scale_ + screen.top;
    int32_t x = int32_t(std::floor(vx)) - inner_.left;
    int32_t y = int32_t(std::floor(vy)) - (inner_.top + VisibleMenuHeight());
    MouseInput in;
    in.action = MouseAction::Move;
    in.buttons = e.buttons();
    in.modifiers = e.modifiers();
    in.x = std::clamp(x, 0, client_width_ - 1);
    in.y = std::clamp(y, 0, client_height_ - 1);
    for (const MessageRecord& r : TranslateMouse(in, client_width_, client_height_)) {
        if (!queue_.empty() && queue_.back().code == Msg::MouseMove) {
            queue_.back() = r;
        } else {
            queue_.push_back(r);
        }
    }
}
