/*
 * Writes script lines as one byte stream, each record a little-endian length followed by its body,
 * with no count or end mark for the whole stream.
 */
#include "gamedata/record_stream.h"

void AppendInt32(std::string& out, int64_t value) {
    uint32_t u = uint32_t(value);
    for (int k = 0; k < 4; ++k) out.push_back(char((u >> (8 * k)) & 0xFF));
}

std::string Int32Bytes(int64_t value) {
    std::string out;
    AppendInt32(out, value);
    return out;
}

std::string EncodeRecord(const ScriptLine& line) {
    std::string out;
    if (!line.bytes.empty() && line.bytes[0] == 'S') {
        // The key byte and three zero bytes add 4: "Sab" with 3 bytes is written with length 7.
        AppendInt32(out, int64_t(line.bytes.size()) + 4);
        out.push_back('S');
        out.push_back(char(uint8_t(line.text_key)));
        out.append(3, '\0');
        out.append(line.bytes, 1, std::string::npos);
    } else {
        AppendInt32(out, int64_t(line.bytes.size()));
        out += line.bytes;
    }
    return out;
}

std::string BuildRecordStream(const std::vector<ScriptLine>& lines) {
    std::string out;
    for (const ScriptLine& line : lines) out += EncodeRecord(line);
    return out;
}
