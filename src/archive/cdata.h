// CData: the base of every object whose state goes into a save. SaveState writes the
// object's fields into its own state buffer; LoadState reads them back in the same order.
// Reads are bounded, by the one little-endian reader: a field whose bytes are not all
// present keeps its value, and the read position still moves on, so a short block never
// shifts later fields.
#pragma once

#include <cstdint>
#include <string>

#include "archive/byte_buffer.h"
#include "archive/le_bytes.h"

class CData {
public:
    CData() = default;
    virtual ~CData() = default;
    CData(const CData&) = delete;
    CData& operator=(const CData&) = delete;

    virtual void SaveState() = 0;
    virtual void LoadState() = 0;

    // The bytes SaveState wrote.
    const uint8_t* StateData() const { return state_.Data(); }
    int32_t StateSize() const { return state_.Length(); }
    int32_t BytesWritten() const { return bytes_written_; }
    int32_t ReadPosition() const { return read_position_; }
    // Puts a saved block into the state buffer before LoadState runs (read position 0).
    void SetStateBlock(const void* p, int32_t n);

protected:
    void ResetState();
    void WriteInt(int32_t v);
    void WriteBytes(const void* p, int32_t n);
    // 32-bit length, then the bytes without a terminator.
    void WriteString(const std::string& s);

    void ReadInt(int32_t& field);
    void ReadBytes(void* dst, int32_t n);
    // A string whose length is negative or whose bytes are not all present keeps its
    // value; the read position moves past the length and the announced bytes.
    void ReadString(std::string& s);

private:
    // The one reader over the state bytes, at the read position (failed once past the end).
    LeReader StateReader() const;
    void Advance(int64_t n);

    ByteBuffer state_;  // stepped, step 1024
    int32_t bytes_written_ = 0;
    int32_t read_position_ = 0;
};
