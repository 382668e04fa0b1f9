// FfmpegMediaGraph: a music file decoded by libavformat and libavcodec, converted by
// libswresample to 16-bit stereo at 44100 Hz and fed into the sound output's push source.
// The frames the output has taken are the graph's clock, so the position is what has been
// heard. Decoding runs on a thread of its own that keeps the source about a quarter of a
// second ahead; a graph made without a thread decodes on the caller's thread whenever it
// is asked for its positions, run or seeked (tests pull the output by hand and so decide
// exactly how far the clock moves).
#pragma once

#include <memory>

#include "platform/audio_device.h"
#include "platform/media_graph.h"

std::unique_ptr<MediaGraph> MakeFfmpegMediaGraph(AudioDevice* device, bool threaded);

class FfmpegMediaSystem : public MediaSystem {
public:
    FfmpegMediaSystem(AudioDevice* device, bool threaded) : device_(device), threaded_(threaded) {}
    std::unique_ptr<MediaGraph> CreateGraph() override { return MakeFfmpegMediaGraph(device_, threaded_); }

private:
    AudioDevice* device_;
    bool threaded_;
};
