// MediaGraph: one media file played through the sound output. A graph renders one file
// (its container opened and its audio decoding), then runs, stops and seeks it. Positions
// are in 100-nanosecond units; volumes in hundredths of a decibel (-10000 silent, 0 full).
// The end of the file is reached when the current position equals the stop position.
// MediaSystem makes graphs; making one can fail (the media layer is missing).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class MediaGraph {
public:
    virtual ~MediaGraph() = default;
    // True only when the file opened and its audio decodes; a graph renders one file.
    virtual bool RenderFile(const std::string& path) = 0;
    virtual void Run() = 0;
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
    virtual void GetPositions(int64_t* current, int64_t* stop) = 0;
    virtual void GetAvailable(int64_t* earliest, int64_t* latest) = 0;
    // Both absolute; the current position flushes the decoder and starts from there.
    virtual void SetPositions(int64_t current, int64_t stop) = 0;
    virtual void SetVolume(int32_t hundredths_db) = 0;
    virtual int32_t Volume() const = 0;
};

class MediaSystem {
public:
    virtual ~MediaSystem() = default;
    // A new empty graph; null when the media layer cannot be made.
    virtual std::unique_ptr<MediaGraph> CreateGraph() = 0;
};
