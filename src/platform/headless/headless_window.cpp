/*
 * Simulates a window in memory, with time taken only from the clock it was given. Messages reach
 * the program by two paths: PeekMessage returns queued ones to the caller without calling the
 * procedure, while Send calls it at once. Drawing calls write into the client image, whose size
 * changes only in SetWindowRect, so a frame or menu change shows there after the next such call.
 */
#include "platform/headless/headless_window.h"

#include <algorithm>
#include <cstring>

// ClientRect undoes this sum: a 640x480 client with caption and menu becomes 648x532 outside, and
// taking off 8 and 52 gives 640x480 again.
Rect HeadlessWindow::AdjustWindowRect(const Rect& client, bool captioned, bool with_menu) {
    Rect r = client;
    if (captioned) {
        r.left -= kFrame;
        r.right += kFrame;
        r.top -= kFrame + kCaptionHeight;
        r.bottom += kFrame;
    }
    if (with_menu) r.top -= kMenuHeight;
    return r;
}

void HeadlessWindow::SetWindowRect(const Rect& outer) {
    window_rect_ = outer;
    Rect c = ClientRect();
    // A move without a change of size leaves the client image alone.
    if (c.Width() != client_.Width() || c.Height() != client_.Height()) {
        client_.Resize(std::max(0, c.Width()), std::max(0, c.Height()));
    }
}

Rect HeadlessWindow::ClientRect() {
    int32_t w = window_rect_.Width();
    int32_t h = window_rect_.Height();
    if (captioned_) {
        w -= 2 * kFrame;
        h -= 2 * kFrame + kCaptionHeight;
    }
    if (menu_shown_ && !menu_destroyed_) h -= kMenuHeight;
    return {0, 0, std::max(0, w), std::max(0, h)};
}

void HeadlessWindow::Present(const Surface& surface, const Rect& src, Point dst) {
    presents_.push_back({src, Rect::FromSize(dst.x, dst.y, src.Width(), src.Height()), false});
    for (int32_t y = 0; y < src.Height(); ++y) {
        for (int32_t x = 0; x < src.Width(); ++x) {
            client_.SetPixel(dst.x + x, dst.y + y, surface.PixelAt(src.left + x, src.top + y));
        }
    }
}

void HeadlessWindow::PresentStretched(const Surface& surface, const Rect& src, const Rect& dst) {
    presents_.push_back({src, dst, true});
    if (dst.IsEmpty() || src.IsEmpty()) return;
    for (int32_t y = 0; y < dst.Height(); ++y) {
        // Picks the nearest source row at or before the exact position: 2 rows stretched to 4 are
        // read as 0, 0, 1, 1. The product is 64-bit so that it can't overflow.
        int32_t sy = src.top + int32_t(int64_t(y) * src.Height() / dst.Height());
        for (int32_t x = 0; x < dst.Width(); ++x) {
            int32_t sx = src.left + int32_t(int64_t(x) * src.Width() / dst.Width());
            client_.SetPixel(dst.left + x, dst.top + y, surface.PixelAt(sx, sy));
        }
    }
}

void HeadlessWindow::FillClient(const Rect& area, uint32_t rgb) {
    for (int32_t y = area.top; y < area.bottom; ++y)
        for (int32_t x = area.left; x < area.right; ++x) client_.SetPixel(x, y, rgb);
}

int HeadlessWindow::MessageBox(const std::string& text, const std::string& caption,
                               uint32_t flags) {
    int answer;
    // Scripted answers are used up in order, whatever buttons the box has; after them the defaults
    // apply.
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    } else {
        switch (flags & MessageBoxFlags::ButtonMask) {
            case MessageBoxFlags::YesNo:
            case MessageBoxFlags::YesNoCancel: answer = MessageBoxAnswer::Yes; break;
            default: answer = MessageBoxAnswer::Ok; break;
        }
    }
    boxes_.push_back({text, caption, flags, answer});
    return answer;
}

bool HeadlessWindow::RemovePendingMessage(uint32_t code) {
    auto it = std::find_if(queue_.begin(), queue_.end(),
                           [code](const MessageRecord& m) { return m.code == code; });
    if (it == queue_.end()) return false;
    // Only the oldest match goes; later ones with the same code stay queued.
    queue_.erase(it);
    return true;
}

void HeadlessWindow::SetTimer(uint32_t id, uint32_t period_ms) {
    // Setting an existing id replaces its period and restarts its wait from now.
    timers_[id] = {period_ms, clock_.TickCount()};
}

bool HeadlessWindow::MenuChecked(uint32_t command) const {
    auto it = checked_.find(command);
    return it != checked_.end() && it->second;
}

void HeadlessWindow::Send(const MessageRecord& message) {
    sent_.push_back(message.code);
    if (procedure_) procedure_->WindowProc(message);
}

void HeadlessWindow::Destroy() {
    if (destroyed_) return;
    // Sent before the flag is set, so the procedure still sees IsDestroyed as false.
    Send({Msg::Destroy, 0, 0});
    destroyed_ = true;
    timers_.clear();
}

bool HeadlessWindow::PeekMessage(MessageRecord& out) {
    if (!queue_.empty()) {
        out = queue_.front();
        queue_.pop_front();
        return true;
    }
    // A due timer posts one timer message, as the system does when the queue is empty.
    uint32_t now = clock_.TickCount();
    for (auto& [id, timer] : timers_) {
        // The unsigned difference stays right when the tick count wraps past zero.
        if (timer.period > 0 && now - timer.last >= timer.period) {
            // Missed periods are not made up: a 100 ms timer polled after 350 ms fires once, then
            // waits another 100.
            timer.last = now;
            out = {Msg::Timer, id, 0};
            return true;
        }
    }
    return false;
}
