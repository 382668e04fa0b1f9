// The number and gauge instructions: 140 shows a variable's value as a number picture
// ending at x, 141 and 142 show a gauge picture filled from the right or from the left in
// proportion to a variable (1000 = full). Each item is found again by its (x, y): the
// same instruction at the same place replaces it, variable -1 (or a gauge value of 0)
// removes it.
#include <algorithm>
#include <cmath>

#include "compositor/picture_builders.h"
#include "executive/main_executive.h"

namespace {

constexpr int32_t kNumberKey = 10000;
constexpr int32_t kGaugeFromRightKey = 20000;
constexpr int32_t kGaugeFromLeftKey = 30000;

// The display-list key of an item; wraps like the int32 arithmetic of the format on
// coordinates far off the screen.
int32_t ItemKey(int32_t x, int32_t y, int32_t base) {
    return int32_t(uint32_t(x) * 600u + uint32_t(y) * 800u + uint32_t(base));
}

int32_t ClampToInt32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

CDraw::GaugeItems::iterator FindItem(CDraw::GaugeItems& items, int32_t x, int32_t y) {
    return std::find_if(items.begin(), items.end(),
                        [&](const std::unique_ptr<GaugeItem>& item) { return item->x == x && item->y == y; });
}

DisplayEntry TopLayerEntry(const PicturePtr& picture, int32_t key, int32_t x, int32_t y, int32_t layers) {
    DisplayEntry entry;
    entry.slot = DisplayEntry::kNoSlot;
    entry.number = key;
    entry.x = x;
    entry.y = y;
    entry.picture = picture;
    entry.layer = layers - 1;
    entry.visible = 1;
    entry.extra = -1;
    entry.state = DisplayEntry::kCommitted;
    return entry;
}

int32_t Width(const Rect& r) { return r.right - r.left; }

}  // namespace

// The item at (x, y) with its entry taken off the list, or a new item; either way keyed
// by (x, y) and showing `variable`.
GaugeItem& MainExecutive::ReplaceOrAddItem(CDraw::GaugeItems& items, CDraw::GaugeItems::iterator it, int32_t x,
                                           int32_t y, int32_t variable) {
    if (it != items.end()) {
        draw_.RemoveDisplayEntry((*it)->entry.number, DisplayEntry::kNoSlot);
    } else {
        items.push_back(std::make_unique<GaugeItem>());
        it = items.end() - 1;
    }
    GaugeItem& item = **it;
    item.x = x;
    item.y = y;
    item.variable = variable;
    return item;
}

// The item's entry taken off the screen with a repaint, and the item forgotten.
void MainExecutive::RemoveGaugeItem(CDraw::GaugeItems& items, CDraw::GaugeItems::iterator it, bool cached) {
    GaugeItem& item = **it;
    RemovePlacedObject(item.entry, 1);
    // Only the references this item took are given back: the same picture may still be
    // shown elsewhere.
    if (cached && item.cached_references > 0) lzw_.Pictures().ReleaseReferences(item.cached_number, item.cached_references);
    item.entry.buffer.Free();
    items.erase(it);
}

// 140: x, y, variable, digit strip picture.
void MainExecutive::OpShowNumber() {
    const int32_t x = FetchIntArg();
    const int32_t y = FetchIntArg();
    const int32_t variable = FetchVarArg();
    const int32_t strip_number = FetchIntArg();
    CDraw::GaugeItems& items = draw_.Numbers();
    auto it = FindItem(items, x, y);
    if (variable == -1) {
        if (it != items.end()) RemoveGaugeItem(items, it, false);
        return;
    }
    lzw_.LoadPicture(strip_number, 0, 0);
    const PicturePtr strip = lzw_.Pictures().GetCachedPicture(strip_number);
    if (!strip) return;
    GaugeItem& item = ReplaceOrAddItem(items, it, x, y, variable);
    item.picture = BuildNumberPicture(*strip, GetVariable(variable));
    CPicture& picture = *item.picture;
    picture.number = CPicture::kRuntimePicture;
    picture.x = ClampToInt32(int64_t(x) - picture.width);
    picture.y = y;
    item.entry = TopLayerEntry(item.picture, ItemKey(x, y, kNumberKey), picture.x, picture.y, draw_.LayerCount());
    item.entry.PositionPicture();
    draw_.InsertDisplayEntry(item.entry);
    draw_.RedrawArea(picture);
    // A narrower number than before repaints the old, wider area so no digit stays.
    if (Width(picture.screen_rect) > Width(item.drawn_area)) item.drawn_area = picture.screen_rect;
    draw_.RedrawRect(item.drawn_area);
    QueueDirtyRect(item.drawn_area);
    item.drawn_area = picture.screen_rect;
    std::copy(std::begin(picture.screen_extra), std::end(picture.screen_extra), item.spare);
}

void MainExecutive::ShowGauge(bool from_right) {
    const int32_t x = FetchIntArg();
    const int32_t y = FetchIntArg();
    const int32_t variable = FetchVarArg();
    const int32_t picture_number = FetchIntArg();
    CDraw::GaugeItems& items = draw_.Gauges();
    auto it = FindItem(items, x, y);
    // A negative value counts as an empty gauge.
    const double value = variable == -1 ? 0.0 : std::max(double(GetVariable(variable)), 0.0);
    if (value == 0.0) {
        if (it != items.end()) RemoveGaugeItem(items, it, true);
        return;
    }
    lzw_.LoadPicture(picture_number, 0, 0);
    const PicturePtr cached = lzw_.Pictures().GetCachedPicture(picture_number);
    if (!cached) return;
    GaugeItem& item = ReplaceOrAddItem(items, it, x, y, variable);
    // The gauge draws its own copy of the picture: the copy's position and visible part
    // are this gauge's, so two gauges of one picture do not move each other.
    if (item.cached_number != picture_number && item.cached_references > 0) {
        lzw_.Pictures().ReleaseReferences(item.cached_number, item.cached_references);
        item.cached_references = 0;
    }
    item.cached_number = picture_number;
    ++item.cached_references;
    const PicturePtr gauge = NewPicture();
    gauge->CopyFrom(*cached);
    item.picture = gauge;
    CPicture& picture = *gauge;
    const double fraction = std::min(value / 1000.0, 1.0);
    const int32_t w = picture.width;
    const int32_t shown = int32_t(fraction * w);
    const int32_t bottom = ClampToInt32(int64_t(y) + picture.height);
    picture.y = y;
    if (from_right) {
        picture.x = ClampToInt32(int64_t(x) - w);
        picture.screen_rect = Rect{ClampToInt32(int64_t(x) - shown), y, x, bottom};
    } else {
        picture.x = x;
        picture.screen_rect = Rect{x, y, ClampToInt32(int64_t(x) + shown), bottom};
    }
    // The picture keeps this rectangle wherever it is placed, and draws only inside it.
    picture.fixed_position = 1;
    picture.has_draw_rect = 1;
    picture.draw_rect = picture.screen_rect;
    const int32_t key = ItemKey(x, y, from_right ? kGaugeFromRightKey : kGaugeFromLeftKey);
    item.entry = TopLayerEntry(gauge, key, picture.x, picture.y, draw_.LayerCount());
    draw_.InsertDisplayEntry(item.entry);
    draw_.RedrawArea(picture);
    item.drawn_area = Rect{picture.x, y, ClampToInt32(int64_t(picture.x) + w), bottom};
    draw_.RedrawRect(item.drawn_area);
    QueueDirtyRect(item.drawn_area);
    std::copy(std::begin(picture.screen_extra), std::end(picture.screen_extra), item.spare);
}

// 141: x, y, variable, gauge picture; the gauge ends at x and fills leftwards.
void MainExecutive::OpGaugeFromRight() { ShowGauge(true); }

// 142: x, y, variable, gauge picture; the gauge starts at x and fills rightwards.
void MainExecutive::OpGaugeFromLeft() { ShowGauge(false); }
