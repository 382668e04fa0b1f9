// Record streams: the length-prefixed records of a compiled script and of the system
// file's body.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One script line as the runtime holds it after loading (ScriptRecordBuffer): `bytes` are
// the line's data. A line whose bytes begin with 'S' is a text record: 'S' followed by the
// masked text, with `text_key` as its key. Any other line is a raw record (an instruction
// or a system record) and has no key.
struct ScriptLine {
    std::string bytes;
    int text_key = 0;

    static ScriptLine Raw(std::string bytes) { return {std::move(bytes), 0}; }
    // `masked_text` follows the 'S'.
    static ScriptLine Text(std::string masked_text, int key) {
        return {"S" + std::move(masked_text), key};
    }
};

// Little-endian int32, for hand-made records and entries.
void AppendInt32(std::string& out, int64_t value);
std::string Int32Bytes(int64_t value);

// One record: the length field and the body. A text line is written as 'S', the key
// byte, three zero bytes and the text.
std::string EncodeRecord(const ScriptLine& line);
std::string BuildRecordStream(const std::vector<ScriptLine>& lines);
