#include "compositor/animation_data.h"

#include "archive/lzw.h"
#include "compositor/slot_field_reader.h"

namespace {
constexpr uint64_t kRecordBytes = 7 * 4;
}

void ParseAnimationData(AnimationData& data, std::span<const uint8_t> bytes) {
    SlotFieldReader r(bytes);
    r.Read(data.reserved);
    r.Read(data.base_picture);
    int32_t rows = data.row_count;
    r.Read(rows);
    // A row needs at least its count field.
    rows = r.Cap(rows, 4);
    data.rows.clear();
    data.rows.reserve(size_t(rows));
    int32_t records = 0;
    for (int32_t i = 0; i < rows; ++i) {
        r.Read(records);  // a missing count keeps the last one, capped below
        const int32_t n = r.Cap(records, kRecordBytes);
        AnimationDataRow row(static_cast<size_t>(n));
        for (AnimationDataFrame& f : row) {
            r.Read(f.type);
            r.Read(f.picture);
            r.Read(f.x);
            r.Read(f.y);
            r.Read(f.time);
            r.Read(f.low);
            r.Read(f.high);
        }
        data.rows.push_back(std::move(row));
    }
    data.row_count = rows;
    r.Read(data.rest_picture);
    r.Read(data.end_picture);
}

void LoadAnimationData(LZW& lzw, AnimationData& data, int32_t n) {
    std::vector<uint8_t> bytes;
    if (!lzw.ReadCategoryEntry('p', n, bytes)) return;
    ParseAnimationData(data, bytes);
}
