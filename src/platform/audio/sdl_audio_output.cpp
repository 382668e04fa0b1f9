#include "platform/audio/sdl_audio_output.h"

#include <SDL.h>

SdlAudioDevice::~SdlAudioDevice() { Close(); }

bool SdlAudioDevice::Open() {
    if (device_ != 0) return true;
    if (!subsystem_) {
        // SDL would turn SIGINT and SIGTERM into events of its own that nobody reads;
        // the program handles them itself (platform/qt/qt_signal_close.h).
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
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
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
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
