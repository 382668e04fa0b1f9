// The compositor's save block: the display list (without frame-program extras), the
// layer animations, the blocks of the shown animation slots and the background colour,
// every value a little-endian int32.
#include <algorithm>
#include <vector>

#include "compositor/cdraw.h"

namespace {

// One display list record is seven int32 values: the key, then number, x, y, slot, layer and
// visible. A field added to SaveState and LoadState must change this size too, since LoadState
// uses it to decide whether another whole record can follow.
constexpr int32_t kEntryRecordBytes = 7 * 4;
constexpr int32_t kAnimationPairBytes = 2 * 4;
constexpr int32_t kSlotHeaderBytes = 2 * 4;

}  // namespace

// The block has no tags or version, so the order of the writes is the format and LoadState must
// read in exactly this order.
void CDraw::SaveState() {
    ResetState();
    // Both bounds are lower bounds, so keys from 0 to layers_ - 1 are saved and negative or higher
    // keys are left out.
    const auto first = display_list_.lower_bound(0), last = display_list_.lower_bound(layers_);
    int32_t n = 0;
    // The count goes ahead of the records, so this pass must skip the same entries as the writing
    // loop: five entries with two frame extras give a count of 3.
    for (auto it = first; it != last; ++it)
        if (it->second.slot != DisplayEntry::kFrameExtra) ++n;
    WriteInt(n);
    for (auto it = first; it != last; ++it) {
        const DisplayEntry& e = it->second;
        if (e.slot == DisplayEntry::kFrameExtra) continue;
        WriteInt(it->first);
        WriteInt(e.number);
        WriteInt(e.x);
        WriteInt(e.y);
        WriteInt(e.slot);
        WriteInt(e.layer);
        WriteInt(e.visible);
    }
    const auto afirst = animation_layers_.lower_bound(0), alast = animation_layers_.lower_bound(layers_);
    WriteInt(int32_t(std::distance(afirst, alast)));
    for (auto it = afirst; it != alast; ++it) {
        WriteInt(it->first);
        WriteInt(it->second);
    }
    SaveSlotBlocks();
    WriteInt(int32_t(background_));
}

void CDraw::LoadState() {
    auto remaining = [this] { return int64_t(StateSize()) - ReadPosition(); };
    display_list_.clear();
    int32_t n = 0;
    ReadInt(n);
    // Counts are checked against the bytes that remain: a short block ends the list.
    for (int32_t i = 0; i < n && remaining() >= kEntryRecordBytes; ++i) {
        int32_t key = 0;
        DisplayEntry e;
        ReadInt(key);
        ReadInt(e.number);
        ReadInt(e.x);
        ReadInt(e.y);
        ReadInt(e.slot);
        ReadInt(e.layer);
        ReadInt(e.visible);
        // These two fields are not in the block: a loaded entry starts as committed, without an
        // extra.
        e.extra = -1;
        e.state = DisplayEntry::kCommitted;
        display_list_.emplace(key, std::move(e));
    }
    animation_layers_.clear();
    int32_t m = 0;
    ReadInt(m);
    for (int32_t i = 0; i < m && remaining() >= kAnimationPairBytes; ++i) {
        int32_t layer = 0, animation = 0;
        ReadInt(layer);
        ReadInt(animation);
        animation_layers_.emplace(layer, animation);
    }
    int32_t k = 0;
    ReadInt(k);
    std::vector<uint8_t> slot_block;
    for (int32_t i = 0; i < k && remaining() >= kSlotHeaderBytes; ++i) {
        int32_t slot = 0, bytes = 0;
        ReadInt(slot);
        ReadInt(bytes);
        // The stored length is held between 0 and the bytes left: a length of 500 with 120 bytes
        // remaining gives 120, and a negative length gives an empty block.
        slot_block.resize(size_t(std::clamp<int64_t>(bytes, 0, std::max<int64_t>(remaining(), 0))));
        ReadBytes(slot_block.data(), int32_t(slot_block.size()));
        LoadSlotBlock(slot, slot_block);
    }
    // Starting from the current colour keeps it if the read stores nothing.
    int32_t background = int32_t(background_);
    ReadInt(background);
    background_ = uint32_t(background);
    // The screen captures of the game saved from are gone.
    for (CPicture* p : {&transition_.new_screen, &transition_.old_screen})
        if (p->color.Size() > 0) std::fill(p->color.Data(), p->color.Data() + p->color.Size(), uint8_t(0));
}

void CDraw::SaveSlotBlocks() {
    int32_t shown = 0;
    for (int32_t i = 0; i < slot_count_; ++i)
        if (slots_[size_t(i)]->shown == 1) ++shown;
    WriteInt(shown);
    for (int32_t i = 0; i < slot_count_; ++i) {
        AnimationSlot& slot = *slots_[size_t(i)];
        if (slot.shown != 1) continue;
        // This must run before the length and bytes are written, because both are taken from
        // save_buffer.
        slot.SaveState();
        WriteInt(i);
        WriteInt(slot.save_buffer.Length());
        WriteBytes(slot.save_buffer.Data(), slot.save_buffer.Length());
    }
}

// Only shown slots are written, so having a block is what marks a slot as shown. Slots without a
// block are not touched here.
void CDraw::LoadSlotBlock(int32_t index, std::span<const uint8_t> bytes) {
    // A slot number that names no slot of this game is read past.
    AnimationSlot* slot = RealSlot(index);
    if (!slot) return;
    slot->shown = 1;
    slot->save_buffer.SetLength(0);
    slot->save_buffer.Append(bytes.data(), int32_t(bytes.size()), 64);
    slot->LoadState(bytes);
}
