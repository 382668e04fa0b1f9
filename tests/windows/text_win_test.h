// A message window set up for tests: a 1280 x 720 frame, the box-drawing headless fonts,
// plain (unsmoothed) glyphs, and an area where four characters fit on a line and three
// lines on a page.
//
// Layout: text size 24 (w = 23, h = 24), stroke count 1, pitch 2 (an advance of 25), line
// spacing 6; area 1 from (100, 500) to (210, 600), three lines (y 500, 530, 560).
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "archive/script_text.h"
#include "archive/system_settings.h"
#include "platform/cp932.h"
#include "platform/headless/headless_clock.h"
#include "platform/headless/headless_fonts.h"
#include "platform/headless/headless_window.h"
#include "platform/surface.h"
#include "windows/text_record.h"
#include "windows/text_win.h"

// Records what the window asks of the executive.
struct RecordingHost : MessageWindowHost {
    std::vector<Rect> dirty;
    std::vector<std::pair<int32_t, int32_t>> queued;  // (set, transition)
    std::vector<int32_t> drawn_now;
    std::vector<std::pair<int32_t, int32_t>> removed;
    int32_t transition = 9999;
    bool skipping = false;
    int finished_pending = 0;
    int32_t copies[3] = {-1, -1, -1};

    int32_t ReadTransitionOperand() override { return transition; }
    void QueueWindowButtons(int32_t set, int32_t t) override { queued.emplace_back(set, t); }
    void DrawWindowButtonsNow(int32_t set) override { drawn_now.push_back(set); }
    void QueueWindowButtonsRemoval(int32_t set, int32_t t) override { removed.emplace_back(set, t); }
    bool SkipToChoiceOrUnread() override { return skipping; }
    void FinishPendingMessage() override { ++finished_pending; }
    bool FontChoiceCopies(int32_t (&c)[3]) override {
        std::copy(copies, copies + 3, c);
        return true;
    }
    void QueueDirtyRect(const Rect& r) override { dirty.push_back(r); }
};

struct TestTextWin {
    Surface frame{1280, 720};
    HeadlessClock clock;
    HeadlessWindow window{clock};
    HeadlessFonts fonts{{Sjis("ＭＳ ゴシック"), Sjis("別の書体")}};
    SystemSettings settings;
    std::string ah_record = "AH:" + Sjis("、");
    std::string al_record = "AL:" + Sjis("」");
    std::string wc_record = "WC:" + Sjis("。");
    CTextWin win;

    TestTextWin() {
        settings.W = 1280, settings.H = 720;
        settings.T = -1;
        settings.F = 24, settings.N = 1, settings.X = 1, settings.Y = 6;
        settings.AL = 100, settings.AT = 500, settings.AR = 210, settings.AB = 600, settings.M = 3;
        settings.NL = 300, settings.NT = 100, settings.NR = 800, settings.NB = 400, settings.NM = 5;
        settings.C = 7;
    }

    // Set-up, shown, plain glyphs, `ms` per character.
    void Start(int32_t ms = 50, Fonts* with_fonts = nullptr) {
        TextWinSetup setup;
        setup.settings = &settings;
        setup.line_break_records[0] = ah_record;
        setup.line_break_records[1] = al_record;
        setup.line_break_records[2] = wc_record;
        setup.fonts = with_fonts ? with_fonts : &fonts;
        setup.window = &window;
        win.Initialize(frame, setup);
        win.shown = 1;
        win.smooth = 0;
        win.current_ms_per_char = ms;
        win.configured_ms_per_char = ms;
    }

    int32_t Step(const ScriptRecordBuffer& line, int32_t elapsed) {
        clock.Advance(uint32_t(elapsed));
        return win.StepTypewriter(frame, line, elapsed);
    }

    // Steps at the character speed until the record is typed or a click wait begins.
    int32_t TypeOut(const ScriptRecordBuffer& line, int max_steps = 200) {
        for (int i = 0; i < max_steps; ++i) {
            if (Step(line, win.current_ms_per_char) == 0) return 0;
            if (win.page.wait_for_click) return 1;
        }
        return 1;
    }

    // The box a character leaves: white inside its cell at (x, y).
    bool InkedAt(int32_t x, int32_t y) const { return frame.PixelAt(x + 3, y + 3) == 0xFFFFFF; }
};
