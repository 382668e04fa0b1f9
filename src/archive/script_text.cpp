#include "archive/script_text.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "archive/le_bytes.h"

void ScriptRecordBuffer::Clear() {
    std::memset(data, 0, sizeof data);
    read_position = 0;
    data_length = 0;
    text_key = 0;
}

void ScriptRecordBuffer::SetText(const char* text) {
    Clear();
    size_t n = text ? std::strlen(text) : 0;
    if (n > size_t(kDataSize - 1)) n = size_t(kDataSize - 1);
    if (n) std::memcpy(data, text, n);
    data_length = int32_t(n);
}

bool ScriptRecordBuffer::IsFileEnd() const {
    return std::strncmp(data, ScriptText::kFileEnd, size_t(kDataSize)) == 0;
}

namespace {

// Calls take(record body, its length) for each record of the stream that gives a line;
// false when a record runs past the end of the data (its body is cut there).
template <typename Take>
bool ForEachRecord(const uint8_t* data, size_t length, Take take) {
    bool whole = true;
    size_t i = 0;
    // Each record needs its whole 4-byte length field.
    while (length - i >= 4 && i < length) {
        int64_t declared = int32_t(LoadLe32(data + i));
        i += 4;
        if (declared <= 0) continue;  // a zero (or negative) length gives no line
        // The body is cut at the end of the data.
        size_t body = size_t(declared);
        if (body > length - i) {
            body = length - i;
            whole = false;
        }
        const uint8_t* p = data + i;
        i += body;
        if (body != 0) take(p, body);
    }
    return whole;
}

// The bytes a record's line keeps: a text record 'S' and its text after the 4-byte key
// field, a raw record its body; both cut to a line.
size_t KeptBytes(const uint8_t* p, size_t body) {
    if (p[0] == 'S') return 1 + std::min(body > 5 ? body - 5 : 0, size_t(ScriptRecordBuffer::kDataSize - 1));
    return std::min(body, size_t(ScriptRecordBuffer::kDataSize));
}

}  // namespace

bool ScriptText::SplitRecords(const uint8_t* data, size_t length) {
    lines_.clear();
    bytes_.clear();
    lines_.shrink_to_fit();
    bytes_.shrink_to_fit();
    if (!data) return true;
    // Offsets are 32-bit: data beyond 4 GiB is not read (no script comes near it).
    if (length > UINT32_MAX) length = UINT32_MAX;
    // A first walk counts, so that both lists are made at their final size.
    size_t count = 0, kept = 0;
    bool lines_whole = true;
    const bool records_whole = ForEachRecord(data, length, [&](const uint8_t* p, size_t body) {
        ++count;
        const size_t bytes = KeptBytes(p, body);
        kept += bytes;
        // A record longer than a line is cut to it.
        if (bytes < (p[0] == 'S' ? 1 + (body > 5 ? body - 5 : 0) : body)) lines_whole = false;
    });
    lines_.reserve(count);
    bytes_.reserve(kept);
    ForEachRecord(data, length, [&](const uint8_t* p, size_t body) {
        StoredLine line;
        line.offset = uint32_t(bytes_.size());
        line.length = uint16_t(KeptBytes(p, body));
        if (p[0] == 'S') {
            line.key = body >= 2 ? p[1] : 0;
            bytes_ += 'S';
            bytes_.append(reinterpret_cast<const char*>(p + 5), line.length - 1u);
        } else {
            bytes_.append(reinterpret_cast<const char*>(p), line.length);
        }
        lines_.push_back(line);
    });
    return records_whole && lines_whole;
}

ScriptRecordBuffer ScriptText::Line(int32_t n) const {
    ScriptRecordBuffer out;
    if (n < 0 || n >= LineCount()) return out;
    const StoredLine& line = lines_[size_t(n)];
    std::memcpy(out.data, bytes_.data() + line.offset, line.length);
    out.data_length = line.length;
    out.text_key = line.key;
    return out;
}

std::string_view ScriptText::LineBytes(int32_t n) const {
    if (n < 0 || n >= LineCount()) return {};
    const StoredLine& line = lines_[size_t(n)];
    return std::string_view(bytes_.data() + line.offset, line.length);
}

void ScriptText::ResetCursor() {
    line_index_ = 0;
    sentinel_.SetText(kFileEnd);
}

ScriptRecordBuffer ScriptText::CopyCurrentLine() const {
    if (line_index_ >= 0 && line_index_ < LineCount()) return Line(line_index_);
    return sentinel_;
}

ScriptRecordBuffer ScriptText::AdvanceLine() {
    if (line_index_ < LineCount()) ++line_index_;
    return CopyCurrentLine();
}

void ScriptText::SeekLine(int32_t n) {
    if (n >= line_index_ && n <= LineCount()) line_index_ = n;
}
