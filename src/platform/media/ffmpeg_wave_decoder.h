// FfmpegWaveDecoder: the WAVE decoder over libavcodec. The format tag of the "fmt "
// record is looked up in libavformat's table of WAVE tags (the sub-format of an
// extensible record likewise), so every format libavcodec decodes is taken; frames are
// converted to interleaved 16-bit PCM by libswresample (more than two channels are mixed
// down to stereo).
#pragma once

#include "platform/wave_decoder.h"

class FfmpegWaveDecoder : public WaveDecoder {
public:
    bool Decode(const uint8_t* format, size_t format_size, const uint8_t* data, size_t data_size,
                std::vector<uint8_t>& pcm, AudioFormat& out) override;
};
