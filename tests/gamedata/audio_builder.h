// Sound entries for tests: RIFF WAVE PCM files and masked Ogg Vorbis files, as the voice
// and sound-effect categories hold them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace AudioBuilder {

// `frames` frames of a sine of `hz` at `amplitude`, the same on every channel.
std::vector<int16_t> Sine(int32_t frames, int32_t channels, int32_t rate, double hz, int16_t amplitude);

// A RIFF WAVE file of 16-bit PCM; `between` is put as raw bytes between the "fmt " chunk
// and the "data" chunk (an extra chunk, say).
std::string WaveFile(const std::vector<int16_t>& samples, int32_t channels, int32_t rate,
                     const std::string& between = std::string());

// An Ogg Vorbis file of the samples (interleaved), encoded at a middle quality.
std::string OggVorbisFile(const std::vector<int16_t>& samples, int32_t channels, int32_t rate);

// Masks an Ogg file the way the archive stores it: the magic over "OggS" and bytes 4 to
// 3614 XORed with the audio mask key (key index 0, 1, ..., L, 1, ..., L, ...).
std::string MaskOgg(const std::string& ogg);

// The samples of an Ogg Vorbis file as the runtime's decoder gives them (16-bit,
// interleaved): the reference a streamed track is compared with.
std::vector<int16_t> DecodeOgg(const std::string& ogg);

// A music-stream entry: the 12-byte loop header (loop start, loop end, loop buffer
// length in sample frames; all zero for a track that loops whole) and the Ogg file,
// masked or plain.
std::string MusicEntry(const std::string& ogg, int32_t loop_start = 0, int32_t loop_end = 0,
                       int32_t loop_buffer_length = 0, bool masked = true);

// Compressed WAVE files encoded at test time with libavcodec's encoders: the "fmt "
// record the encoder asks for (format tag, block align, bits per sample, extra bytes) and
// its packets as "data".
enum class WaveCodec { kImaAdpcm, kMsAdpcm, kMuLaw, kALaw };

// The WAVE file of the samples (interleaved 16-bit) in the codec; the last block is
// padded with silence where the codec encodes whole blocks only.
std::string CompressedWaveFile(const std::vector<int16_t>& samples, int32_t channels, int32_t rate, WaveCodec codec);

}  // namespace AudioBuilder
