// The one little-endian reader and writer of every archived, saved and resource format.
//
// LeReader reads a block of bytes that it knows the end of. A read takes its bytes only
// when they all lie inside the block; otherwise its target keeps its value and the reader
// turns failed, and once failed every later read fails as well. So a short block never
// shifts later fields onto the wrong bytes, and a caller may read a whole record and look
// at Good() once. Whether the fields read before the end are kept is the caller's choice.
//
// LeWriter appends the same fields to a byte vector.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

// The four bytes at p as a little-endian word; p must hold four bytes.
inline uint32_t LoadLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t LoadLe16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline void StoreLe32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

class LeReader {
public:
    LeReader() = default;
    LeReader(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}
    explicit LeReader(std::span<const uint8_t> bytes) : LeReader(bytes.data(), bytes.size()) {}

    bool Good() const { return good_; }
    // Turns the reader failed, as a read past the end does.
    void Fail() { good_ = false; }
    size_t Size() const { return size_; }
    size_t Position() const { return pos_; }
    // Bytes from the position to the end of the block; 0 once failed.
    size_t Remaining() const { return good_ ? size_ - pos_ : 0; }

    bool Int(int32_t& v) {
        uint32_t u = 0;
        if (!U32(u)) return false;
        v = int32_t(u);
        return true;
    }
    bool U32(uint32_t& v) {
        const uint8_t* p = nullptr;
        if (!Take(4, p)) return false;
        v = LoadLe32(p);
        return true;
    }
    bool U16(uint16_t& v) {
        const uint8_t* p = nullptr;
        if (!Take(2, p)) return false;
        v = LoadLe16(p);
        return true;
    }
    bool Byte(uint8_t& v) {
        const uint8_t* p = nullptr;
        if (!Take(1, p)) return false;
        v = *p;
        return true;
    }
    // n bytes copied to dst.
    bool Bytes(void* dst, size_t n) {
        const uint8_t* p = nullptr;
        if (!Take(n, p)) return false;
        if (n) std::memcpy(dst, p, n);
        return true;
    }
    // n bytes of the block, seen where they stand.
    bool View(size_t n, std::span<const uint8_t>& out) {
        const uint8_t* p = nullptr;
        if (!Take(n, p)) return false;
        out = std::span<const uint8_t>(p, n);
        return true;
    }
    bool Skip(size_t n) {
        const uint8_t* p = nullptr;
        return Take(n, p);
    }
    // Moves to an offset from the start of the block; past the end it fails.
    bool Seek(size_t offset) {
        if (!good_ || offset > size_) return good_ = false;
        pos_ = offset;
        return true;
    }
    // A count of items of `item_bytes` each, capped at the items that at least begin
    // inside the bytes that remain; a negative count is 0.
    int32_t Cap(int32_t count, size_t item_bytes) const {
        if (count <= 0) return 0;
        const uint64_t most = (uint64_t(Remaining()) + item_bytes - 1) / item_bytes;
        return uint64_t(count) > most ? int32_t(most) : count;
    }

private:
    // The next n bytes at p; false (and the reader failed) when they are not all there.
    bool Take(size_t n, const uint8_t*& p) {
        if (!good_ || size_ - pos_ < n) return good_ = false;
        p = data_ + pos_;
        pos_ += n;
        return true;
    }

    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t pos_ = 0;
    bool good_ = true;
};

class LeWriter {
public:
    explicit LeWriter(std::vector<uint8_t>& out) : out_(out) {}

    void Int(int32_t v) { U32(uint32_t(v)); }
    void U32(uint32_t v) {
        uint8_t b[4];
        StoreLe32(b, v);
        out_.insert(out_.end(), b, b + 4);
    }
    void Byte(uint8_t v) { out_.push_back(v); }
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        out_.insert(out_.end(), b, b + n);
    }
    void Zeros(size_t n) { out_.insert(out_.end(), n, uint8_t(0)); }

private:
    std::vector<uint8_t>& out_;
};
