// ByteBuffer: the growable heap byte buffer used for archive data, picture planes,
// sound data and save blocks. A buffer is either stepped (its capacity grows in whole
// steps and it counts the bytes in use) or exact (it holds exactly Size() bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

class ByteBuffer {
public:
    ByteBuffer() = default;
    ~ByteBuffer();
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;
    ByteBuffer(ByteBuffer&& other) noexcept;
    ByteBuffer& operator=(ByteBuffer&& other) noexcept;

    // Stepped use: grow capacity by whole steps until length + n fits.
    void Reserve(int32_t n, int32_t step);
    void Reserve1024(int32_t n) { Reserve(n, 1024); }
    void Reserve256(int32_t n) { Reserve(n, 256); }
    void Reserve128(int32_t n) { Reserve(n, 128); }
    void Reserve64(int32_t n) { Reserve(n, 64); }
    // Appends n bytes after the bytes in use, growing by `step`.
    void Append(const void* p, int32_t n, int32_t step);
    int32_t Capacity() const { return second_; }
    int32_t Length() const { return third_; }
    void SetLength(int32_t n) { third_ = n; }

    // Exact use: the second field is the byte count.
    uint8_t* ResizeExact(int32_t n);
    void Assign(const ByteBuffer& other);
    void AssignBytes(const void* p, int32_t n);
    int32_t Size() const { return second_; }
    // In an exact buffer the third field is free for the owner (a read position).
    int32_t Aux() const { return third_; }
    void SetAux(int32_t v) { third_ = v; }

    // Appends every byte from the stream's position to its end in 256-byte steps.
    // Returns false on a read error or when the result would not fit in 31 bits.
    bool ReadFile256(std::FILE* file);

    void Free();
    uint8_t* Data() { return data_; }
    const uint8_t* Data() const { return data_; }

private:
    uint8_t* data_ = nullptr;
    int32_t second_ = 0;  // capacity (stepped) or byte count (exact)
    int32_t third_ = 0;   // length (stepped) or the owner's field (exact)
};
