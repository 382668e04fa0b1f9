// QtWindow: the game's main window on Qt Widgets. A top-level widget holds the menu bar
// (menu 130) above a client widget whose size is exactly the client size; the client
// widget shows the client image, into which presenting copies the frame buffer.
//
// Qt's own loop never runs the game: PeekMessage lets Qt process its pending events once
// at the start of each drain, and the event handlers turn them into message records in
// our own queue. While a message box (or another modal loop of the layer) is open, timer
// and paint messages are handed to the window procedure directly, as a modal loop does.
//
// Coordinates given to and taken from the Window interface are device pixels.
//
// Full screen: when the window's rectangle covers its screen (the game pushes the frame,
// caption and menu bar off the screen), the top-level widget is shown full screen as a
// stage on which the client area and, while it lies on the screen, the menu bar are placed
// where the rectangle puts them. Display modes are not switched for real: while one is
// set (SetEmulatedMode), the stage shows a desktop of that size scaled to the screen,
// aspect kept, with black bars.
#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include "platform/qt/qt_input.h"
#include "platform/window.h"

class QAction;
class QMenuBar;
class QStyle;
class QtTopWidget;
class QtClientWidget;

class QtWindow : public Window, public EventPump {
public:
    // A QApplication must exist.
    QtWindow();
    ~QtWindow() override;
    QtWindow(const QtWindow&) = delete;
    QtWindow& operator=(const QtWindow&) = delete;

    // Window
    void SetProcedure(WindowProcedure* procedure) override { procedure_ = procedure; }
    void SetTitle(const std::string& text) override;
    void SetCaptioned(bool captioned) override;
    Rect AdjustWindowRect(const Rect& client, bool captioned, bool with_menu) override;
    Rect WindowRect() override;
    void SetWindowRect(const Rect& outer) override;
    Rect ClientRect() override { return {0, 0, client_width_, client_height_}; }
    int32_t MenuBarHeight() override;
    void Show() override;
    void Present(const Surface& surface, const Rect& src, Point dst) override;
    void PresentStretched(const Surface& surface, const Rect& src, const Rect& dst) override;
    void FillClient(const Rect& area, uint32_t rgb) override;
    void SetMenuShown(bool shown) override;
    void CheckMenuItem(uint32_t command, bool checked) override;
    void DestroyMenu() override;
    // A test aid: with ORVELLA_TEST_ANSWERS set, boxes are answered from that list and
    // printed to stderr instead of shown (see qt_window.cpp).
    int MessageBox(const std::string& text, const std::string& caption, uint32_t flags) override;
    void PostMessage(const MessageRecord& message) override;
    bool RemovePendingMessage(uint32_t code) override;
    void SetTimer(uint32_t id, uint32_t period_ms) override;
    void KillTimer(uint32_t id) override;
    void Destroy() override;
    bool IsDestroyed() override { return destroyed_; }

    // EventPump
    bool PeekMessage(MessageRecord& out) override;
    void WaitForNextPass(int32_t due) override;

    // PostMessage may be called from any thread; a message from another thread joins the
    // queue when the main thread next lets Qt process its events.

    // Modal loops of the platform layer (message boxes, dialogs) bracket themselves with
    // these, so that timer and paint messages reach the procedure while they run. Keys
    // held in the main window stop repeating.
    void BeginModal();
    void EndModal();
    bool InModal() const { return modal_depth_ > 0; }

    // The size of the display mode the game has set, 0 x 0 for the screen's own.
    void SetEmulatedMode(int32_t width, int32_t height);
    // The screen the window is on (its own mode, device pixels).
    Rect ScreenRect() const;
    // Its refresh rate in whole hertz (60 when unknown).
    int32_t ScreenRefreshRate() const;
    // Whether the window covers its screen and is shown full screen.
    bool FullScreenShown() const { return staged_; }

    // The parent for the layer's dialogs: the top-level widget, null once destroyed.
    QWidget* DialogParent() const;
    // The client image (device pixels, client size) and the widgets, for tests.
    const QImage& ClientImage() const { return image_; }
    QWidget* TopWidget() const;
    QWidget* ClientWidget() const;

private:
    friend class QtTopWidget;
    friend class QtClientWidget;

    struct Margins {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
    };

    bool Alive() const { return !destroyed_ && top_; }
    double PixelRatio() const;
    Margins FrameMargins();
    int32_t VisibleMenuHeight();
    // Places the top-level widget (its area without the frame, device pixels).
    void ApplyGeometry(const Rect& inner);
    void ResizeImage(int32_t width, int32_t height);
    // The screen the window's rectangle lives on: the emulated mode or the real screen.
    Rect VirtualScreen() const;
    void LayoutStage();
    void ShowFullScreen();
    // Client image pixels per client widget unit.
    double ImageScaleX() const;
    double ImageScaleY() const;
    // Repaints an area of the client image (device pixels) that the game drew itself.
    void Invalidate(const Rect& area);
    void Send(const MessageRecord& message);
    void BuildMenu();
    // A message waits in the queue or a timer is due.
    bool MessagePending() const;
    // Takes in the window system's events until `until`, or until a message is pending
    // when `until_message` is set, sleeping in between.
    void ProcessEventsUntil(std::chrono::steady_clock::time_point until, bool until_message);

    // From the widgets.
    void OnCloseRequest();
    void OnKey(const QKeyEvent& e);
    void OnMouse(const QMouseEvent& e, MouseAction action);
    void OnWheel(const QWheelEvent& e);
    void OnFocusLost() { StopRepeat(); }
    void OnStageResized() {
        if (staged_ && Alive()) LayoutStage();
    }
    void OnStageMouse(const QMouseEvent& e);
    // The window was moved: one move message (client position) is pending at most.
    void OnMoved();
    void OnPainted(const QRegion& region);
    void PostPaint();
    void OnTimer(uint32_t id);
    void OnRepeatTimer();
    void StopRepeat();

    WindowProcedure* procedure_ = nullptr;
    QPointer<QWidget> top_;             // a QtTopWidget
    QtClientWidget* client_ = nullptr;  // owned by top_
    QMenuBar* menu_bar_ = nullptr;      // owned by top_
    std::unique_ptr<QStyle> menu_style_;
    std::map<uint32_t, QAction*> menu_actions_;

    bool captioned_ = true;
    bool menu_shown_ = true;
    bool menu_destroyed_ = false;
    bool destroyed_ = false;
    bool draining_ = false;
    bool use_scan_codes_ = false;
    int modal_depth_ = 0;
    Margins known_margins_;
    bool margins_known_ = false;
    int32_t menu_height_ = 0;  // device pixels, kept once the menu is gone
    bool paint_scheduled_ = false;
    bool staged_ = false;
    int32_t emulated_width_ = 0;
    int32_t emulated_height_ = 0;
    double stage_scale_ = 1.0;
    double stage_x_ = 0.0;  // device pixels of the bars left and above the stage's picture
    double stage_y_ = 0.0;

    Rect inner_;  // the top-level widget's area without its frame, device pixels
    int32_t client_width_ = 0;
    int32_t client_height_ = 0;
    QImage image_;
    QRegion self_painted_;  // widget coordinates: repaints caused by our own drawing
    std::vector<int32_t> stretch_columns_;
    std::vector<uint32_t> stretch_row_;  // one source row as image pixels

    std::deque<MessageRecord> queue_;
    struct GameTimer {
        std::unique_ptr<QTimer> timer;
        bool pending = false;
    };
    std::map<uint32_t, GameTimer> timers_;

    QObject main_thread_;  // receives the messages posted from other threads
    ModifierRepeat repeat_;
    QTimer repeat_timer_;
    QTimer close_timer_;  // ORVELLA_TEST_CLOSE_AFTER_MS
    QTimer wake_timer_;   // ends a wait between passes
    std::chrono::steady_clock::time_point last_pass_{};
    WheelState wheel_;

    static constexpr Margins kFallbackMargins{4, 28, 4, 4};
};
