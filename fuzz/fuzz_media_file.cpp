// Bytes as a music file: written out, rendered, and when it renders played for a bounded
// number of output blocks. Probing and decoding garbage must end cleanly; the position
// never passes the stop position.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/headless/headless_audio.h"
#include "platform/media/ffmpeg_media_graph.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/orvella-fuzz-media-" + std::to_string(getpid());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    HeadlessAudio mixer;
    auto graph = MakeFfmpegMediaGraph(&mixer, false);
    if (graph->RenderFile(path)) {
        graph->Run();
        for (int i = 0; i < 64; ++i) {
            int64_t current = 0, stop = 0;
            graph->GetPositions(&current, &stop);
            if (current > stop) __builtin_trap();
            if (current == stop) break;
            mixer.Pull(2048);
        }
        graph->SetPositions(0, 10000000);
        mixer.Pull(2048);
    }
    graph.reset();
    std::remove(path.c_str());
    return 0;
}
