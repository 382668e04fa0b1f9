/*
 * Decodes a timeline entry once into rows and closing records, then plays it by turning
 * accumulated milliseconds into a row index. Parse has to run before Step can return a row. Step
 * keeps its progress in the running time and the last row index, so a long step jumps over rows
 * rather than queuing them: 35 ms from the start gives row 3. Parse clears data and progress
 * together, so parsing again also rewinds.
 */
#include "compositor/animation_timeline.h"

#include <algorithm>
#include <climits>

#include "archive/le_bytes.h"
#include "archive/lzw.h"

namespace {

constexpr size_t kEntryBytes = 28;
constexpr size_t kClosingBytes = 20;

// Little-endian int32 reads at a position that always advances; a value not wholly
// inside the entry repeats the last one read.
class RepeatingReader {
public:
    explicit RepeatingReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    int32_t Next() {
        // The position can run past the end, so it is compared first; the unsigned subtraction
        // would otherwise wrap to a huge size.
        if (pos_ <= bytes_.size() && bytes_.size() - pos_ >= 4) {
            last_ = int32_t(LoadLe32(bytes_.data() + pos_));
        }
        pos_ += 4;
        return last_;
    }
    // True while the next value would start inside the entry.
    bool Starts() const { return pos_ < bytes_.size(); }
    // How many records of `size` bytes can start from here (at least partly present).
    size_t RecordsThatStart(size_t size) const {
        // Rounds up so that a cut-off last record counts: 30 bytes left with 28-byte records give
        // 57 / 28 = 2.
        return pos_ >= bytes_.size() ? 0 : (bytes_.size() - pos_ + size - 1) / size;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
    int32_t last_ = 0;
};

}  // namespace

void AnimationTimeline::Parse(std::span<const uint8_t> entry) {
    Clear();
    RepeatingReader r(entry);
    total_time_ = r.Next();
    row_count_ = total_time_ / 10;
    const int32_t rows = r.Next();
    // Each pass consumes at least 8 bytes, so the entry's length bounds the loop whatever the
    // count says.
    for (int32_t i = 0; i < rows && r.Starts(); ++i) {
        AnimationTimelineRow row;
        row.value = r.Next();
        const int32_t entries = r.Next();
        const size_t present = std::min<size_t>(size_t(std::max(entries, 0)), r.RecordsThatStart(kEntryBytes));
        for (size_t e = 0; e < present; ++e) {
            row.slot_indexes.push_back(r.Next());
            row.frames.push_back(r.Next());
            row.alphas.push_back(std::min(r.Next(), 255));
            const int32_t x = r.Next();
            const int32_t y = r.Next();
            row.positions.push_back({x, y});
            row.blend_modes.push_back(r.Next());
            row.animate.push_back(r.Next());
        }
        rows_.push_back(std::move(row));
    }
    const int32_t records = r.Next();
    const size_t present = std::min<size_t>(size_t(std::max(records, 0)), r.RecordsThatStart(kClosingBytes));
    for (size_t k = 0; k < present; ++k) {
        TimelineClosingRecord c;
        c.slot = r.Next();
        c.frame = r.Next();
        c.pose = r.Next();
        c.action = r.Next();
        c.variant = r.Next();
        closing_.push_back(c);
    }
}

const AnimationTimelineRow* AnimationTimeline::Step(int32_t ms) {
    running_time_ = int32_t(std::clamp<int64_t>(int64_t(running_time_) + ms, INT32_MIN, INT32_MAX));
    row_index_ = running_time_ / 10;
    // Without the row count test, an empty timeline would match index 0 here forever and never
    // finish. The last index starts at 0, so steps within the first 10 ms return null.
    if (row_index_ == last_row_index_ && row_count_ > 0) return nullptr;
    if (row_index_ >= row_count_) {
        finished_ = 1;
        return nullptr;
    }
    last_row_index_ = row_index_;
    // A row count beyond the rows present shows nothing new for the missing rows.
    if (row_index_ < 0 || size_t(row_index_) >= rows_.size()) return nullptr;
    // Points into rows_, so it is valid only until the next Parse or Clear.
    return &rows_[size_t(row_index_)];
}

void AnimationTimeline::Clear() {
    total_time_ = running_time_ = row_index_ = last_row_index_ = row_count_ = 0;
    rows_.clear();
    closing_.clear();
    finished_ = 0;
}

bool LoadAnimationTimeline(LZW& lzw, int32_t n, AnimationTimeline& timeline) {
    std::vector<uint8_t> bytes;
    if (n < 0 || n >= lzw.EntryCount('m') || !lzw.ReadCategoryEntry('m', n, bytes)) return false;
    timeline.Parse(bytes);
    return true;
}
