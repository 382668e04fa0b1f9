#include "archive/cdata.h"

#include <cstdint>
#include <cstring>

void CData::SetStateBlock(const void* p, int32_t n) {
    if (n < 0) n = 0;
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
    uint8_t bytes[4] = {uint8_t(v), uint8_t(uint32_t(v) >> 8), uint8_t(uint32_t(v) >> 16),
                        uint8_t(uint32_t(v) >> 24)};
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

bool CData::Holds(int64_t n) const {
    return state_.Length() != 0 && n >= 0 && int64_t(state_.Length()) >= read_position_ + n;
}

void CData::ReadInt(int32_t& field) {
    if (Holds(4)) {
        const uint8_t* b = state_.Data() + read_position_;
        field = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                        uint32_t(b[3]) << 24);
    }
    Advance(4);
}

void CData::ReadBytes(void* dst, int32_t n) {
    if (n <= 0) return;
    if (Holds(n)) std::memcpy(dst, state_.Data() + read_position_, size_t(n));
    Advance(n);
}

void CData::ReadString(std::string& s) {
    int32_t length = -1;
    bool had_length = Holds(4);
    ReadInt(length);
    if (!had_length || length < 0) return;
    if (Holds(length)) s.assign(reinterpret_cast<const char*>(state_.Data() + read_position_),
                                size_t(length));
    Advance(length);
}
