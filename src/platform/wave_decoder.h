// WaveDecoder: turns the samples of a RIFF WAVE file whose format is not plain PCM
// (ADPCM, IMA ADPCM, A-law, mu-law, MPEG audio in WAVE, ...) into 16-bit signed PCM.
// Pure: the format record and the data chunk in, samples out, no state between calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio_device.h"

class WaveDecoder {
public:
    // The most decoded bytes one call gives; longer sounds are refused.
    static constexpr size_t kMaxPcmBytes = size_t(1) << 27;

    virtual ~WaveDecoder() = default;

    // `format` is the "fmt " chunk's record as stored (format tag, channels, rate, average
    // bytes per second, block align, bits, then any extra bytes), `data` the "data"
    // chunk's bytes. On success `pcm` holds interleaved 16-bit little-endian samples of
    // `out` (1 or 2 channels, 16 bits) and the result is true; false when the format is
    // unknown or the data does not decode.
    virtual bool Decode(const uint8_t* format, size_t format_size, const uint8_t* data, size_t data_size,
                        std::vector<uint8_t>& pcm, AudioFormat& out) = 0;
};
