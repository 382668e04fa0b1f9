/*
 * Lets the Ogg decoder read a ByteBuffer as if it were a file, through four callbacks over a
 * Source. The buffer's Aux field is the shared read position, counted from the buffer's start;
 * read and seek move it, and tell subtracts base. The Source must outlive the decoder, which keeps
 * only its pointer.
 */
#include "sound/ogg_memory_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// With 100 bytes and the position at 90, a request for 4096 copies 10 and leaves the position at
// 100; the next read gives 0, the end of the file.
size_t MemoryFileRead(ByteBuffer& b, void* dst, size_t n) {
    const int64_t pos = std::clamp<int64_t>(b.Aux(), 0, b.Size());
    const size_t count = size_t(std::min<int64_t>(int64_t(n), b.Size() - pos));
    if (count) std::memcpy(dst, b.Data() + pos, count);
    b.SetAux(int32_t(pos + int64_t(count)));
    return count;
}

using OggMemoryFile::Source;

ByteBuffer* BufferOf(void* source) {
    auto* s = static_cast<Source*>(source);
    return s && s->buffer && s->buffer->Data() ? s->buffer : nullptr;
}

size_t OggMemoryRead(void* ptr, size_t size, size_t nmemb, void* source) {
    ByteBuffer* b = BufferOf(source);
    if (!b || size == 0) return 0;
    return MemoryFileRead(*b, ptr, size * nmemb) / size;
}

int OggMemorySeek(void* source, ogg_int64_t offset, int whence) {
    ByteBuffer* b = BufferOf(source);
    if (!b) return -1;
    const int64_t base = static_cast<Source*>(source)->base;
    int64_t pos = b->Aux();
    if (whence == SEEK_SET)
        pos = base + offset;
    else if (whence == SEEK_CUR)
        pos += offset;
    else
        pos = b->Size();  // from the end: the end, whatever the offset
    // Positions stay inside the data so that the position field cannot overflow.
    b->SetAux(int32_t(std::clamp<int64_t>(pos, std::min<int64_t>(base, b->Size()), b->Size())));
    return 0;
}

// With base 12, a seek to 100 stores 112 and tell gives back 100.
long OggMemoryTell(void* source) {
    ByteBuffer* b = BufferOf(source);
    if (!b) return -1;
    return long(b->Aux() - static_cast<Source*>(source)->base);
}

int OggMemoryClose(void* source) {
    ByteBuffer* b = BufferOf(source);
    if (!b) return -1;
    b->Free();
    return 0;
}

}  // namespace

ov_callbacks OggMemoryFile::Callbacks() { return {OggMemoryRead, OggMemorySeek, OggMemoryClose, OggMemoryTell}; }
