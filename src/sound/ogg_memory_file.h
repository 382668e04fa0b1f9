// The in-memory file through which the Ogg Vorbis decoder reads an entry: the bytes and
// byte count of a ByteBuffer, its third field the read position from the buffer's start.
// The Ogg file may begin `base` bytes into the buffer (after a music entry's header);
// seek and tell then count from the start of the Ogg file, as the decoder expects. A seek
// from the end goes to the end whatever the offset.
#pragma once

#include <vorbis/vorbisfile.h>

#include <cstdint>

#include "archive/byte_buffer.h"

namespace OggMemoryFile {

struct Source {
    ByteBuffer* buffer = nullptr;
    int32_t base = 0;
};

// ov_open_callbacks over a Source passed as the data source; closing frees the buffer's
// data.
ov_callbacks Callbacks();

}  // namespace OggMemoryFile
