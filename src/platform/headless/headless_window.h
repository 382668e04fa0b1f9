// HeadlessWindow: a window without a screen. It keeps the posted and injected messages in
// one queue, fires timers from the clock, copies presented rectangles into a client image
// a test can read, and answers message boxes from a script of answers.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/window.h"

struct PresentRecord {
    Rect src;
    Rect dst;
    bool stretched = false;
};

struct MessageBoxRecord {
    std::string text;     // Shift-JIS, as the game passed it
    std::string caption;  // Shift-JIS
    uint32_t flags = 0;
    int answer = 0;
};

class HeadlessWindow : public Window, public EventPump {
public:
    explicit HeadlessWindow(Clock& clock) : clock_(clock) {}

    // Window
    void SetProcedure(WindowProcedure* procedure) override { procedure_ = procedure; }
    void SetTitle(const std::string& text) override { title_ = text; }
    void SetCaptioned(bool captioned) override { captioned_ = captioned; }
    Rect AdjustWindowRect(const Rect& client, bool captioned, bool with_menu) override;
    Rect WindowRect() override { return window_rect_; }
    void SetWindowRect(const Rect& outer) override;
    Rect ClientRect() override;
    int32_t MenuBarHeight() override { return kMenuHeight; }
    void Show() override { shown_ = true; }
    void Present(const Surface& surface, const Rect& src, Point dst) override;
    void PresentStretched(const Surface& surface, const Rect& src, const Rect& dst) override;
    void FillClient(const Rect& area, uint32_t rgb) override;
    void SetMenuShown(bool shown) override { menu_shown_ = shown; }
    void CheckMenuItem(uint32_t command, bool checked) override { checked_[command] = checked; }
    void DestroyMenu() override { menu_destroyed_ = true; }
    int MessageBox(const std::string& text, const std::string& caption, uint32_t flags) override;
    void PostMessage(const MessageRecord& message) override { queue_.push_back(message); }
    bool RemovePendingMessage(uint32_t code) override;
    void SetTimer(uint32_t id, uint32_t period_ms) override;
    void KillTimer(uint32_t id) override { timers_.erase(id); }
    void Destroy() override;
    bool IsDestroyed() override { return destroyed_; }

    // EventPump
    bool PeekMessage(MessageRecord& out) override;

    // Test side.
    void Inject(const MessageRecord& message) { queue_.push_back(message); }
    // Hands a message to the procedure at once, as a modal loop does with timer and paint.
    void SendNow(const MessageRecord& message) { Send(message); }
    void QueueAnswer(int answer) { answers_.push_back(answer); }
    const std::vector<MessageBoxRecord>& MessageBoxes() const { return boxes_; }
    const std::vector<PresentRecord>& Presents() const { return presents_; }
    void ClearPresents() { presents_.clear(); }
    const Surface& ClientImage() const { return client_; }
    const std::string& Title() const { return title_; }
    bool Shown() const { return shown_; }
    bool Captioned() const { return captioned_; }
    bool MenuShown() const { return menu_shown_; }
    bool MenuDestroyed() const { return menu_destroyed_; }
    bool MenuChecked(uint32_t command) const;
    bool TimerSet(uint32_t id) const { return timers_.count(id) != 0; }
    size_t Pending() const { return queue_.size(); }
    // Messages handed to the procedure synchronously, in order.
    const std::vector<uint32_t>& SentMessages() const { return sent_; }

    static constexpr int32_t kFrame = 4;
    static constexpr int32_t kCaptionHeight = 24;
    static constexpr int32_t kMenuHeight = 20;

private:
    void Send(const MessageRecord& message);

    struct TimerState {
        uint32_t period = 0;
        uint32_t last = 0;
    };

    Clock& clock_;
    WindowProcedure* procedure_ = nullptr;
    std::string title_;
    bool captioned_ = true;
    bool shown_ = false;
    bool menu_shown_ = true;
    bool menu_destroyed_ = false;
    bool destroyed_ = false;
    Rect window_rect_{0, 0, 640, 480};
    Surface client_;
    std::deque<MessageRecord> queue_;
    std::deque<int> answers_;
    std::vector<MessageBoxRecord> boxes_;
    std::vector<PresentRecord> presents_;
    std::map<uint32_t, bool> checked_;
    std::map<uint32_t, TimerState> timers_;
    std::vector<uint32_t> sent_;
};
