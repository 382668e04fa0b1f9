// HeadlessPlatform: every headless service wired into one Platform, for tests that run
// the whole program without a screen, a sound card or installed fonts.
#pragma once

#include "platform/cp932.h"
#include "platform/headless/headless_clock.h"
#include "platform/headless/headless_dialog_host.h"
#include "platform/headless/headless_display.h"
#include "platform/headless/headless_fonts.h"
#include "platform/headless/headless_image_decoder.h"
#include "platform/headless/headless_window.h"
#include "platform/platform.h"

struct HeadlessPlatform {
    HeadlessClock clock{1000};
    HeadlessWallClock wall;
    HeadlessWindow window{clock};
    HeadlessFonts fonts{{Sjis("ＭＳ ゴシック")}};
    HeadlessDisplay display;
    HeadlessImageDecoder images;
    HeadlessDialogHost dialogs{&window};
    Platform platform;

    HeadlessPlatform() {
        platform.clock = &clock;
        platform.wall_clock = &wall;
        platform.window = &window;
        platform.events = &window;
        platform.fonts = &fonts;
        platform.display = &display;
        platform.image_decoder = &images;
        platform.dialogs = &dialogs;
    }
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;
};
