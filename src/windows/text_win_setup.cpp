// The message window inside the running game: set-up from the archive's system data and
// the platform's fonts and window, typing into the compositor's frame buffer.
#include "archive/lzw.h"
#include "compositor/cdraw.h"
#include "platform/platform.h"
#include "windows/text_win.h"

void CTextWin::Initialize(CDraw& draw, const Platform& platform, const LZW& lzw) {
    TextWinSetup setup;
    setup.settings = &lzw.Settings();
    for (int i = 0; i < 3; ++i) setup.line_break_records[i] = lzw.SystemRecord(2 + i);
    setup.picture_count = lzw.EntryCount('b');
    setup.fonts = platform.fonts;
    setup.window = platform.window;
    Initialize(draw.FrameBuffer(), setup);
}

int32_t CTextWin::StepTypewriter(CDraw& draw, const ScriptRecordBuffer& record, int32_t elapsed_ms) {
    return StepTypewriter(draw.FrameBuffer(), record, elapsed_ms);
}

int32_t CTextWin::RunTypewriterStep(CDraw& draw, const ScriptRecordBuffer& record, int32_t elapsed_ms,
                                    MessageWindowHost& host) {
    return RunTypewriterStep(draw.FrameBuffer(), record, elapsed_ms, host);
}
