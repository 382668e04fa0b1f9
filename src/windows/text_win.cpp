/*
 * Sets up the message window from the system data and keeps its page, backlog, frame and fonts in
 * step as the game shows, hides, redraws, saves and loads it. Initialize turns settings into
 * layout values, picks the frame and the active text area, then builds fonts and colour tables;
 * until it has run there is no layout to draw with. The active area's rectangle is copied into the
 * page state, and the pen moves relative to that copy. A finished page passes through ResetPage,
 * which measures it, and FinishMessage, which moves its text to the backlog. Drawing of frames,
 * buttons and transitions is handed to the MessageWindowHost, and the frame kind decides which
 * host calls are made.
 */
#include "windows/text_win.h"

#include <algorithm>
#include <cstring>

#include "archive/system_settings.h"
#include "platform/cp932.h"
#include "platform/messages.h"
#include "platform/surface.h"
#include "platform/window.h"

namespace {

// As the frame setting T, this value selects the window-button sets instead of a picture or slot
// number.
constexpr int32_t kNoTransition = 9999;

// Bounds on the layout values of the system data, far beyond any screen, so that the pen
// arithmetic never overflows and a glyph cell stays a sane allocation.
constexpr int32_t kMaxTextSize = 1024;
constexpr int32_t kMaxStrokeCount = 64;
constexpr int32_t kMaxCoordinate = 1 << 20;

int32_t Bound(int32_t v, int32_t lo, int32_t hi) { return std::clamp(v, lo, hi); }
int32_t Coordinate(int32_t v) { return Bound(v, -kMaxCoordinate, kMaxCoordinate); }

// Divides each colour channel by 1.5 and truncates: 0x00FFFFFF gives 255 / 1.5 = 170 per channel,
// so 0x00AAAAAA. The top byte is dropped.
uint32_t DimmedColour(uint32_t c) {
    auto dim = [](uint32_t v) { return uint32_t(double(v & 0xFF) / 1.5); };
    return dim(c) | dim(c >> 8) << 8 | dim(c >> 16) << 16;
}

}  // namespace

CTextWin::CTextWin() {
    for (auto& list : custom_colours)
        for (uint32_t& c : list) c = kWhite;
    std::memset(&colour_tables, 0, sizeof colour_tables);
    // While this is not 1, SaveState writes the previous message in place of the current one.
    page.message_started = 0;
    // Room for a full page, so that typing a page does not grow its strings.
    page.message.reserve(kPageReserve);
    current_page_line.reserve(kPageReserve);
}

CTextWin::~CTextWin() = default;

// --- Set-up --------------------------------------------------------------------------------

void CTextWin::Initialize(const Surface& frame, const TextWinSetup& setup) {
    // ResetForTitle clears this flag, so the whole set-up can run again. The later tests for a
    // frame kind, an area index, a font choice and a glyph surface that are already set let such a
    // second run keep them.
    if (setup_done == 1) return;
    static const SystemSettings kNoSettings{};
    const SystemSettings& s = setup.settings ? *setup.settings : kNoSettings;
    screen_w_ = frame.Width();
    screen_h_ = frame.Height();
    if (setup.fonts) fonts_service_ = setup.fonts;
    if (setup.window) window_ = setup.window;

    LoadWindowFrame(setup);

    page.line_count = 0;
    page.second_line_count = 0;
    page.wait_for_click = 0;
    page.finish_on_click = 0;
    page.message_started = 1;
    page.icon_placed = 0;
    page.glyph_drawn = 0;

    text_size = Bound(s.F, 0, kMaxTextSize);
    stroke_count = Bound(s.N, 0, kMaxStrokeCount);
    // The stroke count is part of the pitch, so thicker outlines move characters apart: N = 2 and
    // X = 1 give a pitch of 3. A negative N still narrows the pitch although stroke_count is held
    // at 0: N = -3 and X = 5 give stroke_count 0 and pitch 2.
    pitch = Bound(s.N, -kMaxStrokeCount, kMaxStrokeCount) + Coordinate(s.X);
    line_spacing = Coordinate(s.Y);
    area1 = Rect{Coordinate(s.AL), Coordinate(s.AT), Coordinate(s.AR), Coordinate(s.AB)};
    // Stored one less than the setting because line_count is 0 on a page's first line: a setting
    // of 4 becomes 3, the number of the fourth line.
    max_lines_area1 = Coordinate(s.M) - 1;
    area2 = Rect{Coordinate(s.NL), Coordinate(s.NT), Coordinate(s.NR), Coordinate(s.NB)};
    max_lines_area2 = Coordinate(s.NM) - 1;
    fixed_icon1[0] = s.TC, fixed_icon1[1] = s.TX, fixed_icon1[2] = s.TY;
    fixed_icon2[0] = s.NC, fixed_icon2[1] = s.NX, fixed_icon2[2] = s.NY;

    // Minus one means no area has been chosen yet; an index already present, such as one read by
    // LoadState, wins over the system data. Any nonzero index ends up as 1 through SetActiveArea.
    if (page.area_index == -1) page.area_index = s.GM;
    if (page.area_index != 0)
        SetActiveArea(area2, 1);
    else
        SetActiveArea(area1, 0);
    // The pen can be placed only after SetActiveArea, since Left and Top read the rectangle it
    // copies into the page.
    page.pen_x = Left();
    page.pen_y = Top();

    highlight_colour = 0x6A79FB;  // red 0xFB, green 0x79, blue 0x6A
    normal_colour = kWhite;
    dim_colour = DimmedColour(text_colour);

    // The enumeration is given text_size, so it has to follow the layout values above.
    if (!fonts_enumerated_ && fonts_service_) EnumerateFonts(*fonts_service_);
    if (font_choice[0] == -1) {
        font_choice[0] = 0;
        static const std::string kDefaultFace = Sjis("ＭＳ ゴシック");
        // The default face, or the face the fonts put in its place when the machine lacks it
        // (for fontconfig its match for Japanese, a fixed-pitch Gothic where there is one).
        std::string wanted = kDefaultFace;
        // The font service is asked for a substitute only when the default face is not in the
        // list. An empty answer matches nothing, and the first choice then stays at index 0.
        if (std::find(face_names.begin(), face_names.end(), wanted) == face_names.end() && fonts_service_)
            wanted = fonts_service_->MatchFace(kDefaultFace);
        for (size_t i = 0; i < face_names.size(); ++i) {
            if (!wanted.empty() && face_names[i] == wanted) {
                font_choice[0] = font_choice[1] = font_choice[2] = int32_t(i);
                break;
            }
        }
    }
    // A width of 0 marks a glyph surface that has not been sized yet. CreateFonts needs the font
    // list and the choices, so this step comes after both.
    if (renderer_.GlyphSurface().Width() == 0) {
        renderer_.SetSurfaceSize(std::max(screen_w_, 0), std::max(screen_h_, 0));
        CreateFonts(text_size);
    }
    click_wait_icon = s.C;
    ParseLineBreakSets(setup.line_break_records[0], setup.line_break_records[1],
                       setup.line_break_records[2]);
    setup_done = 1;
    font_change_pending = 0;
    fonts_recreated = 0;
    pending_text_size = text_size;
    BuildColourTables();
}

void CTextWin::LoadWindowFrame(const TextWinSetup& setup) {
    if (frame_kind != kFrameNone) return;
    const int32_t t = setup.settings ? setup.settings->T : -1;
    // Tested before the ranges, so this number means buttons even if the archive held that many
    // pictures. Otherwise pictures come first and slots follow: with 10 pictures and 4 slot
    // definitions, 0 to 9 are pictures, 10 to 13 are slots 0 to 3, and anything else leaves the
    // window without a frame. The 64-bit sum cannot overflow.
    if (t == kNoTransition) {
        // The two window-button sets come from the system data's button-set blocks; the
        // compositor draws them (MessageWindowHost).
        frame_kind = kFrameButtons;
    } else if (t >= 0 && t < setup.picture_count) {
        LoadFramePicture(setup, t);
    } else if (t >= 0 && int64_t(t) < int64_t(setup.picture_count) + setup.slot_definition_count) {
        LoadFrameAnimation(t - setup.picture_count);
    }
}

// The frame fields change only once the size is known. If it cannot be read, the kind stays
// kFrameNone and a later set-up tries again. On a 480-pixel-high screen, a picture 150 high gets
// the rectangle from y 330 to 480.
void CTextWin::LoadFramePicture(const TextWinSetup& setup, int32_t number) {
    if (number == -1 || frame_picture == number) return;
    int32_t width = 0, height = 0;
    if (!setup.frame_picture_size || !setup.frame_picture_size(number, width, height)) return;
    frame_picture = number;
    // The frame stands at the bottom of the screen.
    const int32_t y = screen_h_ - height;
    frame_rect = Rect{0, y, width, y + height};
    frame_kind = kFramePicture;
}

void CTextWin::LoadFrameAnimation(int32_t slot) {
    frame_slot = slot;
    frame_kind = kFrameSlot;
}

// Indexes in font_choice are looked up in face_names but used with font_list, so the two lists
// must keep the same order.
void CTextWin::EnumerateFonts(Fonts& service) {
    EnumTextFonts(service, text_size, font_list, face_names);
    fonts_enumerated_ = 1;
}

void CTextWin::ShowFontMessage() {
    // The flag is set before the window is tested, so the one message is used up even when there
    // is no window to show it.
    if (font_message_shown_) return;
    font_message_shown_ = 1;
    static const std::string kText = Sjis("フォントが見つかりませんでした。");
    if (window_) window_->MessageBox(kText, std::string(), MessageBoxFlags::Ok | MessageBoxFlags::IconInformation);
}

// Returns 1 only when the whole font set was created. The size is applied to the line metrics, but
// text_size itself is left alone.
int32_t CTextWin::CreateFonts(int32_t size) {
    size = Bound(size, 0, kMaxTextSize);
    if (!fonts_service_ || font_list.empty()) {
        ShowFontMessage();
        return 0;
    }
    const int32_t ok = CreateGlyphFonts(*fonts_service_, font_list, font_choice, size, fonts);
    // The caches are keyed by code alone: masks of another face or size must not be reused.
    renderer_.ClearGlyphCaches();
    // The metrics follow the first plain font, not the overall result, so a partly created set
    // still gets a matching line height. Size 24 gives line height 24 and advance 23. If that font
    // is missing, a pending change stays pending and the next RedrawMessageWindow tries again.
    if (fonts.plain[0]) {
        line_height = size;
        char_advance = size - 1;
        font_change_pending = 0;
    }
    if (!ok) {
        ShowFontMessage();
        return 0;
    }
    return 1;
}

void CTextWin::BuildColourTables() { ::BuildColourTables(text_colour, shadow_colour, colour_tables); }

// Collects the two-byte characters after each record's three-letter key into its list. With the
// key found at byte 2 the pairs start at byte 5; a record that ends before the start adds nothing.
void CTextWin::ParseLineBreakSets(std::string_view record2, std::string_view record3,
                                  std::string_view record4) {
    struct Source {
        std::string_view record;
        std::string_view key;
        std::string* list;
    };
    const Source sources[3] = {{record2, "AH:", &ah_list}, {record3, "AL:", &al_list}, {record4, "WC:", &wc_list}};
    for (const Source& src : sources) {
        const size_t found = src.record.find(src.key);
        // A missing key starts the walk at byte 2.
        const size_t start = found == std::string_view::npos ? 2 : found + 3;
        for (size_t i = start; i < src.record.size(); i += 2) {
            const char b0 = src.record[i];
            // In a record of odd length the missing second byte reads as zero, so the last byte is
            // stored alone.
            const char b1 = i + 1 < src.record.size() ? src.record[i + 1] : '\0';
            // No Shift-JIS character has 0xFE as its second byte, so such a pair is not text and
            // is dropped whole.
            if (uint8_t(b1) == 0xFE) continue;
            if (b0 == '\0') continue;
            *src.list += b0;
            if (b1 != '\0') *src.list += b1;
        }
    }
}

// Makes an area current for the page, the line limit and the window-button set together. The pen
// is not moved; callers that need it at the new origin call ResetPage afterwards or set it
// themselves.
void CTextWin::SetActiveArea(const Rect& area, int32_t index) {
    page.area_top = area.top;
    page.area_left = area.left;
    page.area_right = area.right;
    page.area_bottom = area.bottom;
    page.area_index = index;
    current_buttons = index;
    max_lines = index ? max_lines_area2 : max_lines_area1;
}

void CTextWin::SwitchToArea2() {
    SetActiveArea(area2, 1);
    ResetPage();
    FinishMessage();
    // Has to come after ResetPage, which sets this flag to 1.
    page.finish_on_click = 0;
}

void CTextWin::SwitchToArea1() {
    // The reset runs first: the pen stays at the previous area's origin until the next one.
    ResetPage();
    SetActiveArea(area1, 0);
    FinishMessage();
    page.finish_on_click = 0;
}

// The message is finished before the backlog is cleared; in the other order the last page would
// remain as a backlog entry.
void CTextWin::ResetForTitle() {
    FinishMessage();
    backlog.Clear();
    page.Reset();
    saved_page.Reset();
    setup_done = 0;
}

// --- Page helpers ---------------------------------------------------------------------------

void CTextWin::ResetPage() {
    // Must run before the pen goes back to the top. With top 300, line height 24 and spacing 6, a
    // pen on the third line stands at 360 and gives 60. A second reset in a row finds a difference
    // of 0 and keeps the 60.
    if (page.pen_y - Top() > 0) page.used_page_height = page.pen_y - Top();
    page.line_count = 0;
    page.second_line_count = 0;
    page.icon_replace_request = 0;
    page.auto_char_mark = 0;
    page.pen_x = Left();
    page.pen_y = Top();
    page.finish_on_click = 1;
}

// Moves the pen without checking the line limit; that is left to the caller.
void CTextWin::NewLine() {
    page.pen_x = Left();
    page.pen_y += line_height + line_spacing;
    ++page.line_count;
    ++page.second_line_count;
}

void CTextWin::PlaceClickWaitIcon(int32_t w, int32_t h) {
    const int32_t* fixed = page.area_index == 1 ? fixed_icon2 : fixed_icon1;
    if (fixed[0] == 1) {
        icon_position = Point{fixed[1], fixed[2]};
    } else {
        // The icon goes right of the last character if 32 pixels fit before the right edge. Pen
        // 100, pitch 3, w 23 and stroke count 2 give x = 130, which needs a right edge above 162;
        // at exactly 162 the icon moves to the start of the next line.
        const int32_t x = page.pen_x + pitch + w + 2 * stroke_count;
        if (x + 32 < Right())
            icon_position = Point{x, page.pen_y};
        else
            icon_position = Point{Left(), page.pen_y + h + line_spacing};
    }
    // Counts every placement, so a restart can be told even when the position is unchanged.
    ++icon_restarts;
    page.icon_placed = 1;
}

// A page still on its first line does not wait. The result is 0 either way, so callers must look
// at wait_for_click to learn whether a wait began.
int32_t CTextWin::BeginPageWait() {
    if (page.line_count == 0) return 0;
    page.wait_for_click = 1;
    page.finish_on_click = 1;
    current_ms_per_char = configured_ms_per_char;
    return 0;
}

// Remembers that a wait was running before dropping it. Calling this again does not lose the mark,
// as nothing here clears it.
void CTextWin::SuspendClickWait() {
    if (page.wait_for_click == 1) page.click_wait_suspended = 1;
    page.wait_for_click = 0;
}

void CTextWin::FinishMessage() {
    // The voice number is added only when the backlog took the message, which keeps the voice list
    // aligned with the messages. The page height must already have been measured by ResetPage.
    if (backlog.Append(page.message, page.used_page_height) == 1) backlog.AppendVoice(page.voice_id);
    page.voice_id = -1;
    // Copied even when empty, so finishing twice in a row leaves the previous message empty as
    // well.
    page.previous_message = page.message;
    page.message.clear();
    page_lines.clear();
    current_page_line.clear();
}

// --- The executive's window routines ----------------------------------------------------------

void CTextWin::ShowMessageWindow(MessageWindowHost& host, bool take_transition) {
    if (frame_kind == kFrameButtons) {
        if (take_transition) {
            // This takes the next operand of the running instruction, so callers that are not
            // executing one, such as the redraw, pass take_transition as false.
            const int32_t t = host.ReadTransitionOperand();
            host.QueueWindowButtons(current_buttons, t);
        } else {
            host.DrawWindowButtonsNow(current_buttons);
        }
        shown = 1;
    } else {
        // No window-button sets draw this frame: the area under the window is drawn anew,
        // with the picture frame only while the window is shown (a full redraw of the screen
        // shows the window too, and must not bring a hidden window's frame back).
        host.RepaintUnderWindow(WindowRect(), frame_kind == kFramePicture && shown == 1 ? frame_picture : -1);
    }
    int32_t copies[3];
    // A first copy of -1 means the settings hold no choice, and the window keeps its own. A
    // difference in any of the three recreates the fonts, which also empties the glyph caches.
    if (host.FontChoiceCopies(copies) && copies[0] != -1 &&
        (copies[0] != font_choice[0] || copies[1] != font_choice[1] || copies[2] != font_choice[2])) {
        std::copy(copies, copies + 3, font_choice);
        CreateFonts(text_size);
    }
}

Rect CTextWin::WindowRect() const {
    // A character reaches w + 2N right of the pen and ruby w / 2 above the line; the icon
    // stands up to 32 pixels right of the last character.
    const int32_t margin = text_size + 2 * stroke_count + 32;
    // Text size 24 and stroke count 2 give a margin of 24 + 4 + 32 = 60. An area of (40, 300, 600,
    // 460) grows to (-20, 240, 660, 520) and is clipped on a 640 by 480 screen to (0, 240, 640,
    // 480).
    Rect r{Left() - margin, Top() - margin, Right() + margin, Bottom() + margin};
    if ((frame_kind == kFramePicture || frame_kind == kFrameSlot) && !frame_rect.IsEmpty())
        r = Rect{std::min(r.left, frame_rect.left), std::min(r.top, frame_rect.top),
                 std::max(r.right, frame_rect.right), std::max(r.bottom, frame_rect.bottom)};
    return r.Intersect(Rect{0, 0, screen_w_, screen_h_});
}

void CTextWin::HideMessageWindow(MessageWindowHost& host) {
    // During a skip run neither branch is taken: nothing is queued or repainted and only the shown
    // flag changes.
    if (!host.SkipToChoiceOrUnread() && frame_kind == kFrameButtons) {
        host.FinishPendingMessage();
        const int32_t t = host.ReadTransitionOperand();
        host.QueueWindowButtonsRemoval(current_buttons, t);
    } else if (!host.SkipToChoiceOrUnread()) {
        // Without window-button sets the window's frame and text leave the screen at once.
        host.RepaintUnderWindow(WindowRect(), -1);
    }
    // Cleared last, so the window ends up hidden whatever the host's finish routine did to the
    // flag.
    shown = 0;
}

void CTextWin::RedrawMessageWindow(Surface& frame, MessageWindowHost& host) {
    // A waiting size change is applied first, so that the message is laid out with the new fonts
    // and metrics.
    if (font_change_pending == 1) CreateFonts(pending_text_size);
    const bool area_kept = page.remembered_area != -1;
    // Stays false for a window without a frame. A button frame is also left alone while the
    // backlog is being browsed, but is redrawn for a remembered area even if the window is not
    // shown.
    bool redraw = false;
    if (frame_kind == kFramePicture || frame_kind == kFrameSlot)
        redraw = shown == 1;  // a slot frame is shown with its slot
    else if (frame_kind == kFrameButtons)
        redraw = backlog_mode == 0 && (shown == 1 || area_kept);
    if (!redraw) return;
    if (smooth == 1) ShowMessageWindow(host, false);  // the frame again under the smoothed text
    if (frame_kind == kFrameButtons && page.message.empty()) return;
    RedrawMessage(frame);
    host.QueueDirtyRect(dirty);
}

void CTextWin::FinishMessageAndPage(MessageWindowHost& host) {
    // The page is reset first because FinishMessage stores the height that ResetPage measures.
    ResetPage();
    FinishMessage();
    host.ClearScriptVoice();
    if (shown == 1 && !host.SkipToChoiceOrUnread()) ShowMessageWindow(host, false);
}

int32_t CTextWin::RedrawMessage(Surface& frame) {
    if (shown == 0 && page.remembered_area == -1) return 0;
    const int32_t r = DrawWholeMessage(frame);
    // The new layout may have moved the end of the text, so the icon has to be placed again.
    page.icon_placed = 0;
    page.icon_replace_request = 0;
    return r;
}

// --- Save block -----------------------------------------------------------------------------

void CTextWin::SaveState() {
    ResetState();
    WriteInt(shown);
    // The block carries no field names: LoadState must read the same fields in exactly this order,
    // and a change to one needs the same change in the other.
    WriteString(page.message_started == 1 ? page.message : page.previous_message);
    WriteInt(page.finish_on_click);
    WriteInt(page.record_position);
    WriteInt(page.choice_display_mode);
    WriteInt(page.area_index);
    WriteInt(page.icon_enabled);
    WriteInt(page.voice_id);
    WriteInt(choice_colour_mode);
    WriteInt(font_change_pending);
    WriteInt(fonts_recreated);
    WriteInt(pending_text_size);
    const size_t n = backlog.Count();
    WriteInt(int32_t(n));
    for (size_t i = 0; i < n; ++i) {
        // Entries are written by message index; a shorter voice or value list is filled up with -1
        // or 0 so that every entry has all three parts.
        WriteInt(i < backlog.voice_ids.size() ? backlog.voice_ids[i] : -1);
        WriteString(backlog.messages[i]);
        WriteInt(i < backlog.values.size() ? backlog.values[i] : 0);
    }
}

void CTextWin::LoadState() {
    backlog.Clear();
    page.message.clear();
    page_lines.clear();
    current_page_line.clear();
    ReadInt(shown);
    ReadString(page.message);
    ReadInt(page.finish_on_click);
    ReadInt(page.record_position);
    ReadInt(page.choice_display_mode);
    ReadInt(page.area_index);
    ReadInt(page.icon_enabled);
    ReadInt(page.voice_id);
    ReadInt(choice_colour_mode);
    ReadInt(font_change_pending);
    ReadInt(fonts_recreated);
    ReadInt(pending_text_size);
    // This is not in the save block: a loaded page starts out waiting for a click.
    page.wait_for_click = 1;
    int32_t n = 0;
    ReadInt(n);
    // Each entry takes at least twelve bytes: a count the block cannot hold is cut.
    const int64_t remaining = int64_t(StateSize()) - ReadPosition();
    // With 100 bytes left, at most 100 / 12 = 8 entries are read, so a damaged count cannot drive
    // a huge loop. A negative count becomes 0.
    const int64_t limit = remaining > 0 ? remaining / 12 : 0;
    if (n < 0) n = 0;
    if (n > limit) n = int32_t(limit);
    for (int32_t i = 0; i < n; ++i) {
        int32_t voice = -1, value = 0;
        std::string text;
        ReadInt(voice);
        ReadString(text);
        ReadInt(value);
        backlog.messages.push_back(std::move(text));
        backlog.voice_ids.push_back(voice);
        backlog.values.push_back(value);
    }
    // Only the newest entries a backlog holds are kept.
    while (backlog.messages.size() > BacklogRecord::kMaxEntries) {
        // The oldest entry is at the front. All three lists lose it together, because one index
        // must keep naming the same page in each.
        backlog.messages.erase(backlog.messages.begin());
        backlog.voice_ids.erase(backlog.voice_ids.begin());
        backlog.values.erase(backlog.values.begin());
    }
}
