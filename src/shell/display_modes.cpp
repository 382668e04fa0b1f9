// Display modes: finding and entering exclusive or stretched full screen, the toggle,
// the menu bar shown at the top edge, and mapping window points to game points.
#include <algorithm>
#include <cmath>

#include "platform/cp932.h"
#include "platform/display_modes.h"
#include "platform/window.h"
#include "shell/orvella_app.h"

namespace {

// Equals the double that 1920.0 / 1080.0 yields, so a true 16:9 screen passes the <= test in
// EnterStretchedFullScreen and fills the screen without bars.
constexpr double kWideRatio = 1.7777777777777777;  // 16:9

}  // namespace

// Returns an index for EnumMode, or -1 without a display or a fitting mode. Callers must test for
// -1 before using it.
int32_t COrvellaApp::FindDisplayMode(int32_t bits) {
    DisplayModes* display = platform_.display;
    if (!display) return -1;
    DisplayMode m;
    // First: exactly 1280 wide and at least 720 high, the lowest; at equal height the later.
    int32_t found = -1;
    int32_t found_height = 0;
    for (int32_t i = 0; display->EnumMode(i, m); ++i) {
        if (m.bits != bits || m.width != 1280 || m.height < 720) continue;
        // For heights 1024, 720 and 800 in that order, the first sets the mark, 720 replaces it
        // and 800 is passed over.
        if (found < 0 || m.height <= found_height) {
            found = i;
            found_height = m.height;
        }
    }
    if (found >= 0) return found;
    // Then: at least 1280 x 720; a mode is taken whenever it is neither wider nor higher
    // than the one taken so far.
    DisplayMode taken;
    // The result depends on the order of the modes. After 1920x1080, 1600x1200 is refused because
    // it is higher, while 1600x900 is taken. The size in taken is read only once a mode has been
    // found.
    for (int32_t i = 0; display->EnumMode(i, m); ++i) {
        if (m.bits != bits || m.width < 1280 || m.height < 720) continue;
        if (found < 0 || (m.width <= taken.width && m.height <= taken.height)) {
            found = i;
            taken = m;
        }
    }
    return found;
}

// Gathers the rates for modes of exactly the game's size that pass the display's test. The list is
// added to and not cleared, so a second call keeps the existing entries in place.
void COrvellaApp::CollectRefreshRates() {
    DisplayModes* display = platform_.display;
    if (!display) return;
    const SystemSettings& s = executive_.Archive().Settings();
    DisplayMode m;
    for (int32_t i = 0; display->EnumMode(i, m); ++i) {
        if (!display->TestMode(m)) continue;
        if (m.width != s.W || m.height != s.H) continue;
        if (m.bits != 16 && m.bits != 24 && m.bits != 32) continue;
        if (m.refresh == 0) continue;
        auto& rates = display_.refresh_rates;
        // A rate offered at 16, 24 and 32 bits is listed once. The stored refresh choice is a
        // position in this list, so reordering it would change what a saved choice means.
        if (std::find(rates.begin(), rates.end(), m.refresh) == rates.end()) rates.push_back(m.refresh);
    }
}

// Tries 32 bits, then 24, and tells the player if both fail. The 0 makes ToggleFullScreen take
// back its full-screen flag. The depth matters only to the exclusive mode; the stretched one
// ignores it.
int COrvellaApp::EnterFullScreen() {
    if (EnterFullScreenMode(32)) return 1;
    if (EnterFullScreenMode(24)) return 1;
    static const std::string kNoMode =
        Sjis("対応する画面モードが検出されませんでした。\n"
             "「システム設定」内の「画像出力設定」でフルスクリーン表示の設定を変更してください。");
    platform_.window->MessageBox(kNoMode, executive_.GameTitle(), MessageBoxFlags::IconInformation);
    return 0;
}

int COrvellaApp::EnterFullScreenMode(int32_t bits) {
    // Cleared first because the stretched entry only ever sets it, and a value from an earlier
    // mode would otherwise remain.
    display_.whole_scale = 0;
    return display_.stretch ? EnterStretchedFullScreen() : EnterExclusiveFullScreen(bits);
}

int COrvellaApp::EnterExclusiveFullScreen(int32_t bits) {
    Window& window = *platform_.window;
    DisplayModes* display = platform_.display;
    DisplayState& d = display_;
    bool style_removed = false;
    if (d.reenter == 1) {
        if (d.menu_revealed) {
            window.SetWindowRect(d.full_screen_rect);
            d.menu_revealed = 0;
        }
        // The window goes back to its size from before stretching, so that saved_window_rect below
        // records that size and not the stretched one.
        if (!d.pre_stretch_rect.IsEmpty()) window.SetWindowRect(d.pre_stretch_rect);
        d.saved_window_rect = window.WindowRect();
        window.SetCaptioned(false);
        style_removed = true;
    }
    int32_t index = FindDisplayMode(bits);
    DisplayMode mode;
    // Without a display the index is already -1, so the null pointer is not used. Nothing of the
    // picture geometry has changed at this point.
    if (index < 0 || !display->EnumMode(index, mode)) {
        // A failed re-entry gives the window its caption back.
        if (style_removed) window.SetCaptioned(true);
        return 0;
    }
    // On a first entry the window is touched only once a mode is found, so a failure leaves it as
    // it was.
    if (d.reenter == 0) {
        d.saved_window_rect = window.WindowRect();
        window.SetCaptioned(false);
    }
    // Cleared only on success: if 32 bits fail during a re-entry, the 24-bit attempt must still
    // see the flag.
    d.reenter = 0;
    if (d.refresh_choice == 0) {
        // the mode's own rate
    } else if (d.refresh_rates.empty()) {
        mode.refresh = 60;
    } else if (size_t(d.refresh_choice) <= d.refresh_rates.size()) {
        // Choice 0 is the mode's own rate, so choice n is entry n - 1: with 60 and 75 listed,
        // choice 2 gives 75. A choice past the end also keeps the mode's own rate.
        mode.refresh = d.refresh_rates[size_t(d.refresh_choice) - 1];
    }

    ScreenGeometry& g = executive_.Draw().geometry;
    d.scale_x = d.scale_y = 1.0;
    g.screen_width = mode.width;
    g.screen_height = mode.height;
    // Centres the 1280 x 720 picture: a 1280x1024 mode gives a vertical offset of 152 and no
    // horizontal one.
    g.v_offset = g.screen_height > 720 ? (g.screen_height - 720) / 2 : 0;
    g.h_offset = g.screen_width > 1280 ? (g.screen_width - 1280) / 2 : 0;
    // The picture is 1280 x 720 on the screen, whatever a stretched mode left here.
    g.dest_width = 1280;
    g.dest_height = 720;
    // The picture sits exactly centred (a line lower would push its last row off the
    // screen, and the desktop's scaling of the mode would widen the gap to two rows).
    d.whole_scale = 1;

    // This rectangle is moved up by the menu's height but not made taller, and it is the one kept
    // in full_screen_rect. The final one below adds the height: with a 20-pixel menu on 720 lines
    // it runs from -20 to 720 and reaches the bottom edge.
    Rect full = Rect::FromSize(0, -d.menu_height, g.screen_width, g.screen_height);
    window.FillClient({0, 0, g.screen_width, g.screen_height}, 0x000000);
    executive_.QueueDirtyRect({0, 0, g.screen_width, g.screen_height});
    d.full_screen_rect = full;
    window.SetWindowRect(full);
    display->ChangeMode(mode);
    // The menu bar lies above the screen.
    window.SetWindowRect(Rect::FromSize(0, -d.menu_height, g.screen_width,
                                        g.screen_height + d.menu_height));
    return 1;
}

// Leaves the desktop's mode alone and enlarges the window over it, with the picture scaled to the
// largest size that fits.
int COrvellaApp::EnterStretchedFullScreen() {
    Window& window = *platform_.window;
    DisplayModes* display = platform_.display;
    DisplayState& d = display_;
    if (!display) return 0;
    if (d.reenter == 1) {
        // The desktop mode must return before CurrentMode is asked below, or the size left by an
        // exclusive mode would be measured.
        display->RestoreMode();
        window.SetCaptioned(true);
        window.Show();
        if (!d.saved_window_rect.IsEmpty()) window.SetWindowRect(d.saved_window_rect);
        // The re-entry is done here: a later toggle must not take this path again.
        d.reenter = 0;
    }
    DisplayMode current;
    if (!display->CurrentMode(current) || current.width <= 0 || current.height <= 0) return 0;
    // A rectangle from an earlier entry is kept, so that a re-entry cannot replace it with one
    // that already fills the screen.
    if (d.pre_stretch_rect.IsEmpty()) d.pre_stretch_rect = window.WindowRect();

    const SystemSettings& s = executive_.Archive().Settings();
    ScreenGeometry& g = executive_.Draw().geometry;
    g.screen_width = current.width;
    g.screen_height = current.height;
    double ratio = double(g.screen_width) / double(g.screen_height);
    // Screens up to 16:9 use the full width: 1920x1200 gives a 1920x1080 picture with 60 lines
    // above and below. Wider ones use the full height: 3440x1440 with a 1280x720 game gives
    // 2560x1440 and bars of 440.
    if (ratio <= kWideRatio) {
        g.dest_width = g.screen_width;
        g.dest_height = int32_t(g.screen_width / kWideRatio);
        g.h_offset = 0;
        g.v_offset = (g.screen_height - g.dest_height) / 2;
    } else {
        // Wider than 16:9: full height, bars left and right, for every game width.
        g.dest_width = int32_t(double(g.screen_height) / s.H * s.W);
        g.dest_height = g.screen_height;
        g.v_offset = 0;
        g.h_offset = (g.screen_width - g.dest_width) / 2;
    }
    // The caption stays on in this mode, so the rectangle is enlarged around the screen area and
    // then raised by the menu's height.
    Rect full = window.AdjustWindowRect({0, 0, g.screen_width, g.screen_height}, true, false);
    full.top -= d.menu_height;
    d.scale_x = double(g.dest_width) / s.W;
    d.scale_y = double(g.dest_height) / s.H;

    executive_.QueueDirtyRect({0, 0, g.screen_width, g.screen_height});
    d.full_screen_rect = full;
    window.SetWindowRect(full);
    window.FillClient({0, 0, g.screen_width, g.screen_height}, 0x000000);
    // A 2560-wide picture of a 1280-wide game has scale 2 and sets the flag; 1920 has scale 1.5
    // and leaves it at 0.
    if (d.scale_x == std::floor(d.scale_x)) d.whole_scale = 1;
    return 1;
}

// Clearing reenter first drops a flag left by a re-entry that failed.
void COrvellaApp::Apply(int32_t refresh_choice, int32_t scaling, bool reenter) {
    DisplayState& d = display_;
    d.reenter = 0;
    if (reenter) {
        // The toggle enters full screen again with the new rate and scaling.
        d.full_screen = 0;
        // With full_screen at 0 the toggle turns it to 1 and so enters instead of leaving. The
        // choice and the scaling must be stored before the call, because the entry methods read
        // them from display_.
        d.reenter = 1;
        d.refresh_choice = refresh_choice;
        d.stretch = scaling;
        ToggleFullScreen();
    }
    d.stretch = scaling;
    d.refresh_choice = refresh_choice;
}

void COrvellaApp::ToggleFullScreen() {
    Window& window = *platform_.window;
    DisplayState& d = display_;
    d.full_screen ^= 1;
    if (d.full_screen) {
        if (!EnterFullScreen()) d.full_screen = 0;
        return;
    }
    // Stretching changed neither the display mode nor the caption, so the rectangle alone is put
    // back. The exclusive mode has to restore the display mode and the caption before the window
    // gets its old place.
    if (d.stretch) {
        if (!d.pre_stretch_rect.IsEmpty()) window.SetWindowRect(d.pre_stretch_rect);
    } else {
        if (platform_.display) platform_.display->RestoreMode();
        window.SetCaptioned(true);
        window.Show();
        if (!d.saved_window_rect.IsEmpty()) window.SetWindowRect(d.saved_window_rect);
    }
}

void COrvellaApp::RevealMenuAtTopEdge(int32_t y) {
    Window& window = *platform_.window;
    DisplayState& d = display_;
    const ScreenGeometry& g = executive_.Draw().geometry;
    if (!d.stretch) {
        if (y == 0) {
            window.SetWindowRect(Rect::FromSize(0, 0, g.screen_width, g.screen_height));
            d.menu_revealed = 1;
        } else if (d.menu_revealed) {
            window.SetWindowRect(Rect::FromSize(0, -d.menu_height, g.screen_width,
                                                g.screen_height + d.menu_height));
            d.menu_revealed = 0;
        }
        return;
    }
    const Rect& f = d.full_screen_rect;
    if (y == 0) {
        window.SetWindowRect(Rect::FromSize(f.left, f.top + d.menu_height, f.Width(),
                                            f.Height() + d.menu_height));
        d.menu_revealed = 1;
    } else if (d.menu_revealed) {
        window.SetWindowRect(f);
        d.menu_revealed = 0;
    }
}

// Undoes the offsets and scale set on entering full screen; in a window, points pass through
// unchanged.
Point COrvellaApp::WindowToGamePoint(Point p) {
    const DisplayState& d = display_;
    if (!d.full_screen) return p;
    const ScreenGeometry& g = executive_.Draw().geometry;
    const SystemSettings& s = executive_.Archive().Settings();
    if (d.stretch) {
        Point out;
        if (p.x >= g.h_offset && p.x < g.h_offset + g.dest_width) {
            // With an offset of 440 and scale 2, x 1000 becomes 280. A point on either side bar
            // gets the last column instead.
            out.x = p.x == g.h_offset ? 0 : int32_t((p.x - g.h_offset) / d.scale_x);
        } else {
            out.x = s.W - 1;
        }
        if (s.W > 800) {
            if (p.y >= g.v_offset && p.y < g.v_offset + g.dest_height) {
                out.y = p.y - g.v_offset < 1 ? 0 : int32_t((p.y - g.v_offset) / d.scale_y);
            } else {
                out.y = s.H - 1;
            }
        } else {
            out.y = p.y == 0 ? 0 : int32_t(p.y / d.scale_y);
        }
        return out;
    }
    // The exclusive mode draws this size unscaled, so the offsets alone are subtracted: on
    // 1920x1080, point (420, 230) becomes (100, 50). Points above the picture count as its first
    // line.
    if (s.W == 1280 && s.H == 720) {
        Point out;
        out.x = p.x > g.h_offset + 1280 ? 1279 : p.x - g.h_offset;
        if (p.y > g.v_offset + 720) {
            out.y = 719;
        } else {
            out.y = p.y - g.v_offset;
            if (out.y < 1) out.y = 0;
        }
        return out;
    }
    return p;
}
