// DesktopPlatform: the services of the desktop program, composed from the backends: the
// machine's clocks, the Qt main window with its event pump, display modes and dialogs, the
// fontconfig fonts, the FFmpeg image decoder and the SDL sound output. The QApplication
// must exist before it is made.
#pragma once

#include <memory>

#include "platform/audio/sdl_audio_output.h"
#include "platform/media/ffmpeg_image_decoder.h"
#include "platform/media/ffmpeg_wave_decoder.h"
#include "platform/platform.h"
#include "platform/qt/qt_dialog_host.h"
#include "platform/qt/qt_display.h"
#include "platform/qt/qt_signal_close.h"
#include "platform/qt/qt_window.h"
#include "platform/qt/system_clock.h"
#include "platform/text/fontconfig_fonts.h"

class DesktopPlatform {
public:
    DesktopPlatform();
    ~DesktopPlatform();
    DesktopPlatform(const DesktopPlatform&) = delete;
    DesktopPlatform& operator=(const DesktopPlatform&) = delete;

    // The services, for COrvellaApp.
    const Platform& Get() const { return platform_; }
    Platform& Get() { return platform_; }
    QtWindow& MainWindow() { return *window_; }

private:
    SystemClock clock_;
    SystemWallClock wall_clock_;
    std::unique_ptr<QtWindow> window_;
    QtDisplay display_;
    QtDialogHost dialogs_;
    FontconfigFonts fonts_;
    FfmpegImageDecoder image_decoder_;
    FfmpegWaveDecoder wave_decoder_;
    SdlAudioDevice audio_;  // silent (no service) when no device opens
    QtSignalClose signal_close_;
    Platform platform_;
};
