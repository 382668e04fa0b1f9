#include "platform/audio/sdl_audio_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdio>

namespace {

// While SDL looks for a device its backends (ALSA above all) write their own complaints
// to the standard error; they are held back, and the program says in one line what came
// of it.
class QuietStandardError {
public:
    QuietStandardError() {
        std::fflush(stderr);
        saved_ = dup(2);
        const int null_fd = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null_fd >= 0) dup2(null_fd, 2);
        if (null_fd >= 0) close(null_fd);
    }
    ~QuietStandardError() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, 2);
            close(saved_);
        }
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

SdlAudioDevice::~SdlAudioDevice() { Close(); }

bool SdlAudioDevice::Open() {
    if (device_ != 0) return true;
    std::string why;
    {
        QuietStandardError quiet;
        why = OpenQuietly();
    }
    if (!why.empty()) {
        std::fprintf(stderr, "orvella: sound is off: %s\n", why.c_str());
        std::fflush(stderr);
        return false;
    }
    return true;
}

std::string SdlAudioDevice::OpenQuietly() {
    if (!subsystem_) {
        // SDL would turn SIGINT and SIGTERM into events of its own that nobody reads;
        // the program handles them itself (platform/qt/qt_signal_close.h).
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return std::string("no audio system (") + SDL_GetError() + ")";
        subsystem_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = kOutputRate;
    want.format = AUDIO_S16LSB;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        std::string why = std::string("no audio device could be opened (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
        return why;
    }
    SDL_PauseAudioDevice(device_, 0);
    return {};
}

void SdlAudioDevice::Close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
}

void SdlAudioDevice::Callback(void* self, uint8_t* stream, int len) {
    // The device was opened for exactly signed 16-bit stereo, so the stream holds whole
    // frames of two int16 samples; the SDL stream is suitably aligned for them.
    auto* device = static_cast<SdlAudioDevice*>(self);
    device->Mix(reinterpret_cast<int16_t*>(stream), size_t(len) / 4);
}
