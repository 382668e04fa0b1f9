/*
 * Both uses share one heap block and its two counters. Append grows through Reserve, which rounds
 * up by steps, while Assign and AssignBytes go through ResizeExact, which sets the size outright;
 * ReadFile256 is a loop of Appends. Growing can move the block, so a pointer taken from Data()
 * must be fetched again afterwards.
 */
#include "archive/byte_buffer.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace {

uint8_t* Reallocate(uint8_t* data, size_t n) {
    // A zero-size realloc may return null, so one byte is requested and null can only mean
    // failure.
    void* p = std::realloc(data, n == 0 ? 1 : n);
    if (!p) throw std::bad_alloc();
    return static_cast<uint8_t*>(p);
}

}  // namespace

ByteBuffer::~ByteBuffer() { std::free(data_); }

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      second_(std::exchange(other.second_, 0)),
      third_(std::exchange(other.third_, 0)) {}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
    if (this != &other) {
        std::free(data_);
        data_ = std::exchange(other.data_, nullptr);
        second_ = std::exchange(other.second_, 0);
        third_ = std::exchange(other.third_, 0);
    }
    return *this;
}

void ByteBuffer::Reserve(int32_t n, int32_t step) {
    if (n < 0 || step <= 0) return;
    // The sum is 64-bit so it cannot wrap. With capacity 256, length 250, n 10 and step 256, need
    // is 260 and capacity becomes 512.
    int64_t need = int64_t(third_) + n;
    int64_t capacity = second_;
    if (capacity >= need) return;
    while (capacity < need) capacity += step;
    if (capacity > INT32_MAX) throw std::bad_alloc();
    data_ = Reallocate(data_, size_t(capacity));
    std::memset(data_ + second_, 0, size_t(capacity - second_));
    second_ = int32_t(capacity);
}

void ByteBuffer::Append(const void* p, int32_t n, int32_t step) {
    if (n <= 0) return;
    Reserve(n, step);
    std::memcpy(data_ + third_, p, size_t(n));
    third_ += n;
}

uint8_t* ByteBuffer::ResizeExact(int32_t n) {
    if (n < 0) n = 0;
    data_ = Reallocate(data_, size_t(n));
    if (n > second_) std::memset(data_ + second_, 0, size_t(n - second_));
    second_ = n;
    return data_;
}

void ByteBuffer::Assign(const ByteBuffer& other) {
    if (this == &other) return;
    // Copies second_ bytes, so a stepped source gives its whole capacity, zeroed tail included;
    // third_ is not copied.
    AssignBytes(other.data_, other.second_);
}

void ByteBuffer::AssignBytes(const void* p, int32_t n) {
    if (n < 0) n = 0;
    ResizeExact(n);
    if (n > 0) std::memcpy(data_, p, size_t(n));
}

bool ByteBuffer::ReadFile256(std::FILE* file) {
    uint8_t chunk[4096];
    for (;;) {
        size_t got = std::fread(chunk, 1, sizeof chunk, file);
        if (got > 0) {
            if (int64_t(third_) + int64_t(got) > INT32_MAX) return false;
            Append(chunk, int32_t(got), 256);
        }
        // A short read means end of file or an error, and bytes already appended stay in either
        // case.
        if (got < sizeof chunk) return !std::ferror(file);
    }
}

void ByteBuffer::Free() {
    std::free(data_);
    data_ = nullptr;
    second_ = 0;
    third_ = 0;
}
