/*
 * Creates the window before the display, dialogs and signal handler that bind to it, then fills
 * the service table with pointers to members, valid only while this object lives.
 */
#include "desktop_platform.h"

DesktopPlatform::DesktopPlatform()
    : window_(std::make_unique<QtWindow>()), display_(*window_), dialogs_(*window_), signal_close_(*window_) {
    platform_.clock = &clock_;
    platform_.wall_clock = &wall_clock_;
    platform_.window = window_.get();
    platform_.events = window_.get();
    platform_.display = &display_;
    platform_.fonts = &fonts_;
    platform_.image_decoder = &image_decoder_;
    platform_.wave_decoder = &wave_decoder_;
    platform_.dialogs = &dialogs_;
    if (audio_.Open()) platform_.audio = &audio_;
}

DesktopPlatform::~DesktopPlatform() = default;
