// ScriptAssembler: writes compiled scripts from a small text form, one source line per
// script line. It is the way tests write scripts.
//
//   # comment                    (no line)
//   loop:                        a label: the 0-based index of the next script line
//   Let $g1 5                    an instruction: opcode name, then operands
//   op:38 1 2                    an instruction by opcode number
//   slot 3 1                     a slot instruction ('M' '$' header)
//   > こんにちは                 a text record (UTF-8 source, stored CP932 and masked)
//   text key=0x21 "a\nb"         a text record with its key; \n is a line-break pair
//   if $g1 = 3                   opcode 8 with a fresh label, closed by
//   ifx "V1 == 3"                ... or opcode 139 with a fresh label
//   else                         opcode 9 with the innermost open label
//   end                          opcode 10 with the innermost open label
//   raw 4D 23 i32:7 'ab' N:5 S:"x"   any bytes (escape hatch for malformed lines)
//
// Operands: 12, -5, 0x1F (numbers); < > = ! [ ] and == != <= >= (comparison operators,
// written as numbers holding the operator character); @name (a label's line index);
// "text" (a string, CP932, masked with its length); $12 (variable index 12), $g12 (game
// variable 12), $G3 (global variable 3), $L1 (call-local variable 1), $F5 (global flag 5).
// In strings: \" \\ \n and \xHH (a raw byte).
//
// Raw items: two hex digits (one byte), i32:N (int32 little-endian), 'ascii' (bytes as
// written), "text" (CP932 bytes, unmasked), N:v and A:v (number and variable items),
// S:"text" (a masked string item), S:len:"text" (a string item whose length field says
// len while the text is stored as written), fill:count:HH (count copies of a byte).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/record_stream.h"

class ScriptAssemblyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ScriptAssembler {
public:
    // `game_variables` and `global_variables` are the system data's "NV:" and "GV:", which
    // place the global and call-local variables in the index space.
    explicit ScriptAssembler(int32_t game_variables = 100, int32_t global_variables = 50)
        : a_(game_variables), b_(global_variables) {}

    // Throws ScriptAssemblyError naming the source line on a mistake.
    std::vector<ScriptLine> Assemble(std::string_view source) const;
    // The script as a category-a entry: the record stream.
    std::string AssembleStream(std::string_view source) const;

    // Variable indexes of the four stores.
    int32_t Game(int32_t key) const { return key; }
    int32_t Global(int32_t key) const { return a_ + key; }
    int32_t Local(int32_t key) const { return a_ + b_ + key; }
    static int32_t Flag(int32_t key) { return -key; }

    // Item encodings, for hand-made lines.
    static std::string Number(int32_t v);
    static std::string Variable(int32_t index);
    // A string operand of CP932 bytes (at most 255), masked with its length.
    static std::string String(std::string_view sjis);
    static std::string Header(int32_t opcode);

private:
    int32_t a_, b_;
};
