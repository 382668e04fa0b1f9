// RIFF WAVE entries turned into 16-bit PCM for a slot: the "fmt " record read, the "data"
// chunk found on 4-byte steps after it, 16-bit PCM taken as it is, 8-bit PCM widened to
// 16 bits, every other format handed to the platform's WAVE decoder.
#include <algorithm>
#include <cstring>

#include "archive/le_bytes.h"
#include "sound/sound.h"

namespace {

constexpr uint16_t kFormatPcm = 1;

}  // namespace

bool Sound::DecodeWaveAcm(AudioFormat& format) {
    const uint8_t* d = sound_data_.Data();
    const int64_t size = sound_data_.Size();
    if (!d || size < 36 || std::memcmp(d + 8, "WAVE", 4) != 0 || std::memcmp(d + 12, "fmt ", 4) != 0) return false;
    const int64_t fmt_size = LoadLe32(d + 16);
    if (fmt_size < 16 || 20 + fmt_size > size) return false;
    const uint16_t tag = LoadLe16(d + 20);
    const uint16_t channels = LoadLe16(d + 22);
    const uint32_t rate = LoadLe32(d + 24);
    const uint16_t bits = LoadLe16(d + 34);
    // The "data" tag: 4 bytes at a time from the end of the fmt chunk, up to the end of
    // the entry.
    int64_t p = 20 + fmt_size;
    while (p + 8 <= size && std::memcmp(d + p, "data", 4) != 0) p += 4;
    if (p + 8 > size) return false;
    // A data chunk announced past the end of the entry keeps the bytes that are there.
    const int64_t available = std::min<int64_t>(LoadLe32(d + p + 4), size - (p + 8));
    const uint8_t* data = d + p + 8;

    if (tag != kFormatPcm) {
        if (!wave_decoder_ || available <= 0) return false;
        std::vector<uint8_t> decoded;
        if (!wave_decoder_->Decode(d + 20, size_t(fmt_size), data, size_t(available), decoded, format)) return false;
        if (decoded.empty() || decoded.size() > WaveDecoder::kMaxPcmBytes) return false;
        pcm_.AssignBytes(decoded.data(), int32_t(decoded.size()));
        return true;
    }
    if ((channels != 1 && channels != 2) || (bits != 8 && bits != 16) || rate < 1000 || rate > 192000) return false;
    const int64_t block = int64_t(channels) * (bits / 8);
    const int64_t n = available / block * block;
    if (n <= 0) return false;
    format.channels = channels;
    format.sample_rate = int32_t(rate);
    format.bits = 16;
    if (bits == 16) {
        pcm_.AssignBytes(data, int32_t(n));
        return true;
    }
    // 8-bit samples are unsigned around 128: each becomes (v - 128) x 256.
    if (n * 2 > int64_t(WaveDecoder::kMaxPcmBytes)) return false;
    uint8_t* out = pcm_.ResizeExact(int32_t(n * 2));
    for (int64_t i = 0; i < n; ++i) {
        const auto v = uint16_t(int16_t((int32_t(data[i]) - 128) * 256));
        out[i * 2] = uint8_t(v & 0xFF);
        out[i * 2 + 1] = uint8_t(v >> 8);
    }
    return true;
}
