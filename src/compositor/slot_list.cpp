// The compositor's animation slots: the start-up build from the slot definitions and
// frame programs, the picture releases of a slot, its reset, and the reload of a
// playing slot's frames after a load.
#include <algorithm>

#include "archive/lzw.h"
#include "archive/picture_cache.h"
#include "compositor/cdraw.h"

// Turns entries fetched through a caller's reader into programs_ and slots_, and later releases,
// resets or re-expands what a slot holds. Programs are built before slots because a slot keeps
// plain pointers into programs_; rebuilding the programs alone would leave those pointers
// dangling. slots_ ends up with slot_count_ ordinary slots followed by one whole-screen slot. The
// two release methods take the use counts out of the slot, hand them to the picture cache and
// store them back.
void CDraw::BuildAnimationDataList(int32_t program_count, const SlotEntryReader& read) {
    programs_.clear();
    for (int32_t n = 0; n < program_count; ++n) {
        auto data = std::make_unique<AnimationData>();
        std::vector<uint8_t> bytes;
        if (read && read('p', n, bytes)) ParseAnimationData(*data, bytes);
        // Pushed even when the read failed, so that program number n stays at index n.
        programs_.push_back(std::move(data));
    }
}

void CDraw::BuildAnimationSlots(int32_t slot_count, int32_t program_count, const SlotEntryReader& read) {
    BuildAnimationDataList(std::max(program_count, 0), read);
    slots_.clear();
    slot_count_ = std::max(slot_count, 0);
    for (int32_t n = 0; n < slot_count_; ++n) {
        auto slot = std::make_unique<AnimationSlot>();
        slot->Reset();
        std::vector<uint8_t> bytes;
        if (read && read('f', n, bytes)) ParseAnimationSlot(*slot, n, bytes);
        // A program number that names no program stands for no program.
        for (int32_t k : slot->program_numbers) slot->programs.push_back(ProgramAt(k));
        slots_.push_back(std::move(slot));
    }
    // The whole-screen slot sits at index slot_count_. With 5 ordinary slots, Slot(5) returns it
    // while RealSlot(5) returns null.
    auto screen = std::make_unique<AnimationSlot>();
    screen->Reset();
    screen->number = AnimationSlot::kWholeScreen;
    screen->pose_positions[0] = SlotPosition{0, 0};
    slots_.push_back(std::move(screen));
}

void CDraw::BuildAnimationSlots(LZW& lzw) {
    SetSlotPictureServices(&lzw.Pictures(), &lzw);
    // The reader captures lzw by reference, which is enough because it is called only while the
    // build runs.
    BuildAnimationSlots(lzw.EntryCount('f'), lzw.EntryCount('p'),
                        [&lzw](char category, int32_t n, std::vector<uint8_t>& out) {
                            return lzw.ReadCategoryEntry(category, n, out);
                        });
}

AnimationSlot* CDraw::Slot(int32_t index) {
    return index >= 0 && size_t(index) < slots_.size() ? slots_[size_t(index)].get() : nullptr;
}

AnimationSlot* CDraw::RealSlot(int32_t slot) {
    return slot >= 0 && slot < slot_count_ ? slots_[size_t(slot)].get() : nullptr;
}

const AnimationData* CDraw::ProgramAt(int32_t n) const {
    return n >= 0 && size_t(n) < programs_.size() ? programs_[size_t(n)].get() : nullptr;
}

void CDraw::ReleaseSlotPictures(PictureCache& cache, AnimationSlot& slot) {
    std::vector<int32_t> counts = slot.UseCountList();
    const int32_t extras[3] = {slot.play.rest_picture, slot.play.end_picture, slot.play.base_picture};
    cache.ReleaseSlotPictures(slot.shown != 0, slot.static_pictures, counts, extras, slot.play.frame_pictures);
    slot.StoreUseCountList(counts);
}

void CDraw::ReleaseSlotPicturesKeepCurrent(PictureCache& cache, AnimationSlot& slot) {
    std::vector<int32_t> counts = slot.UseCountList();
    const int32_t extras[3] = {slot.play.rest_picture, slot.play.end_picture, slot.play.base_picture};
    cache.ReleaseSlotPicturesKeepCurrent(slot.shown != 0, slot.static_pictures, counts, slot.frame_index, extras);
    slot.StoreUseCountList(counts);
}

// Leaves the whole-screen slot alone, since RealSlot rejects its index. With a null cache the
// state is reset but no picture is released.
void CDraw::ResetAnimationSlot(int32_t index, PictureCache* cache) {
    AnimationSlot* slot = RealSlot(index);
    if (!slot) return;
    // Cleared before the release, because the release passes shown on to the cache.
    slot->shown = 0;
    if (cache) ReleaseSlotPictures(*cache, *slot);
    slot->frame_changed = slot->pose_changed = slot->playing = 0;
    slot->shake_amplitude = slot->shake_period = slot->shake_phase = slot->shake_elapsed = 0;
    slot->frame_index = slot->previous_frame_index = slot->pose = slot->previous_pose = -1;
    slot->shake_kind = -1;
}

void CDraw::ReloadSlotPictures(PictureCache& cache, PictureEntrySource& source, AnimationSlot& slot,
                               int32_t& animating) {
    // The old play state has to go before ExpandFrames runs, and it goes even when the slot is no
    // longer playing.
    if (slot.previous_playing == 1) {
        slot.play.previous_row_index.clear();
        slot.play.previous_row_position.clear();
        slot.play.Clear();
    }
    if (slot.playing != 1) return;
    // Set to 1 but never back to 0, so one variable can gather the answer over several slots.
    animating = 1;
    slot.ExpandFrames(random_);
    for (int32_t picture : slot.play.frame_pictures) cache.LoadPicture(picture, 0, 0, source);
}
