// SaveImage: the byte image of one save file while it is composed, written, read or
// restored. Grows in 60000-byte steps.
#pragma once

#include <cstdint>
#include <cstdio>

class SaveImage {
public:
    static constexpr int32_t kStep = 60000;

    SaveImage() = default;
    ~SaveImage() { Reset(); }
    SaveImage(const SaveImage&) = delete;
    SaveImage& operator=(const SaveImage&) = delete;

    void Reserve(int32_t n);
    void Append(const void* p, int32_t n);
    // Zeroes every allocated byte; the allocation is kept.
    void Clear();
    // Copies n bytes at offset into dst and returns 1 when the image holds them, else 0.
    int ReadAt(void* dst, int64_t offset, int64_t n) const;
    // Appends every byte of the stream from its position; false on a read error.
    bool ReadFile(std::FILE* file);
    void Reset();

    uint8_t* Data() { return data_; }
    const uint8_t* Data() const { return data_; }
    int32_t Capacity() const { return capacity_; }
    int32_t Size() const { return size_; }

private:
    uint8_t* data_ = nullptr;
    int32_t capacity_ = 0;
    int32_t size_ = 0;
};
