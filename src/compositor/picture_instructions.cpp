// The picture and screen instructions: placing and removing pictures, clearing and
// filling the screen, the hidden and greyscale layers, the whole-screen transitions and
// the screen effects, the held fill picture and an animation slot's state; and the
// repaint operations that other subsystems share.
#include <algorithm>
#include <climits>

#include "executive/main_executive.h"
#include "platform/cp932.h"

namespace {

constexpr int32_t kNoTransition = ScreenTransition::kNoTransition;

// Opcode 16's colour codes as COLORREF (0x00BBGGRR).
bool FillColour(int32_t code, uint32_t& colour) {
    static constexpr uint32_t kColours[] = {0xFFFFFF, 0x000000, 0x0000FF, 0x00FF00, 0xFF0000};
    if (code < 0 || code > 4) return false;
    colour = kColours[code];
    return true;
}

int32_t Negate(int32_t n) { return n == INT32_MIN ? INT32_MAX : -n; }

int32_t ClampToInt32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

// ---- Repaint operations ----

void MainExecutive::RepaintPictureArea(CPicture& picture, int32_t refresh) {
    const Rect area = picture.screen_rect;
    draw_.RedrawArea(picture);
    if (refresh) RefreshMessageWindow();
    QueueDirtyRect(area);
}

int32_t MainExecutive::DropPictureAndRepaint(CPicture& picture, int32_t refresh) {
    const Rect area = picture.screen_rect;
    const int32_t layer = draw_.RemoveEntryAndRepaint(picture);
    if (refresh) RefreshMessageWindow();
    QueueDirtyRect(area);
    return layer;
}

int32_t MainExecutive::RemovePlacedObject(const DisplayEntry& entry, int32_t refresh) {
    if (!entry.picture) return -1;
    const PicturePtr picture = entry.picture;
    const Rect area = picture->screen_rect;
    const int32_t layer = draw_.RemoveDisplayEntryAndRepaint(entry);
    if (refresh) RefreshMessageWindow(true);
    QueueDirtyRect(area);
    return layer;
}

bool MainExecutive::EffectGateHolds() const {
    return (skip_mode && settings_.skip_effects_while_skipping) || settings_.transitions_off != 0;
}

// ---- Instructions ----

// 12: picture, x, y, layer. The entry is placed committed but not visible: nothing is
// drawn or queued until an instruction shows it.
void MainExecutive::OpShowPicture() {
    const int32_t picture = FetchIntArg();
    const int32_t x = FetchIntArg();
    const int32_t y = FetchIntArg();
    const int32_t layer = FetchIntArg();
    draw_.AddDisplayEntry(lzw_.Pictures(), lzw_, picture, Point{x, y}, layer, DisplayEntry::kNoSlot, 0,
                          DisplayEntry::kCommitted, -1);
}

// 15: picture. When it is shown: its entry goes and the whole screen is composed again
// with the message window, as opcode 14 does it.
void MainExecutive::OpErasePicture() {
    const int32_t picture = FetchIntArg();
    if (draw_.IsPictureNotShown(picture)) return;
    draw_.ClearScreenToBackground();
    draw_.RemoveDisplayEntry(picture, DisplayEntry::kNoSlot);
    OpRedrawAll();
}

// 16: colour code. Empties the display list and fills the screen; the background colour
// stays. A code other than 0 to 4 fills with the background colour.
void MainExecutive::OpFillScreen() {
    const int32_t code = FetchIntArg();
    draw_.ClearDisplayList();
    uint32_t colour = draw_.BackgroundColor();
    FillColour(code, colour);
    draw_.FillRect(Rect{0, 0, draw_.ScreenWidth(), draw_.ScreenHeight()}, colour);
    QueueDirtyArea(0, 0, draw_.ScreenWidth(), draw_.ScreenHeight());
}

// 25: picture. Its plain entry is taken off the screen at once and kept for opcode 26.
void MainExecutive::OpQueueRemovePicture() {
    const int32_t picture = FetchIntArg();
    if (draw_.IsPictureNotShown(picture)) return;
    DisplayEntry entry = draw_.FindDisplayEntry(picture, DisplayEntry::kNoSlot);
    if (!entry.picture) return;
    RemovePlacedObject(entry, 1);
    draw_.RemoveDisplayEntry(picture, DisplayEntry::kNoSlot);
    screen_.removed_entries.push_back(std::move(entry));
}

// 26: the kept entries come back, visible, and their areas are repainted.
void MainExecutive::OpReplaceQueuedPictures() {
    for (const DisplayEntry& kept : screen_.removed_entries) {
        kept.PositionPicture();
        DisplayEntry entry = kept;
        entry.visible = 1;
        draw_.InsertDisplayEntry(std::move(entry));
    }
    for (const DisplayEntry& kept : screen_.removed_entries)
        if (kept.picture) RepaintPictureArea(*kept.picture, 0);
    screen_.removed_entries.clear();
    RefreshMessageWindow();
}

// 32: transition, read only when the display list has a pending change.
void MainExecutive::OpCommitWithTransition() {
    if (!draw_.PendingFlag()) return;
    const int32_t transition = FetchIntArg();
    StartWholeScreenTransition(transition, 1);
}

// 35: transition. Every entry goes; the change is shown through the transition.
void MainExecutive::OpClearAllWithTransition() {
    const int32_t transition = FetchIntArg();
    QueueMessageButtonsRemoval();
    const int32_t any = draw_.SetAllEntriesPendingRemoval();
    if (any == 1 && transition != kNoTransition && !skip_to_unread) {
        draw_.SetWholeScreenTransition(transition);
        draw_.Transition().pending = 1;
        draw_.BeginScreenTransition(1, [this] { RedrawMessageText(); });
        // Slots that go now are hidden, whatever their flags say.
        draw_.Transition().sprite_change_mode = ScreenTransition::kHideAtNextSelect;
        StartTransition(transition, 1);
    }
    slot_animation = 0;
    screen_.sprite_shake = 0;
}

// 39: n. n >= 0: the background colour (COLORREF), and no fill picture is held. n < 0:
// picture -n is loaded and held for the transitions that fill with it.
void MainExecutive::OpHoldPicture() {
    const int32_t n = FetchIntArg();
    PictureCache& cache = lzw_.Pictures();
    if (n >= 0) {
        draw_.SetBackgroundColor(uint32_t(n));
        if (draw_.held_fill_number != -1) cache.ReleasePicture(draw_.held_fill_number);
        draw_.held_fill_number = -1;
        draw_.held_fill.reset();
        return;
    }
    const int32_t number = Negate(n);
    if (draw_.held_fill_number != -1 && draw_.held_fill_number != number)
        cache.ReleasePicture(draw_.held_fill_number);
    draw_.held_fill_number = number;
    lzw_.LoadPicture(number, 0, 0);
    draw_.held_fill = cache.GetCachedPicture(number);
}

// 47, 48: transition. The hidden layers are switched and, unless the transition is 9999,
// a pending change is shown through it.
void MainExecutive::OpHiddenLayersOn() {
    const int32_t transition = FetchIntArg();
    draw_.SetHiddenLayerSwitch(1);
    if (transition != kNoTransition) StartWholeScreenTransition(transition, 0);
}

void MainExecutive::OpHiddenLayersOff() {
    const int32_t transition = FetchIntArg();
    draw_.SetHiddenLayerSwitch(0);
    if (transition != kNoTransition) StartWholeScreenTransition(transition, 0);
}

// 49: the hidden layers show again at the next redraw.
void MainExecutive::OpClearHiddenLayers() { draw_.SetHiddenLayerSwitch(0); }

// 66, 67, 110, 111: the screen effects, not started while the effect gate holds.
void MainExecutive::OpWhiteFlash() {
    if (!EffectGateHolds()) StartScreenEffect(0, 0, 0, 0);
}

void MainExecutive::OpQuake() {
    if (!EffectGateHolds()) StartScreenEffect(1, 0, 0, 0);
}

void MainExecutive::OpColourFlash() {
    const int32_t count = FetchIntArg();
    const int32_t ms = FetchIntArg();
    const int32_t colour = FetchIntArg();
    if (!EffectGateHolds()) StartScreenEffect(2, count, ms, colour);
}

void MainExecutive::OpZoomFlash() {
    const int32_t count = FetchIntArg();
    const int32_t ms = FetchIntArg();
    const int32_t zoom = FetchIntArg();
    if (!EffectGateHolds()) StartScreenEffect(3, count, ms, zoom);
}

// 105: layer, transition; 106: transition. Layers up to the limit draw in grey; the
// display list counts as changed, so the next commit (this transition's, or a later one
// for 9999) shows it.
void MainExecutive::OpSetGreyscaleLayer() {
    const int32_t layer = FetchIntArg();
    const int32_t transition = FetchIntArg();
    draw_.SetGreyscaleLayerLimit(layer);
    draw_.SetPendingFlag();
    if (transition != kNoTransition) StartWholeScreenTransition(transition, 1);
}

void MainExecutive::OpClearGreyscaleLayer() {
    const int32_t transition = FetchIntArg();
    draw_.SetGreyscaleLayerLimit(-1);
    draw_.SetPendingFlag();
    if (transition != kNoTransition) StartWholeScreenTransition(transition, 1);
}

// 112: a, b, c, d, z. The zoom rectangle, and unless skipping to unread text, the zoom
// from 1000 / z of the screen back to full size over the new screen. A zoom of 0 or
// less counts as 1000 (no zoom).
void MainExecutive::OpZoomTransition() {
    const int32_t a = FetchIntArg();
    const int32_t b = FetchIntArg();
    const int32_t c = FetchIntArg();
    const int32_t d = FetchIntArg();
    int32_t z = FetchIntArg();
    const int64_t W = draw_.ScreenWidth(), H = draw_.ScreenHeight();
    ScriptedZoomStamp& zs = draw_.zoom_stamp;
    zs.zoom_rect[0] = ClampToInt32(W - std::min<int64_t>(a, W));
    zs.zoom_rect[1] = ClampToInt32(std::min<int64_t>(b, H));
    zs.zoom_rect[2] = ClampToInt32(W - std::min<int64_t>(c, W));
    zs.zoom_rect[3] = ClampToInt32(std::min<int64_t>(d, H));
    if (skip_to_unread) return;
    if (z <= 0) z = 1000;
    ScreenTransition& t = draw_.Transition();
    t.pending = 1;
    t.zoom_flag = 1;
    zs.zoom_start_scale = 1.0 / (z / 1000.0);
    zs.zoom_scale_step = (1.0 - zs.zoom_start_scale) / 30.0;
    zs.zoom_scale = 1.0;
    draw_.BeginScreenTransition(1, [this] { RedrawMessageText(); });
    StartTransition(2000, 1);
}

// 113: picture, overlap. The new screen is stamped with the picture, diagonal by
// diagonal from the top-right corner. An overlap that leaves no grid stamps nothing.
void MainExecutive::OpStampTransition() {
    const int32_t picture = FetchIntArg();
    const int32_t overlap = FetchIntArg();
    ScriptedZoomStamp& zs = draw_.zoom_stamp;
    lzw_.LoadPicture(picture, 0, 0);
    zs.stamp_picture = lzw_.Pictures().GetCachedPicture(picture);
    const int32_t w = zs.stamp_picture ? zs.stamp_picture->width : 0;
    const int32_t h = zs.stamp_picture ? zs.stamp_picture->height : 0;
    zs.LayOutStamps(w, h, overlap, draw_.ScreenWidth(), draw_.ScreenHeight());
    ScreenTransition& t = draw_.Transition();
    t.pending = 1;
    t.stamp_flag = 1;
    draw_.BeginScreenTransition(1, [this] { RedrawMessageText(); });
    StartTransition(2001, 1);
}

// 115: slot, variable. The slot's frame index while it is shown, else 9999; slot -1 does
// nothing, a slot outside the slot table is an error.
void MainExecutive::OpGetSlotState() {
    const int32_t slot = FetchIntArg();
    const int32_t variable = FetchVarArg();
    if (slot == -1) return;
    int32_t shown = 0, frame = 0;
    if (!SlotFrameState(slot, shown, frame)) {
        static const std::string kBadSlot = Sjis("スロット番号が正しくありません");
        ThrowLineError(kBadSlot);
    }
    SetVariable(variable, shown == 1 ? frame : 9999);
}

// 120, 121: a removal repaints the picture's screen rectangle (1) or its placement (0).
void MainExecutive::OpSetLayerSwitchOn() { draw_.SetRemovalRepaintSwitch(1); }
void MainExecutive::OpSetLayerSwitchOff() { draw_.SetRemovalRepaintSwitch(0); }

// 149: v. 0: a W x H RGB image buffer and its table of row pointers (bottom-up) are made
// once; 1: both are freed. Nothing reads them.
void MainExecutive::OpCaptureBuffers() {
    const int32_t v = FetchValueArg();
    if (v == 0 && screen_.capture_buffer.empty()) {
        const int32_t W = draw_.ScreenWidth(), H = draw_.ScreenHeight();
        if (W <= 0 || H <= 0) return;
        // 8 bits per channel, three channels, no padding.
        const size_t row_bytes = size_t(W) * 3;
        screen_.capture_buffer.assign(row_bytes * size_t(H), 0);
        screen_.capture_rows.assign(size_t(H), nullptr);
        for (int32_t i = 0; i < H; ++i)
            screen_.capture_rows[size_t(H - 1 - i)] = screen_.capture_buffer.data() + size_t(i) * row_bytes;
    } else if (v == 1) {
        screen_.capture_buffer.clear();
        screen_.capture_buffer.shrink_to_fit();
        screen_.capture_rows.clear();
        screen_.capture_rows.shrink_to_fit();
    }
}
