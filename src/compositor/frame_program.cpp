// Frame programs in play: expanding a program into a slot's play lists and the record
// interpreter that steps one row by the milliseconds of a pass.
#include <algorithm>
#include <climits>
#include <unordered_set>

#include "archive/mersenne_twister.h"
#include "compositor/animation_slot.h"

namespace {

// An expanded row holds at most this many records: repeat counts come from data, and a
// count in the millions would otherwise unroll into gigabytes.
constexpr size_t kMaxExpandedRecords = size_t(1) << 16;
// The whole expanded program holds at most this many records for each record of the
// program, and never more than kMaxProgramBytes of them: thousands of rows that each
// unroll to the row cap would otherwise still make gigabytes.
constexpr size_t kExpandedRecordsPerRecord = 256;
constexpr size_t kMaxProgramBytes = size_t(16) << 20;
constexpr size_t kMaxProgramRecords = kMaxProgramBytes / sizeof(AnimationDataFrame);

size_t ExpansionBudget(const AnimationData& program) {
    size_t records = 0;
    for (const AnimationDataRow& row : program.rows) records += row.size();
    const size_t proportional = records > kMaxProgramRecords / kExpandedRecordsPerRecord
                                    ? kMaxProgramRecords
                                    : records * kExpandedRecordsPerRecord;
    return std::min(kMaxProgramRecords, std::max(kMaxExpandedRecords, proportional));
}

int32_t AddWrap(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

int32_t SaturatingAdd(int32_t a, int32_t b) {
    return int32_t(std::clamp<int64_t>(int64_t(a) + b, INT32_MIN, INT32_MAX));
}

}  // namespace

int32_t SlotRandomTime(MersenneTwister& random, int32_t low, int32_t high) {
    if (high <= 0) return low;
    int64_t r = random.NextBelow(high);
    if (r < 0) r = -r;
    const int32_t m = int32_t(r % high);
    return m < low ? AddWrap(m, low) : m;
}

void SlotPlayLists::Clear() {
    previous_rows = std::move(rows);
    rows.clear();
    frame_pictures.clear();
    row_index.clear();
    row_time.clear();
    row_picture.clear();
    row_fresh.clear();
    row_base_position.clear();
    row_walk_limit.clear();
    previous_end_picture = end_picture;
}

AnimationDataFrame SlotPlayLists::StepRow(int32_t d, MersenneTwister& random, int32_t w, int32_t* index_out) {
    if (w < 0 || size_t(w) >= rows.size() || size_t(w) >= row_index.size() ||
        size_t(w) >= row_time.size() || size_t(w) >= row_picture.size() ||
        size_t(w) >= row_fresh.size() || size_t(w) >= row_base_position.size())
        return {};
    AnimationDataRow& row = rows[size_t(w)];
    const int32_t n = int32_t(row.size());
    if (n == 0) return {};
    int32_t b = row_index[size_t(w)], t = row_time[size_t(w)], p = row_picture[size_t(w)];
    int32_t f = row_fresh[size_t(w)];
    if (b < 0 || b >= n) b = 0;
    AnimationDataFrame o = row[size_t(b)];
    if (f == 1) {
        p = o.picture;
        row_base_position[size_t(w)] = {o.x, o.y};
    }
    f = 0;
    t = SaturatingAdd(t, d);
    bool wrapped = false;
    auto store = [&] {
        row_index[size_t(w)] = b;
        row_time[size_t(w)] = t;
        row_picture[size_t(w)] = p;
        if (index_out) *index_out = b;
    };
    auto store_fresh = [&] {
        store();
        row_fresh[size_t(w)] = f;
    };
    // Each record is visited at most twice per step (the row wraps at most once). The
    // walk is bounded by the program's own row rather than the unrolled one, so that a
    // pass costs the same whatever the repeat counts; a walk that reaches its bound goes
    // on from there in the next pass.
    int64_t limit = 2 * int64_t(n) + 2;
    if (size_t(w) < row_walk_limit.size()) limit = std::min<int64_t>(limit, row_walk_limit[size_t(w)]);
    for (int64_t visits = 0; visits < limit; ++visits) {
        switch (o.type) {
        case AnimationDataFrame::kShow:
            if (o.time > t) {
                f = 1;
                store_fresh();
                return o;
            }
            f = 1;
            ++b;
            t = -1;
            break;
        case AnimationDataFrame::kJump:
            if (o.picture == 0)
                ++b;  // a jump of 0 would never move: it counts as a skip
            else
                b = int32_t(std::clamp<int64_t>(int64_t(b) + o.picture, 0, n - 1));
            break;
        case AnimationDataFrame::kRandomWait:
            if (o.drawn == 0) {
                o.time = SlotRandomTime(random, o.x, o.y);
                o.drawn = 1;
                row[size_t(b)] = o;
            }
            if (o.time > t) {
                store();
                return {};
            }
            o.drawn = 0;
            row[size_t(b)] = o;
            ++b;
            p = -1;
            t = -1;
            break;
        case AnimationDataFrame::kWait:
            if (o.time > t) {
                store();
                return {};
            }
            ++b;
            p = -1;
            t = -1;
            break;
        case AnimationDataFrame::kRandomShow:
            if (o.drawn == 0) {
                o.time = SlotRandomTime(random, o.low, o.high);
                o.drawn = 1;
                row[size_t(b)] = o;
                f = 1;
            }
            if (o.time > t) {
                store_fresh();
                return o;
            }
            o.drawn = 0;
            row[size_t(b)] = o;
            f = 1;
            ++b;
            t = -1;
            break;
        case AnimationDataFrame::kStop:
            f = 1;
            t = -1;
            store_fresh();
            return o;
        default:
            // Repeat (already unrolled), skip, and the types without an operation.
            ++b;
            break;
        }
        if (b >= n) {
            f = 1;
            b = 0;
            if (wrapped) {
                store_fresh();
                return o;
            }
            wrapped = true;
        }
        o = row[size_t(b)];
    }
    // A row that never settles on a record within the walk's bound shows nothing.
    store();
    return {};
}

AnimationDataFrame SlotPlayLists::AdvanceRow(int32_t elapsed, MersenneTwister& random, int32_t w) {
    return StepRow(elapsed, random, w, nullptr);
}

AnimationDataFrame SlotPlayLists::AdvanceSlotRow(const AnimationSlot& slot, int32_t elapsed,
                                                 MersenneTwister& random, int32_t w) {
    int32_t index = -1;
    AnimationDataFrame o = StepRow(elapsed, random, w, &index);
    if (o.type == -1 || index < 0) return o;
    if (const AnimationData* program = slot.Program(slot.frame_index)) {
        if (size_t(w) < program->rows.size() && size_t(index) < program->rows[size_t(w)].size()) {
            const AnimationDataFrame& own = program->rows[size_t(w)][size_t(index)];
            o.x = own.x;
            o.y = own.y;
        }
    }
    return o;
}

void AnimationSlot::Expand(MersenneTwister& random, bool timeline) {
    const SlotPosition at = PosePosition(pose);
    play.rows.clear();
    play.frame_pictures.clear();
    play.row_index.clear();
    play.row_time.clear();
    play.row_picture.clear();
    play.row_fresh.clear();
    play.row_base_position.clear();
    play.row_walk_limit.clear();
    const AnimationData* program = Program(frame_index);
    if (!program) {
        play.row_count = 0;
        return;
    }
    // Each row may take an even share of what the program has left.
    size_t budget = ExpansionBudget(*program);
    size_t rows_left = program->rows.size();
    for (const AnimationDataRow& source : program->rows) {
        AnimationDataRow work = source;
        AnimationDataRow out;
        const int64_t count = int64_t(work.size());
        const size_t row_cap = std::min(kMaxExpandedRecords, budget / rows_left--);
        for (int64_t u = 0; u < count && out.size() < row_cap; ++u) {
            AnimationDataFrame k = work[size_t(u)];
            switch (k.type) {
            case AnimationDataFrame::kShow:
                if (timeline) {
                    k.x = at.x;
                    k.y = at.y;
                } else {
                    k.x = AddWrap(k.x, at.x);
                    k.y = AddWrap(k.y, at.y);
                }
                if (k.time == AnimationDataFrame::kShowAndStop) k.type = AnimationDataFrame::kStop;
                break;
            case AnimationDataFrame::kRepeat:
                // A negative count counts as 0; the jump is kept inside the row.
                if (k.time > 0) {
                    --k.time;
                    work[size_t(u)] = k;
                    u = std::max<int64_t>(u + k.picture, -1);
                }
                break;
            case AnimationDataFrame::kRandomWait:
                k.time = SlotRandomTime(random, k.x, k.y);
                break;
            case AnimationDataFrame::kRandomShow:
                if (timeline) {
                    k.x = at.x;
                    k.y = at.y;
                } else {
                    k.x = AddWrap(k.x, at.x);
                    k.y = AddWrap(k.y, at.y);
                }
                break;
            default:
                break;
            }
            out.push_back(k);
        }
        budget -= out.size();
        play.row_walk_limit.push_back(2 * int64_t(source.size()) + 2);
        play.rows.push_back(std::move(out));
        play.row_index.push_back(0);
        play.row_time.push_back(0);
        play.row_picture.push_back(-1);
        play.row_fresh.push_back(1);
        play.row_base_position.push_back(at);
    }
    play.row_count = program->row_count;
    play.rest_picture = program->rest_picture;
    if (timeline) play.previous_end_picture = play.end_picture;
    play.end_picture = program->end_picture;
    play.base_picture = program->base_picture;
    CollectFrameIds();
}

void AnimationSlot::ExpandFrames(MersenneTwister& random) { Expand(random, false); }
void AnimationSlot::ReexpandFrames(MersenneTwister& random) { Expand(random, true); }

void AnimationSlot::CollectFrameIds() {
    play.frame_pictures.clear();
    std::unordered_set<int32_t> seen;
    for (const AnimationDataRow& row : play.rows)
        for (const AnimationDataFrame& f : row)
            if (f.picture > 0 && seen.insert(f.picture).second) play.frame_pictures.push_back(f.picture);
}
