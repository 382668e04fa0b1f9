// The display list: adding, finding and removing entries, the commit of pending
// changes, the layer walks that repaint the screen or one area, and the restoring of
// pictures. Every walk goes layer by layer from 0 to the layer count - 1 and within a
// layer in insertion order; entries under other layer numbers are left alone.
//
// Entries of real animation slots carry the slot's bookkeeping: adding one counts the
// picture's use by the slot and gives it the pose's blend mode; removing one resets the
// slot; the commit settles the slot's frame and pose changes.
#include <iterator>

#include "archive/picture_cache.h"
#include "compositor/cdraw.h"

DisplayEntry& CDraw::InsertEntry(DisplayEntry entry) {
    const int32_t key = entry.layer;
    // A multimap inserts after the entries of equal key: later pictures draw on top.
    if (spare_node_.empty()) return display_list_.emplace(key, std::move(entry))->second;
    spare_node_.key() = key;
    spare_node_.mapped() = std::move(entry);
    return display_list_.insert(std::move(spare_node_))->second;
}

DisplayEntry& CDraw::PlaceEntry(DisplayEntry entry) {
    if (!entry.IsRealSlot()) return InsertEntry(std::move(entry));
    // A slot has at most one entry per layer: the entry on the new layer is overwritten
    // in place (keeping its place in the layer), entries on other layers are erased.
    const int32_t slot = entry.slot, layer = entry.layer;
    for (int32_t l = 0; l < layers_; ++l) {
        auto [it, end] = display_list_.equal_range(l);
        for (; it != end; ++it)
            if (it->second.slot == slot) break;
        if (it == end) continue;
        if (l != layer) {
            display_list_.erase(it);
            continue;
        }
        static_cast<DisplayPlacement&>(it->second) = entry;  // the placement; its buffer stays
        return it->second;
    }
    return InsertEntry(std::move(entry));
}

DisplayEntry CDraw::AddDisplayEntry(PictureCache& cache, PictureEntrySource& source, int32_t number,
                                    Point pos, int32_t layer, int32_t slot, int32_t visible,
                                    int32_t state, int32_t extra) {
    cache.LoadPicture(number, pos.x, pos.y, source);
    DisplayEntry entry;
    entry.picture = cache.GetCachedPicture(number);
    if (entry.picture && (slot == DisplayEntry::kNoSlot || slot == DisplayEntry::kFrameExtra))
        entry.picture->ref_count -= 2;
    if (AnimationSlot* s = RealSlot(slot)) {
        s->CountPictureUse(number);
        if (entry.picture && s->pose != -1) entry.picture->blend_mode = s->PoseBlendMode(s->pose);
    }
    entry.slot = slot;
    entry.number = number;
    entry.x = pos.x;
    entry.y = pos.y;
    entry.layer = layer;
    entry.visible = visible;
    entry.extra = extra;
    entry.state = state;
    if (state == DisplayEntry::kPendingAdd || state == DisplayEntry::kPendingRemove) pending_flag_ = 1;
    return PlaceEntry(std::move(entry));
}

DisplayEntry CDraw::AddPlaceholderEntry(int32_t number, Point pos, int32_t layer, int32_t slot,
                                        int32_t visible, int32_t state, int32_t extra) {
    DisplayEntry entry;
    entry.slot = slot;
    entry.number = number;
    entry.x = pos.x;
    entry.y = pos.y;
    entry.layer = layer;
    entry.visible = visible;
    entry.extra = extra;
    entry.state = state;
    if (state == DisplayEntry::kPendingAdd || state == DisplayEntry::kPendingRemove) pending_flag_ = 1;
    if (AnimationSlot* s = RealSlot(slot)) {
        s->CountPictureUse(number);
        s->shown = state == DisplayEntry::kPendingAdd || state == DisplayEntry::kCommitted ? 1 : 0;
    }
    return PlaceEntry(std::move(entry));
}

int32_t CDraw::IsPictureNotShown(int32_t number) const {
    for (auto it = display_list_.lower_bound(0), end = display_list_.lower_bound(layers_); it != end; ++it)
        if (it->second.number == number) return 0;
    return 1;
}

int32_t CDraw::IsAnimationNotShown(int32_t animation) const {
    for (auto it = animation_layers_.lower_bound(0), end = animation_layers_.lower_bound(layers_);
         it != end; ++it)
        if (it->second == animation) return 0;
    return 1;
}

DisplayEntry CDraw::FindDisplayEntry(int32_t number, int32_t slot) const {
    for (auto it = display_list_.lower_bound(0), end = display_list_.lower_bound(layers_); it != end; ++it)
        if (it->second.number == number && it->second.slot == slot) return it->second;
    return DisplayEntry{};
}

CDraw::DisplayList::iterator CDraw::FindSlotEntryInLayer(int32_t slot, int32_t layer) {
    auto [it, end] = display_list_.equal_range(layer);
    for (; it != end; ++it)
        if (it->second.slot == slot) return std::next(it);
    return end;
}

void CDraw::RemoveDisplayEntry(int32_t number, int32_t slot) {
    for (auto it = display_list_.lower_bound(0), end = display_list_.lower_bound(layers_); it != end; ++it)
        if (it->second.number == number && it->second.slot == slot) {
            display_list_.erase(it);
            return;
        }
}

template <typename Erase>
int32_t CDraw::EraseAndRepaintShownLayers(Erase erase) {
    // Walks the shown layers in drawing order: entries that `erase` takes leave the list
    // (their node kept for the next insertion), the others are drawn again inside the
    // clip. The layer of the last one erased is answered, -1 when none was.
    int32_t removed_layer = -1;
    for (int32_t layer = 0; layer < layers_; ++layer) {
        if (IsLayerHidden(layer)) continue;
        auto [it, end] = display_list_.equal_range(layer);
        while (it != end) {
            DisplayEntry& e = it->second;
            if (erase(e)) {
                removed_layer = layer;
                const auto next = std::next(it);
                spare_node_ = display_list_.extract(it);
                spare_node_.mapped() = DisplayEntry{};  // lets go of the picture
                it = next;
                continue;
            }
            if (e.visible == 1 && e.picture) {
                e.PositionPicture();
                DrawPictureClipped(*e.picture);
            }
            ++it;
        }
    }
    clip_flag_ = 0;
    return removed_layer;
}

int32_t CDraw::RemoveEntryAndRepaint(CPicture& picture) {
    ++redraw_count_;
    SetClipRectFromPicture(picture);
    FillRect(picture.screen_rect, background_);
    // The picture may be held only by the entries erased below.
    const int32_t number = picture.number, x = picture.x, y = picture.y;
    return EraseAndRepaintShownLayers(
        [&](const DisplayEntry& e) { return e.number == number && e.x == x && e.y == y; });
}

int32_t CDraw::RemoveDisplayEntryAndRepaint(const DisplayEntry& entry) {
    if (!entry.picture) return -1;
    const PicturePtr picture = entry.picture;  // kept alive while its entries go
    const int32_t slot = entry.slot, number = entry.number;
    if (removal_repaint_switch_ == 1)
        SetClipRect(picture->screen_rect);
    else
        SetClipRectFromPicture(*picture);
    FillRect(picture->screen_rect, background_);
    return EraseAndRepaintShownLayers([&](const DisplayEntry& e) {
        if (e.slot != slot || e.number != number) return false;
        if (e.slot >= 0 && entry.extra == -1) ResetAnimationSlot(e.slot, slot_cache_);
        return true;
    });
}

void CDraw::ClearDisplayList() {
    for (auto it = display_list_.lower_bound(0), end = display_list_.lower_bound(layers_); it != end; ++it)
        if (it->second.IsRealSlot() && it->second.visible == 1) ResetAnimationSlot(it->second.slot, slot_cache_);
    display_list_.erase(display_list_.lower_bound(0), display_list_.lower_bound(layers_));
}

int32_t CDraw::SetAllEntriesPendingRemoval() {
    for (auto& [layer, e] : display_list_) e.state = DisplayEntry::kPendingRemove;
    pending_flag_ = 1;
    return display_list_.empty() ? 0 : 1;
}

void CDraw::CommitSlotEntry(DisplayList::iterator& it, int32_t layer, int32_t finish, bool& advanced) {
    DisplayEntry& e = it->second;
    AnimationSlot* s = RealSlot(e.slot);
    advanced = false;
    if (!s) return;
    if (e.state == DisplayEntry::kCommitted) {
        if (slot_cache_) ReleaseSlotPicturesKeepCurrent(*slot_cache_, *s);
        return;
    }
    // A pending add of a real slot.
    s->shown = 1;
    const int32_t slot = e.slot;
    const SlotPosition at = s->PosePosition(s->pose);
    const int32_t pose_layer = s->PoseLayer(s->pose);
    auto readd = [&](int32_t picture) {
        if (!slot_cache_ || !slot_source_) return false;
        AddDisplayEntry(*slot_cache_, *slot_source_, picture, Point{at.x, at.y}, pose_layer, slot, 1,
                        DisplayEntry::kCommitted, -1);
        ReleaseSlotPicturesKeepCurrent(*slot_cache_, *s);
        it = FindSlotEntryInLayer(slot, layer);
        advanced = true;
        return true;
    };
    if ((s->frame_changed == 1 || s->pose_changed == 1) && s->playing == 0 && finish == 1 &&
        s->play.previous_end_picture == -1) {
        s->frame_changed = 0;
        if (readd(s->GetCurrentPicture(-1))) {
            s->pose_changed = s->previous_playing = s->frame_changed = 0;
            return;
        }
    }
    s->pose_changed = s->previous_playing = s->frame_changed = 0;
    if (s->play.rest_picture != -1 && s->playing == 1 && finish == 1) {
        s->play.queued_change = 1;
        if (readd(s->play.rest_picture)) return;
    } else if (s->play.end_picture != -1 || (s->playing == 0 && s->play.previous_end_picture != -1)) {
        const bool done = readd(s->GetCurrentPicture(-1));
        if (s->playing == 0) s->play.previous_end_picture = -1;
        if (done) return;
    }
    DisplayEntry& kept = it->second;
    kept.visible = 1;
    kept.state = DisplayEntry::kCommitted;
    if (slot_cache_) ReleaseSlotPicturesKeepCurrent(*slot_cache_, *s);
}

void CDraw::CommitDisplayList(int32_t finish) {
    ClearScreenToBackground();
    for (int32_t layer = 0; layer < layers_; ++layer) {
        if (IsLayerHidden(layer)) continue;  // pending changes stay pending
        // The end of the layer is looked up afresh: re-adding a slot's entry may move it.
        for (auto it = display_list_.lower_bound(layer); it != display_list_.end() && it->first == layer;) {
            DisplayEntry& e = it->second;
            if (e.state == DisplayEntry::kPendingRemove) {
                if (AnimationSlot* s = RealSlot(e.slot)) {
                    const int32_t slot = e.slot;
                    if (s->playing) {
                        RemoveAnimationFrames(*s, nullptr, 0);
                        // The frame removal erases entries: find this one again.
                        it = display_list_.lower_bound(layer);
                        while (it != display_list_.end() && it->first == layer &&
                               !(it->second.slot == slot && it->second.state == DisplayEntry::kPendingRemove))
                            ++it;
                    }
                    s->shown = s->previous_playing = s->playing = 0;
                    if (slot_cache_) ReleaseSlotPictures(*slot_cache_, *s);
                    s->ClearPlayState();
                    if (it == display_list_.end() || it->first != layer) {
                        it = display_list_.lower_bound(layer);
                        continue;
                    }
                }
                it = display_list_.erase(it);
                continue;
            }
            if (e.IsRealSlot() && RealSlot(e.slot)) {
                bool advanced = false;
                CommitSlotEntry(it, layer, finish, advanced);
                if (!advanced) ++it;
                continue;
            }
            if (e.state == DisplayEntry::kPendingAdd) {
                e.visible = 1;
                e.state = DisplayEntry::kCommitted;
            }
            ++it;
        }
    }
    // The commit is done: no change waits any more, unless a hidden layer kept its own
    // (the slots' animation and shake wait while the flag is set).
    bool still_pending = false;
    for (const auto& [layer, e] : display_list_)
        still_pending |= e.state == DisplayEntry::kPendingAdd || e.state == DisplayEntry::kPendingRemove;
    if (!still_pending) pending_flag_ = 0;
    RedrawAll();
}

void CDraw::RedrawAll() {
    ++redraw_count_;
    ClearScreenToBackground();
    for (int32_t layer = 0; layer < layers_; ++layer) {
        if (IsLayerHidden(layer)) continue;
        auto [it, end] = display_list_.equal_range(layer);
        for (; it != end; ++it) {
            const DisplayEntry& e = it->second;
            if (e.visible != 1 || !e.picture) continue;
            e.PositionPicture();
            DrawPictureByFlags(*e.picture);
        }
    }
}

void CDraw::DrawLayersClipped() {
    ++redraw_count_;
    FillRect(clip_rect_, background_);
    for (int32_t layer = 0; layer < layers_; ++layer) {
        if (IsLayerHidden(layer)) continue;
        auto [it, end] = display_list_.equal_range(layer);
        for (; it != end; ++it) {
            const DisplayEntry& e = it->second;
            if (e.visible != 1 || !e.picture) continue;
            e.PositionPicture();
            DrawPictureClipped(*e.picture);
        }
    }
    clip_flag_ = 0;
}

void CDraw::RedrawArea(const CPicture& picture) {
    SetClipRectFromPicture(picture);
    DrawLayersClipped();
}

void CDraw::RedrawRect(const Rect& r) {
    SetClipRect(r);
    DrawLayersClipped();
}

int32_t CDraw::IsLayerHidden(int32_t layer) {
    UpdateGreyscaleFlag(layer);
    if (!hidden_switch_) return 0;
    for (int32_t h : hidden_layers_)
        if (h == layer) return 1;
    return 0;
}

void CDraw::SetTransparencyLevelOnAll(uint8_t level) {
    for (auto& [layer, e] : display_list_)
        if (e.picture) e.picture->alpha_level = level;
}

void CDraw::ReloadDisplayListPictures(PictureCache& cache, PictureEntrySource& source) {
    for (auto it = display_list_.lower_bound(0); it != display_list_.end() && it->first < layers_;) {
        DisplayEntry& e = it->second;
        if (e.state == DisplayEntry::kPendingRemove) {
            if (AnimationSlot* s = RealSlot(e.slot)) {
                s->ClearPlayState();
                s->shown = 0;
            }
            it = display_list_.erase(it);
            continue;
        }
        if (!e.picture) {
            cache.LoadPicture(e.number, e.x, e.y, source);
            e.picture = cache.GetCachedPicture(e.number);
        }
        ++it;
    }
}

void CDraw::AttachCachedPictures(const PictureCache& cache) {
    for (auto it = display_list_.lower_bound(0), end = display_list_.lower_bound(layers_); it != end; ++it)
        if (it->second.slot != DisplayEntry::kFrameExtra) {
            DisplayEntry& e = it->second;
            e.picture = cache.GetCachedPicture(e.number);
            if (AnimationSlot* s = RealSlot(e.slot); s && e.picture && s->pose != -1)
                e.picture->blend_mode = s->PoseBlendMode(s->pose);
        }
}
