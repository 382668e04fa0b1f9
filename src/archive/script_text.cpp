#include "archive/script_text.h"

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

void ScriptText::SplitRecords(const uint8_t* data, size_t length) {
    lines_.clear();
    if (!data) return;
    size_t i = 0;
    // Each record needs its whole 4-byte length field.
    while (length - i >= 4 && i < length) {
        int64_t declared = int32_t(LoadLe32(data + i));
        i += 4;
        if (declared <= 0) continue;  // a zero (or negative) length gives no line
        // The body is cut at the end of the data.
        size_t body = size_t(declared);
        if (body > length - i) body = length - i;
        const uint8_t* p = data + i;
        i += body;
        if (body == 0) continue;

        ScriptRecordBuffer& line = lines_.emplace_back();
        if (p[0] == 'S') {
            // 'S', a 4-byte key field whose first byte is the key, then the text.
            line.text_key = body >= 2 ? p[1] : 0;
            line.data[0] = 'S';
            size_t text = body > 5 ? body - 5 : 0;
            if (text > size_t(ScriptRecordBuffer::kDataSize - 1))
                text = size_t(ScriptRecordBuffer::kDataSize - 1);
            if (text) std::memcpy(line.data + 1, p + 5, text);
            line.data_length = int32_t(text + 1);
        } else {
            size_t n = body > size_t(ScriptRecordBuffer::kDataSize)
                           ? size_t(ScriptRecordBuffer::kDataSize)
                           : body;
            std::memcpy(line.data, p, n);
            line.data_length = int32_t(n);
        }
    }
}

void ScriptText::ResetCursor() {
    line_index_ = 0;
    sentinel_.SetText(kFileEnd);
}

ScriptRecordBuffer ScriptText::CopyCurrentLine() const {
    if (line_index_ >= 0 && line_index_ < LineCount()) return lines_[size_t(line_index_)];
    return sentinel_;
}

ScriptRecordBuffer ScriptText::AdvanceLine() {
    if (line_index_ < LineCount()) ++line_index_;
    return CopyCurrentLine();
}

void ScriptText::SeekLine(int32_t n) {
    if (n >= line_index_ && n <= LineCount()) line_index_ = n;
}
