#include "platform/media/ffmpeg_media_graph.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int64_t kUnitsPerSecond = 10000000;  // 100 ns units
constexpr int32_t kRate = AudioPushSource::kRate;
constexpr size_t kSourceFrames = kRate / 4;     // a quarter of a second queued ahead
constexpr size_t kMaxPendingFrames = 1 << 20;   // one decoded frame never exceeds this

int64_t FramesToUnits(uint64_t frames) { return int64_t(frames * uint64_t(kUnitsPerSecond) / uint64_t(kRate)); }
uint64_t UnitsToFrames(int64_t units) { return units <= 0 ? 0 : uint64_t(units) * uint64_t(kRate) / uint64_t(kUnitsPerSecond); }

class Graph : public MediaGraph {
public:
    Graph(AudioDevice* device, bool threaded) : threaded_(threaded) {
        if (device) source_ = device->CreatePushSource(kSourceFrames);
        packet_ = av_packet_alloc();
        frame_ = av_frame_alloc();
    }
    ~Graph() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        if (worker_.joinable()) worker_.join();
        source_.reset();
        swr_free(&swr_);
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&codec_);
        avformat_close_input(&format_);
    }

    bool RenderFile(const std::string& path) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (format_ || !source_ || !packet_ || !frame_) return false;
        if (avformat_open_input(&format_, path.c_str(), nullptr, nullptr) < 0) return false;
        if (avformat_find_stream_info(format_, nullptr) < 0) return Fail();
        const AVCodec* codec = nullptr;
        stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (stream_ < 0 || !codec) return Fail();
        codec_ = avcodec_alloc_context3(codec);
        if (!codec_ || avcodec_parameters_to_context(codec_, format_->streams[stream_]->codecpar) < 0 ||
            avcodec_open2(codec_, codec, nullptr) < 0)
            return Fail();
        // The file counts only when its audio decodes: the first samples are made now and
        // stay queued for the start.
        while (pending_.empty() && !ended_) DecodeMore();
        if (pending_.empty()) return Fail();
        const AVStream* st = format_->streams[stream_];
        if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
            duration_ = av_rescale_q(st->duration, st->time_base, AVRational{1, int(kUnitsPerSecond)});
        else if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0)
            duration_ = av_rescale_q(format_->duration, AVRational{1, AV_TIME_BASE}, AVRational{1, int(kUnitsPerSecond)});
        else
            duration_ = 0;
        stop_ = duration_;
        base_consumed_ = source_->Consumed();
        return true;
    }

    void Run() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!codec_) return;
            running_ = true;
            Fill();
            source_->SetPlaying(true);
            if (threaded_ && !worker_.joinable()) worker_ = std::thread([this] { Work(); });
        }
        wake_.notify_all();
    }

    void Stop() override {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = false;
        if (source_) source_->SetPlaying(false);
    }

    bool IsRunning() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return running_;
    }

    void GetPositions(int64_t* current, int64_t* stop) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!threaded_ && running_) Fill();
        if (current) *current = CurrentLocked();
        if (stop) *stop = StopLocked();
    }

    void GetAvailable(int64_t* earliest, int64_t* latest) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (earliest) *earliest = 0;
        if (latest) *latest = duration_;
    }

    void SetPositions(int64_t current, int64_t stop) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!codec_) return;
            stop_ = std::max<int64_t>(stop, 0);
            current = std::max<int64_t>(current, 0);
            const int64_t ts = av_rescale_q(current, AVRational{1, int(kUnitsPerSecond)}, AVRational{1, AV_TIME_BASE});
            avformat_seek_file(format_, -1, INT64_MIN, ts, ts, 0);
            avcodec_flush_buffers(codec_);
            swr_free(&swr_);
            source_->Clear();
            pending_.clear();
            pending_read_ = 0;
            ended_ = false;
            decoder_drained_ = false;
            discard_until_ = current;
            base_time_ = current;
            base_consumed_ = source_->Consumed();
            pushed_since_base_ = 0;
            if (!threaded_ && running_) Fill();
        }
        wake_.notify_all();
    }

    void SetVolume(int32_t v) override {
        std::lock_guard<std::mutex> lock(mutex_);
        volume_ = std::clamp(v, kAudioVolumeMin, kAudioVolumeMax);
        if (source_) source_->SetVolume(volume_);
    }

    int32_t Volume() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return volume_;
    }

private:
    bool Fail() {
        avcodec_free_context(&codec_);
        avformat_close_input(&format_);
        return false;
    }

    // The stop position; a file whose length is not known stops where its samples end.
    int64_t StopLocked() const {
        if (stop_ > 0 || duration_ > 0) return stop_;
        return ended_ ? base_time_ + FramesToUnits(pushed_since_base_) : INT64_MAX;
    }

    // What has been heard: the start plus the frames the output has taken, held at the stop
    // position once the last frame is out (or the stop position is reached).
    int64_t CurrentLocked() const {
        if (!codec_) return 0;
        const int64_t stop = StopLocked();
        if (ended_ && source_->Queued() == 0) return stop;
        const int64_t heard = base_time_ + FramesToUnits(source_->Consumed() - base_consumed_);
        return std::min(heard, stop);
    }

    // Keeps the source full: pending samples first, then more decoding, until the source
    // has no room, the stop position is reached or the file ends.
    void Fill() {
        if (!codec_) return;
        const uint64_t limit = UnitsToFrames(StopLocked() - base_time_);
        while (!ended_) {
            if (pending_read_ < pending_.size() / 2) {
                const size_t room = source_->Space();
                if (room == 0) return;
                size_t n = std::min(room, pending_.size() / 2 - pending_read_);
                if (StopLocked() != INT64_MAX) n = size_t(std::min<uint64_t>(n, limit - std::min(limit, pushed_since_base_)));
                if (n == 0) {
                    ended_ = true;  // the stop position is reached
                    return;
                }
                source_->Push(pending_.data() + pending_read_ * 2, n);
                pending_read_ += n;
                pushed_since_base_ += n;
                continue;
            }
            pending_.clear();
            pending_read_ = 0;
            if (decoder_drained_) {
                ended_ = true;
                return;
            }
            DecodeMore();
        }
    }

    // Decodes the next packet's frames into the pending samples. A read or decode error
    // ends the file at its last good frame.
    void DecodeMore() {
        while (true) {
            const int r = avcodec_receive_frame(codec_, frame_);
            if (r == 0) {
                Convert(frame_);
                av_frame_unref(frame_);
                if (!pending_.empty()) return;
                continue;
            }
            if (r != AVERROR(EAGAIN)) {
                if (r == AVERROR_EOF) Convert(nullptr);  // the converter's delayed samples
                decoder_drained_ = true;
                if (pending_.empty()) ended_ = true;
                return;
            }
            if (av_read_frame(format_, packet_) < 0) {
                avcodec_send_packet(codec_, nullptr);  // the end: the decoder gives its rest
                continue;
            }
            const int sent = packet_->stream_index == stream_ ? avcodec_send_packet(codec_, packet_) : 0;
            av_packet_unref(packet_);
            if (sent < 0) avcodec_send_packet(codec_, nullptr);
        }
    }

    // Appends a frame as 44100 Hz stereo 16-bit samples (null: the converter's rest),
    // dropping what lies before a seek's target.
    void Convert(const AVFrame* f) {
        if (!f && !swr_) return;
        if (f && f->nb_samples <= 0) return;
        if (!swr_) {
            // A mono file stays mono here and is doubled below: heard at full level on
            // both sides rather than mixed down by the converter.
            out_channels_ = f->ch_layout.nb_channels == 1 ? 1 : 2;
            AVChannelLayout out_layout, in_layout;
            av_channel_layout_default(&out_layout, out_channels_);
            if (av_channel_layout_copy(&in_layout, &f->ch_layout) < 0) return;
            const int r = swr_alloc_set_opts2(&swr_, &out_layout, AV_SAMPLE_FMT_S16, kRate, &in_layout,
                                              AVSampleFormat(f->format), f->sample_rate, 0, nullptr);
            av_channel_layout_uninit(&in_layout);
            av_channel_layout_uninit(&out_layout);
            if (r < 0 || swr_init(swr_) < 0) {
                swr_free(&swr_);
                return;
            }
        }
        const int in = f ? f->nb_samples : 0;
        const int most = swr_get_out_samples(swr_, in);
        if (most <= 0 || size_t(most) > kMaxPendingFrames) return;
        pending_.resize(size_t(most) * 2);
        uint8_t* out[1] = {reinterpret_cast<uint8_t*>(pending_.data())};
        const int got = swr_convert(swr_, out, most, f ? const_cast<const uint8_t**>(f->extended_data) : nullptr, in);
        const size_t frames = got > 0 ? size_t(got) : 0;
        if (out_channels_ == 1)
            for (size_t i = frames; i-- > 0;) pending_[i * 2] = pending_[i * 2 + 1] = pending_[i];
        pending_.resize(frames * 2);
        pending_read_ = 0;
        if (f && discard_until_ > 0 && f->best_effort_timestamp != AV_NOPTS_VALUE) {
            const AVStream* st = format_->streams[stream_];
            const int64_t start =
                av_rescale_q(f->best_effort_timestamp, st->time_base, AVRational{1, int(kUnitsPerSecond)});
            if (start < discard_until_) {
                const size_t drop = size_t(std::min<uint64_t>(UnitsToFrames(discard_until_ - start), pending_.size() / 2));
                pending_read_ = drop;
            } else {
                discard_until_ = 0;
            }
        }
        if (pending_read_ >= pending_.size() / 2) {
            pending_.clear();
            pending_read_ = 0;
        }
    }

    // The decoding thread: tops the source up every 10 ms while the graph runs.
    void Work() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!quit_) {
            if (running_ && !ended_) {
                Fill();
                wake_.wait_for(lock, std::chrono::milliseconds(10));
            } else {
                wake_.wait(lock);
            }
        }
    }

    const bool threaded_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::thread worker_;
    bool quit_ = false;
    bool running_ = false;

    std::unique_ptr<AudioPushSource> source_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    SwrContext* swr_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    int stream_ = -1;
    int out_channels_ = 2;

    std::vector<int16_t> pending_;  // converted samples not yet in the source
    size_t pending_read_ = 0;       // frames of pending_ already pushed
    bool decoder_drained_ = false;  // the decoder gave its last frame
    bool ended_ = false;            // nothing more will be pushed
    int64_t discard_until_ = 0;     // a seek's target: earlier samples are dropped
    int64_t duration_ = 0;
    int64_t stop_ = 0;
    int64_t base_time_ = 0;          // the position of the first frame pushed since the last seek
    uint64_t base_consumed_ = 0;     // the source's count at that seek
    uint64_t pushed_since_base_ = 0;
    int32_t volume_ = 0;
};

}  // namespace

std::unique_ptr<MediaGraph> MakeFfmpegMediaGraph(AudioDevice* device, bool threaded) {
    return std::make_unique<Graph>(device, threaded);
}
