// The record splitter and the script cursor on arbitrary record streams.
#include <cstdint>
#include <cstdlib>

#include "archive/script_text.h"

// Checks each split line's length and bytes, then walks the cursor from a sought position until it
// rests exactly at the line count.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ScriptText text;
    text.SplitRecords(data, size);
    for (int32_t n = 0; n < text.LineCount(); ++n) {
        const ScriptRecordBuffer line = text.Line(n);
        if (line.data_length <= 0 || line.data_length > ScriptRecordBuffer::kDataSize) std::abort();
        if (line.Bytes() != text.LineBytes(n)) std::abort();
    }
    text.ResetCursor();
    // Seek targets run from -8 to 247, so negative lines are tried too.
    if (size > 0) text.SeekLine(int32_t(data[0]) - 8);
    int32_t steps = 0;
    while (!text.CopyCurrentLine().IsFileEnd() || text.LineIndex() < text.LineCount()) {
        text.AdvanceLine();
        // Bounds a stuck cursor: with 3 lines, the fifth advance aborts.
        if (++steps > text.LineCount() + 1) std::abort();
    }
    if (text.LineIndex() != text.LineCount()) std::abort();
    return 0;
}
