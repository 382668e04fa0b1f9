// The music-file player's state inside the sound manager: the graph of the file that
// plays, the paths of the game's music files, the fade-out and the once-only failure of
// the media layer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/media_graph.h"

struct BgmFileState {
    MediaSystem* media = nullptr;
    std::function<void()> report_unavailable;  // shows the media layer's failure once
    std::unique_ptr<MediaGraph> graph;
    std::vector<std::string> names;  // Shift-JIS names from the archive, resolved when played
    std::string folder;
    int32_t fade_volume = 0;
    int32_t fade_accumulated_ms = 0;
    int32_t fading = 0;
    int32_t fade_steps = 0;
    int32_t unavailable = 0;  // the media layer could not be made: no more music files this run
    int32_t unmuted = 0;
};
