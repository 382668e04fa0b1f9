// The timed screen effects: starting them, their timing gate and their steps, and the
// zoom frame of the zoom flash.
//
// The flashes alternate between the flash image and a capture of the screen taken at
// their first step (the transition's new-screen picture), starting with the flash image
// and ending on the screen. The quake leaves the frame buffer alone and moves the
// picture that the window shows through the vertical quake offset. Every step is
// followed by the caller queuing the whole screen.
#include "compositor/screen_effect.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "compositor/cdraw.h"

namespace {

// Truncates toward zero when the value is finite and far inside the int32 range.
bool Truncated(double v, int64_t& out) {
    if (!std::isfinite(v) || v < -1e9 || v > 1e9) return false;
    out = int64_t(v);
    return true;
}

// The source offset of every index 0..n-1 under i -> trunc(i k) + offset: `scale` times
// the index when it lies inside 0..n-1, else -1.
void FillZoomTable(std::vector<int32_t>& table, int32_t n, double k, int64_t offset, int32_t scale) {
    if (table.size() < size_t(n)) table.resize(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        int64_t t = 0;
        const bool inside = Truncated(double(i) * k, t) && t + offset >= 0 && t + offset < n;
        table[size_t(i)] = inside ? int32_t((t + offset) * scale) : -1;
    }
}

// The capture of the screen: the picture becomes W x H at (0, 0), colour only (its
// colour plane keeps its bytes when it already has the size), then takes the frame.
void CaptureWholeScreen(CDraw& draw, CPicture& p) {
    int32_t w = draw.ScreenWidth(), h = draw.ScreenHeight();
    if (w <= 0 || h <= 0 || int64_t(w) * h * 3 > INT32_MAX) w = h = 0;
    p.flags = 0;
    p.width = w;
    p.height = h;
    p.color_size = w * h * 3;
    if (p.color.Size() != p.color_size) p.color.ResizeExact(p.color_size);
    p.x = 0;
    p.y = 0;
    p.has_draw_rect = 0;
    p.screen_rect = Rect{0, 0, w, h};
    draw.CaptureScreenToPicture(p);
}

}  // namespace

void ScreenEffect::DrawZoom(const CPicture& capture, Surface& frame, double factor) {
    const int32_t w = frame.Width(), h = frame.Height();
    if (w <= 0 || h <= 0 || capture.width != w || capture.height != h ||
        int64_t(capture.color.Size()) < int64_t(w) * h * 3)
        return;
    const double k = 1.0 / factor;
    int64_t xoff = 0, yoff = 0;
    if (!Truncated((double(w) - double(w) * k) * 0.5, xoff) || !Truncated((double(h) - double(h) * k) * 0.5, yoff))
        return;
    FillZoomTable(zoom_columns_, w, k, xoff, 3);
    FillZoomTable(zoom_rows_, h, k, yoff, 1);
    const int32_t* columns = zoom_columns_.data();
    // When every column has its source, a row is written whole: a row with the same
    // source row as the one before is a copy of it, and columns that follow their
    // sources one to one make the row a plain copy of a capture row.
    bool all_columns = true, one_to_one = true;
    for (int32_t x = 0; x < w; ++x) {
        all_columns = all_columns && columns[x] >= 0;
        one_to_one = one_to_one && columns[x] == columns[0] + 3 * x;
    }
    one_to_one = one_to_one && all_columns;
    const size_t row_bytes = size_t(w) * 3;
    int32_t previous_source = -1;
    for (int32_t r = 0; r < h; ++r) {
        const int32_t source_row = zoom_rows_[size_t(r)];
        if (source_row < 0) {
            previous_source = -1;
            continue;
        }
        const uint8_t* src = capture.ColorRow(source_row);
        uint8_t* dst = frame.MemoryRow(r);
        if (all_columns && source_row == previous_source) {
            std::memcpy(dst, frame.MemoryRow(r - 1), row_bytes);
        } else if (one_to_one) {
            std::memcpy(dst, src + columns[0], row_bytes);
        } else {
            for (int32_t x = 0; x < w; ++x, dst += 3) {
                const int32_t c = columns[x];
                if (c < 0) continue;
                dst[0] = src[c];
                dst[1] = src[c + 1];
                dst[2] = src[c + 2];
            }
        }
        previous_source = source_row;
    }
}

void CDraw::StartWhiteFlash() {
    ScreenTransition& t = transition_;
    effect_.mode = ScreenEffect::kWhiteFlash;
    t.step_count = ScreenEffect::kFlashSteps;
    t.step = 0;
    t.step_delay = 0;
    t.elapsed = 0;
    effect_.flag = 1;
}

void CDraw::StartQuake() {
    ScreenTransition& t = transition_;
    effect_.mode = ScreenEffect::kQuake;
    t.step_count = ScreenEffect::kFlashSteps;
    t.step = 0;
    t.step_delay = 0;
    t.elapsed = 0;
    effect_.flag = 1;
}

// A count of 0 or below shows nothing: the effect is not started (it would have no
// step to end on and no delay).
void CDraw::StartColourFlash(int32_t count, int32_t duration_ms, uint32_t colorref) {
    if (count <= 0) return;
    count = std::min(count, INT32_MAX / 2);
    ScreenTransition& t = transition_;
    t.step_count = 2 * count;
    t.step_delay = duration_ms / count;
    effect_.mode = ScreenEffect::kColourFlash;
    t.step = 0;
    t.elapsed = 0;
    effect_.flash_colour = colorref;
    effect_.flag = 1;
}

void CDraw::StartZoomFlash(int32_t count, int32_t duration_ms, int32_t zoom) {
    if (count <= 0) return;
    count = std::min(count, INT32_MAX / 2);
    ScreenTransition& t = transition_;
    t.step_count = 2 * count;
    t.step_delay = duration_ms / count;
    effect_.zoom_factor = zoom / 1000.0;
    effect_.mode = ScreenEffect::kZoomFlash;
    t.step = 0;
    t.elapsed = 0;
    effect_.flag = 1;
}

void CDraw::CancelScreenEffect() {
    effect_.flag = 0;
    effect_.mode = ScreenEffect::kNone;
    // A quake given up half-way would leave the whole picture shifted in the window.
    geometry.quake_x = 0;
    geometry.quake_y = 0;
}

void CDraw::DrawZoomFrame() { effect_.DrawZoom(transition_.new_screen, frame_, effect_.zoom_factor); }

int32_t CDraw::TickScreenEffect(Clock& clock, int32_t /*frame_time*/) {
    if (!effect_.flag) return 0;
    ScreenTransition& t = transition_;
    // The gate: a step is due once more than the delay has passed; otherwise the pass
    // goes on without sleeping.
    t.clock_now = clock.TickCount();
    const uint32_t since = t.clock_now - t.clock_last_step;
    t.elapsed = int32_t(since);
    if (t.step_delay >= 0 && since <= uint32_t(t.step_delay)) return 0;

    CPicture& capture = t.new_screen;
    const bool odd = (t.step & 1) != 0;
    switch (effect_.mode) {
        case ScreenEffect::kWhiteFlash:
            if (t.step == 0) CaptureWholeScreen(*this, capture);
            if (odd) {
                t.step_delay = ScreenEffect::kWhiteShowsScreenMs;
                DrawPictureByFlags(capture);
            } else {
                t.step_delay = 0;
                FillRect(capture.screen_rect, ScreenEffect::kWhite);
            }
            break;
        case ScreenEffect::kQuake:
            geometry.quake_y = t.step >= 0 && t.step < ScreenEffect::kFlashSteps ? ScreenEffect::kQuakeOffsets[t.step] : 0;
            t.step_delay = ScreenEffect::kQuakeStepMs;
            break;
        case ScreenEffect::kColourFlash:
            if (t.step == 0) CaptureWholeScreen(*this, capture);
            if (odd)
                DrawPictureByFlags(capture);
            else
                FillRect(capture.screen_rect, effect_.flash_colour);
            break;
        case ScreenEffect::kZoomFlash:
            if (t.step == 0) CaptureWholeScreen(*this, capture);
            if (odd)
                DrawPictureByFlags(capture);
            else
                DrawZoomFrame();
            break;
        default:
            break;
    }
    t.step += 1;
    if (t.step >= t.step_count) {
        effect_.flag = 0;
        effect_.mode = ScreenEffect::kNone;
    }
    t.clock_last_step = t.clock_now;
    t.elapsed = 0;
    return 1;
}
