/*
 * Writes append to the end of one buffer, and each read builds a fresh reader at read_position_,
 * then advances by the field's full width whether or not the bytes were there. The block holds no
 * field names, so a changed order or width in one direction misplaces everything after it.
 */
#include "archive/cdata.h"

#include "archive/le_bytes.h"

#include <cstdint>
#include <cstring>

void CData::SetStateBlock(const void* p, int32_t n) {
    if (n < 0) n = 0;
    // Clearing first makes the block start at offset 0, so p must not point into this object's own
    // buffer.
    ResetState();
    state_.Append(p, n, 1024);
    read_position_ = 0;
}

void CData::ResetState() {
    if (state_.Data()) std::memset(state_.Data(), 0, size_t(state_.Capacity()));
    state_.SetLength(0);
    bytes_written_ = 0;
    read_position_ = 0;
}

void CData::WriteInt(int32_t v) {
    uint8_t bytes[4];
    StoreLe32(bytes, uint32_t(v));
    WriteBytes(bytes, 4);
}

void CData::WriteBytes(const void* p, int32_t n) {
    if (n <= 0) return;
    state_.Append(p, n, 1024);
    bytes_written_ += n;
}

void CData::WriteString(const std::string& s) {
    WriteInt(int32_t(s.size()));
    WriteBytes(s.data(), int32_t(s.size()));
}

void CData::Advance(int64_t n) {
    // Past the end the position only has to stay past it: it stops at the largest value.
    const int64_t next = int64_t(read_position_) + n;
    read_position_ = next > INT32_MAX ? INT32_MAX : int32_t(next);
}

LeReader CData::StateReader() const {
    LeReader r(state_.Data(), size_t(state_.Length()));
    r.Seek(size_t(read_position_));
    return r;
}

void CData::ReadInt(int32_t& field) {
    StateReader().Int(field);
    Advance(4);
}

void CData::ReadBytes(void* dst, int32_t n) {
    if (n <= 0) return;
    StateReader().Bytes(dst, size_t(n));
    Advance(n);
}

void CData::ReadString(std::string& s) {
    LeReader r = StateReader();
    int32_t length = -1;
    const bool had_length = r.Int(length);
    Advance(4);
    if (!had_length || length < 0) return;
    std::span<const uint8_t> bytes;
    // If the length says 5 but 3 bytes remain, s is kept and the position still moves 4 + 5, past
    // the end.
    if (r.View(size_t(length), bytes)) s.assign(bytes.begin(), bytes.end());
    Advance(length);
}
