/*
 * Replaces the look held in the frame buffer by a new one in timed steps, working from two
 * captured pictures. Start fixes the step count and delay; each later Tick waits for the delay and
 * hands one step to StepKind or to the caller's callback. The steps drawn here reach their pixels
 * through Area, which relies on the window that Prepare computes from new_screen. Prepare must
 * therefore follow the captures and precede Start, whose instant completion already copies through
 * that window. End and FinishCopy both clear pending and the window, but only FinishCopy copies
 * the new picture first.
 */
#include "compositor/screen_transition.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

using namespace transition_kinds;

// A colour-only picture of w x h at (0, 0); the colour plane keeps its bytes when it
// already has the size.
void MakeScreenPicture(CPicture& p, int32_t w, int32_t h) {
    // A size that is not positive, or whose plane would exceed INT32_MAX bytes, becomes 0 x 0.
    // HasColourPlane then rejects the picture, so captures and windows built on it do nothing.
    if (w <= 0 || h <= 0 || int64_t(w) * h * 3 > INT32_MAX) w = h = 0;
    p.flags = 0;
    p.width = w;
    p.height = h;
    p.color_size = w * h * 3;
    if (p.color.Size() != p.color_size) p.color.ResizeExact(p.color_size);
    p.x = 0;
    p.y = 0;
    p.number = CPicture::kNoPicture;
    p.screen_rect = Rect{0, 0, w, h};
}

bool HasColourPlane(const CPicture& p) {
    // The product is formed in 64 bits, so a large width and height cannot wrap round and pass the
    // test.
    return p.width > 0 && p.height > 0 && int64_t(p.color.Size()) >= int64_t(p.width) * p.height * 3;
}

bool IsOtherKind(int32_t n) {
    return (n >= 16 && n <= 24) || (n >= 1000 && n <= 2001) || (n >= 10000 && n <= 11999);
}

bool IsKnown(int32_t n) { return (n >= 0 && n <= 15) || IsOtherKind(n); }

}  // namespace

ScreenTransition::ScreenTransition(Surface& frame, int32_t& display_list_pending)
    : frame_(frame), display_list_pending_(display_list_pending) {
    for (CPicture* p : {&new_screen, &old_screen}) {
        p->color_only = 1;
        p->code_base = CPicture::kCodeBase;
        p->code_end = CPicture::kCodeEnd;
        p->code_zero = CPicture::kCodeZero;
    }
}

void ScreenTransition::BeginScreen(int32_t finish, const ScreenChangeSteps& steps) {
    if (!display_list_pending_) return;
    const int32_t w = frame_.Width(), h = frame_.Height();
    MakeScreenPicture(new_screen, w, h);
    MakeScreenPicture(old_screen, w, h);
    // Finishing comes before the first capture, so the old screen holds the frozen animations.
    if (finish && steps.finish_animations) steps.finish_animations();
    CaptureScreen(old_screen);
    if (steps.commit) steps.commit();
    // The message must be redrawn after the commit and before the second capture, or the new
    // picture would lack its current look.
    if (steps.redraw_message) steps.redraw_message();
    CaptureScreen(new_screen);
    if (steps.draw_back) {
        steps.draw_back(old_screen);
    } else if (frame_.ByteSize() == size_t(old_screen.color.Size())) {
        // Both sides hold bottom-up rows of W x 3 bytes, so one block copy is enough. The size
        // test also skips a picture that MakeScreenPicture left empty.
        std::memcpy(frame_.Data(), old_screen.color.Data(), frame_.ByteSize());
    }
    // Prepare reads the position and size of new_screen, so it runs once both pictures are
    // complete.
    Prepare();
    display_list_pending_ = 0;
}

void ScreenTransition::BeginSlot(int32_t frame_changed, int32_t pose_changed,
                                 const std::function<void()>& change_picture) {
    SelectSpriteChangeMode(frame_changed, pose_changed);
    if (change_picture) change_picture();
    Prepare();
}

void ScreenTransition::SelectSpriteChangeMode(int32_t frame_changed, int32_t pose_changed) {
    if (sprite_change_mode == kHideAtNextSelect) {
        sprite_change_mode = -1;
        return;
    }
    // For example, a changed pose alone gives 2, and a changed frame and pose together give 3.
    sprite_change_mode = (frame_changed == 1 ? 1 : 0) + (pose_changed == 1 ? 2 : 0);
}

void ScreenTransition::Prepare() {
    // Without a colour plane the window stays empty, and Area then yields nothing to draw.
    window = HasColourPlane(new_screen)
                 ? ComputeDrawClip(new_screen.x, new_screen.y, new_screen.width, new_screen.height,
                                   frame_.Width(), frame_.Height())
                 : BlitWindow{};
    step = 0;
    std::fill(std::begin(used_patterns), std::end(used_patterns), 0);
    // The mosaic's column sums; sized here so that no step allocates.
    const size_t sums = size_t(std::max(window.Columns(), 0)) * 3;
    if (mosaic_sums_.size() < sums) mosaic_sums_.resize(sums);
    // At most one band line per 20 of the screen's columns or rows, and one more.
    const size_t lines = size_t(std::max(frame_.Width(), frame_.Height())) / 20 + 2;
    if (band_lines_.size() < lines) band_lines_.resize(lines);
}

ScreenTransition::Plan ScreenTransition::PlanFor(int32_t n, int32_t v, int32_t width, int32_t height) {
    // Delays are whole-number quotients: kind 1 at speed 3 waits 50 / 3 = 16 ms. A speed above the
    // dividend gives 0, which Tick takes as no waiting. At 1280 pixels wide, kinds 9 and 10 get 64
    // * 2 = 128 steps.
    if (v <= 0) v = 1;
    if (n == 1 || (n >= 3 && n <= 8)) return {8, 50 / v};
    if (n == 2) return {25, 10 / v};
    if (n == 9 || n == 10) return {(width / 20) * 2, 20 / v};
    if (n == 11 || n == 12) return {(height / 20) * 2, 20 / v};
    if (n >= 13 && n <= 15) return {19, 120 / v};
    switch (n) {
        case 16: return {480, 20};
        case 17: case 24: return {30, 40};
        case 18: case 19: return {360, 40};
        case 20: return {360, 20};
        case 21: return {95, 30};
        case 22: case 23: return {30, 20};
        case 2000: return {60, 30};
        default: return {0, 0};
    }
}

void ScreenTransition::Start(int32_t number, int32_t speed, Clock& clock, const TransitionStart& start) {
    const int32_t s = speed <= 0 ? 1 : speed;
    // The message window's skip flag counts only in skip mode, where it replaces the given speed
    // by 3.
    const int32_t v = start.skip_mode && start.window_skip_flag ? 3 : s;
    if ((start.skip_mode && start.skip_effects_while_skipping) || start.transitions_off == 1) {
        CompleteAtOnce(start, true);
        zoom_flag = 0;
        stamp_flag = 0;
        return;
    }
    const int32_t n = IsKnown(number) ? number : 0;
    if (n == 0) {
        // Number 0 completes without redrawing the message window, unlike the other instant
        // completions.
        CompleteAtOnce(start, false);
    } else if (n == 2001) {
        step_count = 2 * start.stamp_group_count;
        step_delay = 50;
    } else if ((n >= 1000 && n <= 1999) || n >= 10000) {
        const bool hard = n >= 10000;
        // Rule images count from 0, so 1001 and 10001 both load index 0. Numbers 1000 and 10000
        // give -1, which is never passed to the loader and completes at once.
        const int32_t index = hard ? n - 10001 : n - 1001;
        if (index >= 0 && start.load_rule_image && start.load_rule_image(index)) {
            step_delay = 10;
            // Speed 1 selects the fixed count of 255 or 290. Otherwise the effective speed is
            // itself the step count: 40 outside skip mode means 40 steps, 10 ms apart.
            step_count = s == 1 ? (hard ? 255 : 290) : v;
        } else {
            CompleteAtOnce(start, true);
        }
    } else {
        const Plan plan = PlanFor(n, v, frame_.Width(), frame_.Height());
        step_count = plan.step_count;
        step_delay = plan.step_delay;
    }
    // Both clock words start equal, so the first step also waits for a full delay.
    clock_now = clock_last_step = clock.TickCount();
}

bool ScreenTransition::Tick(std::optional<int32_t> number, Clock& clock, MersenneTwister& random,
                            const OtherKindStep& other) {
    if (!pending) return false;
    clock_now = clock.TickCount();
    // Unsigned subtraction stays right when the tick counter wraps: a last step at 0xFFFFFFFB and
    // a clock at 5 give 10 ms.
    const uint32_t since = clock_now - clock_last_step;
    elapsed = int32_t(since);
    if (step_delay > 0 && since < uint32_t(step_delay)) {
        clock.Sleep(1);
        return false;
    }
    if (!number) {
        FinishCopy();
    } else if (IsOtherKind(*number)) {
        if (other) other(*number);
        else FinishCopy();
    } else {
        StepKind(*number, random);
    }
    // The next delay counts from the time read before drawing. A late tick runs a single step and
    // does not catch up on missed ones.
    clock_last_step = clock_now;
    elapsed = 0;
    return true;
}

void ScreenTransition::StepKind(int32_t n, MersenneTwister& random) {
    // Number 0, unknown numbers and a step count that was never set end here with the full copy,
    // which also keeps the division in kind 2 away from zero.
    if (n < 1 || n > 15 || step_count <= 0) {
        FinishCopy();
        return;
    }
    const int32_t W = frame_.Width(), H = frame_.Height();
    const TransitionArea area = Area(new_screen);
    switch (n) {
        case 1: {
            // A shift not used yet; all eight used can only be left by an abandoned
            // transition, and then they start over.
            if (std::all_of(used_patterns, used_patterns + 8, [](int32_t f) { return f != 0; }))
                std::fill(used_patterns, used_patterns + 8, 0);
            // Drawing again until an unused shift turns up makes the eight steps use each of the
            // eight shifts once, in random order. The loop ends because at least one flag is clear
            // at this point.
            uint32_t i;
            do {
                i = random.Next() & 7;
            } while (used_patterns[i]);
            used_patterns[i] = 1;
            CopyCells(area, kRandomCells, int32_t(i));
            if (++step >= step_count) End(true);
            return;
        }
        case 2: {
            // With 25 steps the factor is 255 / 25 = 10, so the weight runs 10, 20 and so on up to
            // 250 at step 24.
            const uint32_t a = uint32_t((255 / step_count) * (step + 1)) & 0xFF;
            CrossFade(area, a, ActiveTransitionKernels());
            if (++step >= step_count) End(false);
            return;
        }
        case 3:
            CopyColumnCells(area, step);
            if (++step >= step_count) End(false);
            return;
        case 4: case 5: case 6: case 7: case 8: {
            // The first of the flags 1 to 8 that is still clear (8 read as shift 0).
            int32_t j = 1;
            while (j <= 8 && used_patterns[j]) ++j;
            // With all eight flags set, the step number picks the shift, so the index stays within
            // 1 to 8 and inside the nine flags.
            if (j > 8) j = (step & 7) + 1;
            used_patterns[j] = 1;
            CopyCells(area, kDitherMasks[n - 4], j & 7);
            if (++step >= step_count) End(true);
            return;
        }
        case 9: case 10: case 11: case 12: {
            // Lines k + 20j for j = 0 .. max(k - 1, 0) that lie on the screen.
            const int32_t k = step;
            const int32_t limit = n <= 10 ? W : H;
            const int32_t last = std::max(k - 1, 0);
            int32_t count = 0;
            for (int32_t j = 0; j <= last && count < int32_t(band_lines_.size()); ++j) {
                const int64_t p = int64_t(k) + 20 * int64_t(j);
                if (p >= limit) break;
                const int32_t q = int32_t(p);
                // Kind 10 mirrors the columns to run from the right edge. Memory rows count from
                // the bottom, so kind 11 runs down from the top and kind 12 up from the bottom.
                band_lines_[size_t(count++)] = n == 9 ? q : n == 10 ? W - 1 - q : n == 11 ? H - 1 - q : q;
            }
            if (n <= 10) {
                CopyScreenColumns(area, band_lines_.data(), count);
            } else {
                for (int32_t i = 0; i < count; ++i) CopyMemoryRow(area, band_lines_[size_t(i)]);
            }
            if (n == 11) {
                // Compared before advancing: steps 0 to the step count are drawn.
                if (step >= step_count) End(false);
                else ++step;
            } else if (++step >= step_count) {
                End(false);
            }
            return;
        }
        default: {  // 13, 14, 15
            // Steps 0 to 8 build the blocks from the old screen and steps 9 to 18 from the new
            // one; a block of one pixel is a plain copy of the new screen.
            const int32_t size = MosaicBlockSize(W, step);
            const TransitionArea source = Area(step <= 8 ? old_screen : new_screen);
            if (size <= 1) {
                CopyArea(Area(new_screen));
            } else {
                const int32_t target = n == 13 ? -1 : (n == 14 ? 255 : 0);
                Mosaic(source, size, target, MosaicFadeWeight(step), mosaic_sums_.data(),
                       ActiveTransitionKernels());
            }
            if (++step >= step_count) End(false);
            return;
        }
    }
}

// Copies nothing, so the frame keeps what the last step drew. Kinds 1 and 4 to 8 pass true, which
// also drops the display list's pending flag.
void ScreenTransition::End(bool clear_patterns) {
    pending = 0;
    window = BlitWindow{};
    if (clear_patterns) {
        std::fill(std::begin(used_patterns), std::end(used_patterns), 0);
        display_list_pending_ = 0;
    }
}

void ScreenTransition::FinishCopy() {
    // The copy comes before the window is zeroed, because Area is empty without a window.
    CopyArea(Area(new_screen));
    pending = 0;
    window = BlitWindow{};
}

void ScreenTransition::CompleteAtOnce(const TransitionStart& start, bool redraw_message) {
    // The message window is redrawn after this copy, which would otherwise cover its drawing.
    FinishCopy();
    if (redraw_message && start.redraw_message_window) start.redraw_message_window();
    if (start.queue_dirty) start.queue_dirty(new_screen.screen_rect);
}

void ScreenTransition::CaptureScreen(CPicture& p) const {
    p.number = CPicture::kRuntimePicture;
    if (!HasColourPlane(p)) return;
    const int32_t W = frame_.Width(), H = frame_.Height();
    // The rectangle is clipped to the screen, and the picture's pixels outside it keep their
    // bytes. With x = -10, copying starts at screen column 0 and picture column 10.
    const int32_t left = std::max(p.x, 0), right = int32_t(std::min<int64_t>(int64_t(p.x) + p.width, W));
    const int32_t top = std::max(p.y, 0), bottom = int32_t(std::min<int64_t>(int64_t(p.y) + p.height, H));
    if (right <= left || bottom <= top) return;
    const size_t bytes = size_t(right - left) * 3;
    for (int32_t y = top; y < bottom; ++y) {
        const uint8_t* from = frame_.ScreenRow(y) + size_t(left) * 3;
        // Screen rows count from the top and the picture's from the bottom, so its top line goes
        // to row height - 1.
        uint8_t* to = p.ColorRow(p.height - 1 - (y - p.y)) + size_t(left - p.x) * 3;
        std::memcpy(to, from, bytes);
    }
}

TransitionArea ScreenTransition::Area(const CPicture& source) const {
    TransitionArea a;
    const int32_t W = frame_.Width();
    if (window.IsEmpty() || W <= 0 || frame_.ByteSize() != size_t(W) * frame_.Height() * 3) return a;
    // The window's source offsets were computed for new_screen, so a picture of another size would
    // be read at wrong places.
    if (!HasColourPlane(source) || source.width != new_screen.width || source.height != new_screen.height)
        return a;
    const int32_t row_bytes = window.Columns() * 3;
    a.dst = frame_.Data() + window.dst_offset;
    a.src = source.color.Data() + window.src_offset;
    a.dst_stride = row_bytes + window.dst_row_skip;
    a.src_stride = row_bytes + window.src_row_skip_bytes;
    a.columns = window.Columns();
    a.rows = window.Rows();
    // The byte offset divided by 3 is a pixel index. At W = 1280, offset 19320 gives pixel 6440,
    // which is column 40 of memory row 5.
    a.left = (window.dst_offset / 3) % W;
    a.bottom = (window.dst_offset / 3) / W;
    return a;
}
