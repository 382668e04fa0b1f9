// Presenting: the dirty rectangles of the frame buffer reach the window once per pass,
// coalesced and one by one in a window, as one scaled union in full screen.
#include <algorithm>

#include "platform/window.h"
#include "shell/orvella_app.h"

namespace {

// Swaps reversed edges, so {30, 0, 10, 5} becomes {10, 0, 30, 5}; the clipping and merging below
// rely on left <= right and top <= bottom.
Rect Normalised(Rect r) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}

// An empty operand is passed over, since its coordinates would otherwise stretch the result over
// an area that did not change.
Rect Union(const Rect& a, const Rect& b) {
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

}  // namespace

void COrvellaApp::PresentFrame() {
    // Nothing is presented before StartUp creates the main window or after ShutDown releases it.
    if (!main_wnd_) return;
    const SystemSettings& s = executive_.Archive().Settings();
    if (display_.full_screen && (display_.stretch || s.W == 1280 || s.H == 720)) {
        PresentDirtyRectsScaled();
    } else {
        PresentDirtyRects();
    }
}

void COrvellaApp::PresentDirtyRects() {
    Window& window = *platform_.window;
    const Surface& frame = executive_.Draw().FrameBuffer();
    const ScreenGeometry& g = executive_.Draw().geometry;
    const Rect bounds{0, 0, frame.Width(), frame.Height()};
    // Repeats and overlapping areas of the pass reach the window once.
    executive_.CoalesceDirtyRects();
    Rect r;
    while (executive_.TakeDirtyRect(r)) {
        // The source is shifted by the quake offsets; both ends stay inside the frame.
        Rect dst = Normalised(r).Intersect(bounds);
        // With a 1280 wide frame, a full-width rectangle and quake_x = -10, the source spans
        // -10..1270 and is clipped to 0..1270. The 10 columns lost on the left move the target to
        // x = 10, so the remaining pixels keep their shifted place.
        Rect src = Rect::FromSize(dst.left + g.quake_x, dst.top + g.quake_y, dst.Width(), dst.Height());
        Rect src_clipped = src.Intersect(bounds);
        if (src_clipped.IsEmpty()) continue;
        Point at{dst.left + (src_clipped.left - src.left), dst.top + (src_clipped.top - src.top)};
        window.Present(frame, src_clipped, at);
    }
}

void COrvellaApp::PresentDirtyRectsScaled() {
    Window& window = *platform_.window;
    const Surface& frame = executive_.Draw().FrameBuffer();
    const ScreenGeometry& g = executive_.Draw().geometry;
    Rect all;
    Rect r;
    while (executive_.TakeDirtyRect(r)) all = Union(Normalised(all), Normalised(r));
    if (all.IsEmpty()) return;
    const Rect bounds{0, 0, frame.Width(), frame.Height()};
    // A whole factor maps each source edge to a whole window pixel, so the changed part can be
    // stretched alone.
    if (display_.whole_scale == 1) {
        Rect src = Normalised(all).Intersect(bounds);
        if (src.IsEmpty()) return;
        // At a scale of 2 the source {10, 20, 110, 70} becomes {20, 40, 220, 140}; the centring
        // offsets are added only after the borders have been blackened.
        int32_t top = int32_t(src.top * display_.scale_y);
        int32_t left = int32_t(src.left * display_.scale_x);
        Rect dst{left, top, int32_t(src.Width() * display_.scale_x) + left,
                 int32_t(src.Height() * display_.scale_y) + top};
        if (g.v_offset != 0) {
            window.FillClient(Rect::FromSize(0, 0, g.screen_width, g.v_offset), 0);
            window.FillClient(Rect::FromSize(0, g.v_offset + g.dest_height, g.screen_width, g.v_offset), 0);
        }
        if (g.h_offset != 0) {
            window.FillClient(Rect::FromSize(0, 0, g.h_offset, g.screen_height), 0);
            window.FillClient(Rect::FromSize(g.h_offset + g.dest_width, 0, g.h_offset, g.screen_height), 0);
        }
        dst = Rect::FromSize(dst.left + g.h_offset, dst.top + g.v_offset, dst.Width(), dst.Height());
        window.PresentStretched(frame, src, dst);
        return;
    }
    // With a fractional factor the edges would be cut (3 * 1.5 gives 4), so the whole frame is
    // stretched and the union only tells whether anything changed.
    window.PresentStretched(frame, bounds, Rect::FromSize(g.h_offset, g.v_offset, g.dest_width, g.dest_height));
}

// Shows the whole frame without quake offsets and leaves the queue of dirty rectangles untouched,
// so those still reach the window at the next PresentFrame.
void COrvellaApp::PaintWindow() {
    if (!main_wnd_) return;
    Window& window = *platform_.window;
    const Surface& frame = executive_.Draw().FrameBuffer();
    const ScreenGeometry& g = executive_.Draw().geometry;
    const Rect whole{0, 0, frame.Width(), frame.Height()};
    if (display_.full_screen && display_.stretch) {
        window.PresentStretched(frame, whole, Rect::FromSize(g.h_offset, g.v_offset, g.dest_width, g.dest_height));
    } else if (display_.full_screen) {
        // Exclusive full screen: the picture lies at the centring offsets.
        window.Present(frame, whole, {g.h_offset, g.v_offset});
    } else {
        window.Present(frame, whole, {0, 0});
    }
}
