/*
 * Decodes frame programs from script archive entries into rows of instructions. LoadAnimationData
 * fetches the bytes and ParseAnimationData replaces the rows.
 */
#include "compositor/animation_data.h"

#include "archive/le_bytes.h"
#include "archive/lzw.h"

namespace {
constexpr uint64_t kRecordBytes = 7 * 4;
}

void ParseAnimationData(AnimationData& data, std::span<const uint8_t> bytes) {
    LeReader r(bytes);
    r.Int(data.reserved);
    r.Int(data.base_picture);
    int32_t rows = data.row_count;
    // A missing row count starts from the old value, but the cap then brings it to 0.
    r.Int(rows);
    // A row needs at least its count field.
    rows = r.Cap(rows, 4);
    data.rows.clear();
    data.rows.reserve(size_t(rows));
    int32_t records = 0;
    for (int32_t i = 0; i < rows; ++i) {
        r.Int(records);  // a missing count keeps the last one, capped below
        const int32_t n = r.Cap(records, kRecordBytes);
        // The row is made at its capped size and filled in place: with 60 bytes left, a declared
        // 100 records becomes 2.
        AnimationDataRow row(static_cast<size_t>(n));
        for (AnimationDataFrame& f : row) {
            r.Int(f.type);
            r.Int(f.picture);
            r.Int(f.x);
            r.Int(f.y);
            r.Int(f.time);
            r.Int(f.low);
            r.Int(f.high);
        }
        data.rows.push_back(std::move(row));
    }
    // This is the capped count, so it matches the rows actually stored.
    data.row_count = rows;
    r.Int(data.rest_picture);
    r.Int(data.end_picture);
}

void LoadAnimationData(LZW& lzw, AnimationData& data, int32_t n) {
    std::vector<uint8_t> bytes;
    if (!lzw.ReadCategoryEntry('p', n, bytes)) return;
    ParseAnimationData(data, bytes);
}
