// Script lines. A compiled script (and the unpacked body of the system file) is a stream
// of length-prefixed records; each record becomes one ScriptRecordBuffer line. ScriptText
// is the loaded script: its lines, a cursor that only moves forward, and the "<File End>"
// line that stands for every position past the last line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One script line, copied by value.
struct ScriptRecordBuffer {
    static constexpr int32_t kDataSize = 1024;

    // A text record is 'S' followed by its masked text; a raw record (an instruction or a
    // system-file record) holds its body as stored.
    char data[kDataSize] = {};
    int32_t read_position = 0;  // operands are read from here
    int32_t data_length = 0;    // bytes of `data` in use
    int32_t text_key = 0;       // key byte of a text record, 0 for a raw record

    // Zeroes the data, the read position, the length and the key.
    void Clear();
    // Clears, then copies a zero-terminated text (at most kDataSize - 1 bytes, so the data
    // stays zero-terminated); length = bytes copied, read position 0.
    void SetText(const char* text);

    std::string_view Bytes() const { return std::string_view(data, size_t(ClampedLength())); }
    bool IsTextRecord() const { return data_length > 0 && data[0] == 'S'; }
    // True when the data, read as a zero-terminated string, is "<File End>".
    bool IsFileEnd() const;

private:
    int32_t ClampedLength() const {
        return data_length < 0 ? 0 : (data_length > kDataSize ? kDataSize : data_length);
    }
};

class ScriptText {
public:
    static constexpr const char* kFileEnd = "<File End>";

    ScriptText() = default;

    // Replaces the lines with the records of `data`. A record of length 0 gives no line;
    // a record longer than a line or running past the data is cut there, and a length
    // field that is not wholly present ends the stream. Cursor, index and sentinel are
    // left as they are (LZW::LoadScript resets them). Returns false when a record had to
    // be cut: such data is not a script (LZW::LoadScript refuses it).
    bool SplitRecords(const uint8_t* data, size_t length);

    // Cursor to line 0, line index 0, the sentinel set to "<File End>".
    void ResetCursor();

    // A copy of the line at the cursor, or the sentinel when the cursor is past the last
    // line.
    ScriptRecordBuffer CopyCurrentLine() const;
    // Moves the cursor one line forward (never beyond one past the last line), adds 1 to
    // the line index, and returns a copy of the line now at the cursor.
    ScriptRecordBuffer AdvanceLine();
    // Moves forward to line n when index <= n <= line count; otherwise nothing moves.
    void SeekLine(int32_t n);

    int32_t LineIndex() const { return line_index_; }
    int32_t LineCount() const { return int32_t(lines_.size()); }
    // A copy of line n (0 <= n < LineCount()), or a cleared line outside.
    ScriptRecordBuffer Line(int32_t n) const;
    // The bytes of line n as Line(n).Bytes() gives them, without the copy.
    std::string_view LineBytes(int32_t n) const;
    const ScriptRecordBuffer& Sentinel() const { return sentinel_; }

private:
    // The lines are kept by their length: their bytes one after another in `bytes_`, and
    // per line where they start, how many there are and the text key. A line costs its
    // own bytes and 8 more, and the line count is bounded by the data (5 bytes at least
    // a record).
    struct StoredLine {
        uint32_t offset = 0;
        uint16_t length = 0;  // 1..kDataSize
        uint8_t key = 0;
    };
    std::string bytes_;
    std::vector<StoredLine> lines_;
    // The cursor is kept as a position in `lines_`; it always equals the line index.
    int32_t line_index_ = 0;
    ScriptRecordBuffer sentinel_;  // zeroed until the first ResetCursor
};
