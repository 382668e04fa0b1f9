/*
 * Decodes the tagged items of a script line, moving the line's read position forward as each is
 * accepted. ReadCommandCode takes the header first, then the Push functions collect operands
 * through the matching readers. Every reader checks the whole item before touching it, so a
 * refused item leaves position and output alone. Strings stay masked in the lists until
 * UnmaskStringOperand decodes them.
 */
#include "executive/script_operands.h"

#include <cstring>

#include "archive/le_bytes.h"

namespace {

// Clamps the length to 0..kDataSize, so a bad data_length cannot carry a read outside the buffer.
int32_t LineLength(const ScriptRecordBuffer& line) {
    if (line.data_length < 0) return 0;
    return line.data_length > ScriptRecordBuffer::kDataSize ? ScriptRecordBuffer::kDataSize
                                                            : line.data_length;
}

int32_t Int32At(const char* p) { return int32_t(LoadLe32(reinterpret_cast<const uint8_t*>(p))); }

// True when `n` bytes starting at the read position lie inside the line and the first
// one is `tag`.
bool ItemFits(const ScriptRecordBuffer& line, char tag, int64_t n) {
    // The sum is 64-bit so it cannot overflow, and the tag is compared last because data[pos] is
    // valid only after the bounds tests.
    int64_t pos = line.read_position;
    return pos >= 0 && pos + n <= LineLength(line) && line.data[pos] == tag;
}

}  // namespace

void ScriptOperands::NoteEnd(const ScriptRecordBuffer& line) {
    // Only raises the flag; no reader lowers it again.
    if (line.read_position >= LineLength(line)) line_ended = 1;
}

bool ScriptOperands::ReadNumber(ScriptRecordBuffer& line, int32_t& value) {
    if (!ItemFits(line, 'N', 5)) return false;
    value = Int32At(line.data + line.read_position + 1);
    line.read_position += 5;
    NoteEnd(line);
    return true;
}

bool ScriptOperands::ReadWord(ScriptRecordBuffer& line, int32_t& index) {
    if (!ItemFits(line, 'A', 5)) return false;
    index = Int32At(line.data + line.read_position + 1);
    line.read_position += 5;
    NoteEnd(line);
    return true;
}

bool ScriptOperands::ReadString(ScriptRecordBuffer& line, std::string& out) {
    if (!ItemFits(line, 'S', 5)) return false;
    const char* length_field = line.data + line.read_position + 1;
    int64_t k = uint8_t(length_field[0]);
    // The length bytes had to fit before K could be read; now the text must fit too. With K = 3
    // the item takes 8 bytes and 7 of them are appended.
    if (!ItemFits(line, 'S', 5 + k)) return false;
    out.append(length_field, size_t(4 + k));
    line.read_position += int32_t(5 + k);
    NoteEnd(line);
    return true;
}

int32_t ScriptOperands::ReadCommandCode(ScriptRecordBuffer& line) {
    int32_t pos = line.read_position;
    if (pos < 0 || pos >= LineLength(line) || line.data[pos] != 'M') return kTextLine;
    // Past 'M' and the byte after it; a byte beyond the line reads as 0.
    char kind = pos + 1 < LineLength(line) ? line.data[pos + 1] : '\0';
    // A lone 'M' in a line of length 1 leaves the position at 1, not 2.
    line.read_position = pos + 2 > LineLength(line) ? LineLength(line) : pos + 2;
    if (kind == '#') {
        int32_t code = 0;
        // The two header bytes stay consumed here, and 0 keeps this case distinct from kTextLine.
        if (!ReadNumber(line, code)) return 0;
        return code;
    }
    if (kind == '$') {
        line_ended = 1;
        return kSlotCommand;
    }
    return kTextLine;
}

bool ScriptOperands::PushNumber(ScriptRecordBuffer& line) {
    int32_t v = 0;
    if (!ReadNumber(line, v)) return false;
    numbers.push_back(v);
    return true;
}

bool ScriptOperands::PushWord(ScriptRecordBuffer& line) {
    int32_t v = 0;
    if (!ReadWord(line, v)) return false;
    words.push_back(v);
    return true;
}

bool ScriptOperands::PushString(ScriptRecordBuffer& line) {
    std::string s;
    if (!ReadString(line, s)) return false;
    strings.push_back(std::move(s));
    return true;
}

bool ScriptOperands::PushCompareOperator(ScriptRecordBuffer& line) {
    int32_t v = 0;
    if (!ReadNumber(line, v)) return false;
    switch (v) {
        case '<': case '>': case '=': case '!': case '[': case ']':
            compare_operators.push_back(char(v));
            return true;
        default:
            return false;
    }
}

void ScriptOperands::ClearLists() {
    numbers.clear();
    words.clear();
    strings.clear();
}

std::string UnmaskStringOperand(const std::string& stored) {
    std::string text;
    if (stored.size() < 4) return text;
    uint8_t k = uint8_t(stored[0]);
    if (k == 0 || stored.size() < 4 + size_t(k)) return text;
    text.resize(k);
    // K is both length and mask: with K = 3, a stored 66 becomes 65, 'A'.
    for (size_t i = 0; i < k; ++i) text[i] = char(uint8_t(stored[4 + i]) ^ k);
    return text;
}
