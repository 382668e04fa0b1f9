// The message window inside the running game: set-up from the archive's system data and
// the platform's fonts and window, for the compositor's frame buffer.
#include "archive/lzw.h"
#include "archive/picture.h"
#include "archive/picture_cache.h"
#include "archive/script_exception.h"
#include "platform/platform.h"
#include "windows/text_win.h"

void CTextWin::Initialize(const Surface& frame, const Platform& platform, LZW& lzw) {
    TextWinSetup setup;
    const int32_t screen_height = frame.Height();
    setup.frame_picture_size = [&lzw, screen_height](int32_t n, int32_t& width, int32_t& height) {
        // A picture already cached is somebody else's: the frame does not take it.
        if (lzw.Pictures().GetCachedPicture(n)) return false;
        try {
            if (lzw.LoadPicture(n, 0, 0) != 1) return false;
        } catch (const ScriptException&) {
            return false;  // an unreadable frame leaves the window without one
        }
        PicturePtr picture = lzw.Pictures().GetCachedPicture(n);
        if (!picture) return false;
        width = picture->width;
        height = picture->height;
        picture->x = 0;
        picture->y = screen_height - height;
        picture->screen_rect = Rect{0, picture->y, width, picture->y + height};
        return true;
    };
    setup.settings = &lzw.Settings();
    for (int i = 0; i < 3; ++i) setup.line_break_records[i] = lzw.SystemRecord(2 + i);
    setup.picture_count = lzw.EntryCount('b');
    setup.fonts = platform.fonts;
    setup.window = platform.window;
    Initialize(frame, setup);
}
