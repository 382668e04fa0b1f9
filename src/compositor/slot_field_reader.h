// The field reader of the slot-definition, frame-program and slot save formats: packed
// little-endian int32 fields, each read only when it lies wholly inside the bytes. A
// field past the end leaves its target unchanged while the position still advances, so
// short data never shifts later fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

class SlotFieldReader {
public:
    explicit SlotFieldReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    void Read(int32_t& field) {
        if (pos_ <= bytes_.size() && bytes_.size() - pos_ >= 4) {
            const uint8_t* p = bytes_.data() + pos_;
            field = int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                            uint32_t(p[3]) << 24);
        }
        pos_ += 4;
    }
    // Bytes from the position to the end (0 once past it).
    uint64_t Remaining() const { return pos_ < bytes_.size() ? bytes_.size() - pos_ : 0; }
    // A count of items of `item_bytes` each, capped at the items that at least begin
    // inside the bytes; negative counts are 0.
    int32_t Cap(int32_t count, uint64_t item_bytes) const {
        if (count <= 0) return 0;
        const uint64_t most = (Remaining() + item_bytes - 1) / item_bytes;
        return uint64_t(count) > most ? int32_t(most) : count;
    }

private:
    std::span<const uint8_t> bytes_;
    uint64_t pos_ = 0;
};
