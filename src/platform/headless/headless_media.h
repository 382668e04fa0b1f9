// HeadlessMediaSystem: the media layer of a headless run. It hands out the graphs of the
// media system it wraps (tests wrap the real decoder, decoding on their own thread), and
// can be told to fail making them, as a machine without the media layer does.
#pragma once

#include "platform/media_graph.h"

class HeadlessMediaSystem : public MediaSystem {
public:
    explicit HeadlessMediaSystem(MediaSystem* inner) : inner_(inner) {}
    void SetFailCreation(bool fail) { fail_ = fail; }
    int32_t CreateCalls() const { return create_calls_; }
    std::unique_ptr<MediaGraph> CreateGraph() override {
        ++create_calls_;
        if (fail_ || !inner_) return nullptr;
        return inner_->CreateGraph();
    }

private:
    MediaSystem* inner_;
    bool fail_ = false;
    int32_t create_calls_ = 0;
};
