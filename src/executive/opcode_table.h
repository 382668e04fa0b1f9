// The instruction set by name: the names the script assembler and error reports use for
// the opcodes (the handler names without their "Op" prefix).
#pragma once

#include <cstdint>
#include <string_view>

// The name of an opcode, or nullptr for a code without an instruction.
const char* OpcodeName(int32_t code);
// The opcode of a name (case-sensitive), or kNoOpcode.
inline constexpr int32_t kNoOpcode = INT32_MIN;
int32_t OpcodeByName(std::string_view name);
