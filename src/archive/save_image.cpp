/*
 * Keeps a growing byte buffer that is filled at its end: ReadFile passes chunks to Append, which
 * makes room through Reserve before it copies. Growth zeroes the added bytes.
 */
#include "archive/save_image.h"

#include <cstdlib>
#include <cstring>
#include <new>

void SaveImage::Reserve(int32_t n) {
    if (n <= 0) return;
    int64_t need = int64_t(size_) + n;
    int64_t capacity = capacity_;
    if (capacity >= need) return;
    while (capacity < need) capacity += kStep;
    // The steps are summed in 64 bits, so a capacity past INT32_MAX is caught here before it is
    // narrowed. A first append of 60001 bytes gives 120000.
    if (capacity > INT32_MAX) throw std::bad_alloc();
    void* p = std::realloc(data_, size_t(capacity));
    if (!p) throw std::bad_alloc();
    // A failed realloc has thrown by now, with the old block still owned.
    data_ = static_cast<uint8_t*>(p);
    std::memset(data_ + capacity_, 0, size_t(capacity - capacity_));
    capacity_ = int32_t(capacity);
}

void SaveImage::Append(const void* p, int32_t n) {
    if (n <= 0) return;
    Reserve(n);
    std::memcpy(data_ + size_, p, size_t(n));
    size_ += n;
}

void SaveImage::Clear() {
    if (data_) std::memset(data_, 0, size_t(capacity_));
    size_ = 0;
}

int SaveImage::ReadAt(void* dst, int64_t offset, int64_t n) const {
    if (size_ == 0 || offset < 0 || n < 0 || int64_t(size_) < offset + n) return 0;
    if (n > 0) std::memcpy(dst, data_ + offset, size_t(n));
    return 1;
}

bool SaveImage::ReadFile(std::FILE* file) {
    uint8_t chunk[8192];
    for (;;) {
        size_t got = std::fread(chunk, 1, sizeof chunk, file);
        if (got > 0) {
            if (int64_t(size_) + int64_t(got) > INT32_MAX) return false;
            // Chunks appended before a failure stay in the image.
            Append(chunk, int32_t(got));
        }
        if (got < sizeof chunk) return !std::ferror(file);
    }
}

void SaveImage::Reset() {
    std::free(data_);
    data_ = nullptr;
    capacity_ = 0;
    size_ = 0;
}
