// ScriptOperands: reads the tagged items of an instruction line and collects them per
// instruction in reading order. Items never reach past the line: an item that does not
// fit counts as a wrong tag.
//
// Item encoding (little-endian, unaligned):
//   'M' '#' 'N' <int32 opcode>     instruction header
//   'M' '$' ...                    slot instruction header (code 9999)
//   'N' <int32>                    number
//   'A' <int32>                    variable index
//   'S' <int32 length> <K bytes>   string; only the low byte K of the length counts and
//                                  text byte i is stored as byte i XOR K
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/script_text.h"

class ScriptOperands {
public:
    // Opcode of a slot instruction line ('M' '$').
    static constexpr int32_t kSlotCommand = 9999;
    // Code of a line that is no instruction (a text record or anything else).
    static constexpr int32_t kTextLine = -1;

    // Each reader returns true when the item at the read position has the expected tag
    // and was consumed; otherwise the position stays. A read that reaches the end of the
    // line sets the line-ended flag.
    bool ReadNumber(ScriptRecordBuffer& line, int32_t& value);
    bool ReadWord(ScriptRecordBuffer& line, int32_t& index);
    // The string as stored: its 4 length bytes followed by the K masked text bytes.
    bool ReadString(ScriptRecordBuffer& line, std::string& out);
    // The instruction code of the line (-1 when the line holds no instruction header).
    int32_t ReadCommandCode(ScriptRecordBuffer& line);

    // Read and append to their lists.
    bool PushNumber(ScriptRecordBuffer& line);
    bool PushWord(ScriptRecordBuffer& line);
    bool PushString(ScriptRecordBuffer& line);
    // Reads a number and keeps it only when it is one of < > = ! [ ]; a number that is
    // not an operator is consumed all the same.
    bool PushCompareOperator(ScriptRecordBuffer& line);

    // Empties the number, variable and string lists (not the operators).
    void ClearLists();

    int32_t line_ended = 1;
    std::vector<int32_t> numbers;
    std::vector<int32_t> words;
    std::vector<char> compare_operators;
    std::vector<std::string> strings;

private:
    void NoteEnd(const ScriptRecordBuffer& line);
};

// The text of a string operand as fetched (4 length bytes, then masked bytes): K = the
// low byte of the length, and the K bytes after the length XOR K. Empty when K is 0 or
// the string is shorter than its length says.
std::string UnmaskStringOperand(const std::string& stored);
