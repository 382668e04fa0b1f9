// CTextWin: the message window. It types the text records of the script character by
// character into the active text area of the frame buffer, lays the stored message out
// again on a full redraw, keeps the page state, the click-wait icon's place, the backlog of
// finished pages and the fonts and glyph caches its characters are drawn with.
//
// Layout names: w the character advance, h the line height, p the pitch, s the line
// spacing, N the stroke count; left, top, right, bottom and max lines those of the active
// area.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/cdata.h"
#include "archive/rect_region.h"
#include "platform/geometry.h"
#include "windows/backlog_record.h"
#include "windows/glyph_fonts.h"
#include "windows/glyph_renderer.h"
#include "windows/glyph_tables.h"
#include "windows/message_page_state.h"
#include "windows/page_lines.h"
#include "windows/popup_window.h"
#include "windows/select_win.h"
#include "windows/selectpop_window.h"

class Fonts;
class LZW;
class Surface;
class Window;
struct Platform;
struct ScriptRecordBuffer;
struct SystemSettings;

// What the window's set-up reads: the system settings, system records 2, 3 and 4 (the
// "AH:", "AL:" and "WC:" character lists), and what the archive holds for the frame.
struct TextWinSetup {
    const SystemSettings* settings = nullptr;
    std::string_view line_break_records[3];
    int32_t picture_count = 0;          // entries of the picture category
    int32_t slot_definition_count = 0;  // animation-slot definitions
    // The size of picture `number` for a picture frame; false when it cannot be read.
    std::function<bool(int32_t number, int32_t& width, int32_t& height)> frame_picture_size;
    Fonts* fonts = nullptr;
    Window* window = nullptr;  // message boxes
};

// What showing, hiding and redrawing the window need from the executive and the
// compositor. The defaults do nothing (the window-button sets and transitions of a
// window-button frame belong to the compositor).
class MessageWindowHost {
public:
    virtual ~MessageWindowHost() = default;
    // The next operand of the running instruction as a transition number (a variable
    // operand gives its value).
    virtual int32_t ReadTransitionOperand() { return 9999; }
    // Queues window-button set `set` (0 area 1, 1 area 2) on the screen with transition t
    // and starts t unless it is 9999.
    virtual void QueueWindowButtons(int32_t set, int32_t transition) { (void)set, (void)transition; }
    // Sets every button of the set to its normal state and draws the set at once, queuing
    // its bounds.
    virtual void DrawWindowButtonsNow(int32_t set) { (void)set; }
    virtual void QueueWindowButtonsRemoval(int32_t set, int32_t transition) { (void)set, (void)transition; }
    // Skip-to-choice or skip-to-unread runs.
    virtual bool SkipToChoiceOrUnread() { return false; }
    // Finishes a pending message (the routine of the finish-message instruction).
    virtual void FinishPendingMessage() {}
    // The executive's copies of the three font choices (the settings').
    virtual bool FontChoiceCopies(int32_t (&choices)[3]) { (void)choices; return false; }
    // Clears the sound manager's script-voice flag.
    virtual void ClearScriptVoice() {}
    // A frame of a picture, a slot or none: the screen under rectangle `r` is drawn again
    // from the display list, frame picture `frame_picture` over it (-1 none), and queued,
    // so that a new page starts on a clean area.
    virtual void RepaintUnderWindow(const Rect& r, int32_t frame_picture) { (void)r, (void)frame_picture; }
    virtual void QueueDirtyRect(const Rect& r) { (void)r; }
};

class CTextWin : public CData {
public:
    // Frame kinds.
    static constexpr int32_t kFrameNone = -1;
    static constexpr int32_t kFramePicture = 0;
    static constexpr int32_t kFrameSlot = 1;
    static constexpr int32_t kFrameButtons = 2;
    static constexpr uint32_t kWhite = 0x00FFFFFF;

    CTextWin();
    ~CTextWin() override;

    // --- Set-up --------------------------------------------------------------------
    // One-time set-up; nothing happens while set-up done is 1. `frame` is the frame
    // buffer (its size is the screen size the window draws into).
    void Initialize(const Surface& frame, const TextWinSetup& setup);
    // From the running game: the archive's system data, its pictures for a picture frame
    // (loaded into the picture cache with a reference, standing at the bottom of the
    // screen), the platform's fonts and window; `frame` is the compositor's frame buffer.
    void Initialize(const Surface& frame, const Platform& platform, LZW& lzw);
    // Fills the font list with the platform's Japanese faces (done once by the first
    // set-up when the list is still empty).
    void EnumerateFonts(Fonts& service);
    // Creates the seven fonts from the font list and the choices; 1 on success, 0 after
    // the font message (shown once). A success empties the glyph caches.
    int32_t CreateFonts(int32_t size);
    void BuildColourTables();
    void ClearGlyphCaches() { renderer_.ClearGlyphCaches(); }
    void ParseLineBreakSets(std::string_view record2, std::string_view record3, std::string_view record4);
    void SwitchToArea1();
    void SwitchToArea2();
    // The executive's reset (reset to title, the clear-message instruction): finishes the
    // message, clears the backlog, resets both page states and clears set-up done.
    void ResetForTitle();

    // --- Typewriter and layout -------------------------------------------------------
    // One pass of typing `record`; 1 while the record is not finished, 0 when it has been
    // typed to its end (or is not a text record, or the window is hidden).
    int32_t StepTypewriter(Surface& frame, const ScriptRecordBuffer& record, int32_t elapsed_ms);
    // The script step's share of a pass: the typewriter step, then the page wait when the
    // step held the record back before its message started, and the dirty rectangle
    // queued (through the host) when glyphs were drawn. Returns the step's result.
    int32_t RunTypewriterStep(Surface& frame, const ScriptRecordBuffer& record, int32_t elapsed_ms,
                              MessageWindowHost& host);
    // The same walk without drawing, waits or page waits (skip-to-unread).
    int32_t LayoutRecordInstant(const ScriptRecordBuffer& record, int32_t elapsed_ms);
    // Draws the stored message at once; returns 1.
    int32_t DrawWholeMessage(Surface& frame);
    // DrawWholeMessage when the window is shown or an area is remembered (else 0), then
    // the icon counts as not placed.
    int32_t RedrawMessage(Surface& frame);
    // How many times the whole message has been drawn since construction.
    uint64_t WholeMessageDraws() const { return whole_message_draws_; }

    void ResetPage();
    void NewLine();
    void PlaceClickWaitIcon(int32_t w, int32_t h);
    int32_t BeginPageWait();
    void SuspendClickWait();
    // Appends the message to the backlog, keeps it as the previous message and starts an
    // empty one.
    void FinishMessage();
    // 2 when the pair is in the "AL:" list, 1 in the "AH:" list, else 0.
    int32_t LineBreakClass(uint8_t b0, uint8_t b1) const;
    void ApplyWaitChar(uint8_t b0, uint8_t b1);
    // Unmasks the pair with the current key and draws it at the pen.
    void DrawChar(Surface& frame, const uint8_t* masked_pair);

    // --- Backlog ----------------------------------------------------------------------
    // One entry older / newer becomes the current message; 1 when an entry is shown.
    int32_t BacklogBack();
    int32_t BacklogForward();
    // Leaves backlog browsing: the cursor is live again and the saved page state returns.
    void RestorePageState();

    // --- Bodies of the executive's window routines -----------------------------------
    // The screen rectangle the window draws into: the active area with room for ruby,
    // strokes and the icon around it, and the frame rectangle; clipped to the screen.
    Rect WindowRect() const;
    void ShowMessageWindow(MessageWindowHost& host, bool take_transition);
    void HideMessageWindow(MessageWindowHost& host);
    void RedrawMessageWindow(Surface& frame, MessageWindowHost& host);
    // The executive's finish: page reset, message finished, script voice cleared, and the
    // frame shown again while no skip mode runs.
    void FinishMessageAndPage(MessageWindowHost& host);

    // --- Choice windows (choice_drawing.cpp) --------------------------------------------
    // Display modes 1 to 3: the list (1, 2) or the pop-up box (3) drawn when its redraw flag
    // is set, its rectangles registered; the shown flag set.
    void DrawChoices(Surface& frame);
    // Display mode 4: the row texts on the button-row window.
    void DrawButtonChoices(Surface& frame);
    // Hover at (x, y); 1 when a choice is under the point.
    int32_t UpdateChoiceHover(Surface& frame, int32_t x, int32_t y);
    int32_t UpdateButtonChoiceHover(Surface& frame, int32_t x, int32_t y);
    // After a pick: the choice colour mode returns to -1 unless a button script runs.
    void ClearChoiceColourMode();
    // The list of the display mode (1, 2 the message-window list, 3 the pop-up box, 4 the
    // button-row window; others the message-window list).
    CSelectWin& ActiveChoiceWindow();

    // --- Save block --------------------------------------------------------------------
    void SaveState() override;
    void LoadState() override;

    // --- State ---------------------------------------------------------------------------
    int32_t shown = 0;
    uint32_t text_colour = kWhite;
    uint32_t shadow_colour = 0;
    uint32_t dim_colour = 0;
    uint32_t highlight_colour = 0;
    uint32_t normal_colour = kWhite;
    uint32_t custom_colours[2][16];
    int32_t max_lines = 0;
    int32_t max_lines_area1 = 0;
    int32_t max_lines_area2 = 0;
    int32_t pitch = 0;
    int32_t line_spacing = 0;
    int32_t text_size = 0;
    int32_t stroke_count = 0;
    Rect area1;
    Rect area2;
    std::string ah_list;
    std::string al_list;
    std::string wc_list;
    int32_t frame_kind = kFrameNone;
    GlyphFontSet fonts;
    Rect frame_rect;
    int32_t frame_picture = -1;
    int32_t frame_slot = -1;
    MessagePageState page;
    MessagePageState saved_page;
    int32_t delay_accumulator = 0;
    int32_t char_advance = 0;  // w
    int32_t line_height = 0;   // h
    int32_t cell_x = 0;
    int32_t cell_y = 0;
    int32_t font_choice[3] = {-1, -1, -1};
    int32_t click_wait_icon = -1;  // animation number "C:"
    int32_t skip = 0;
    int32_t instant = 0;
    int32_t whole_redraw = 0;
    Rect dirty;
    int32_t current_ms_per_char = 0;
    int32_t configured_ms_per_char = 0;
    int32_t current_buttons = 0;  // window-button set of the active area: 0 or 1
    int32_t voice_wait = 0;
    BacklogRecord backlog;
    std::string kept_message;
    int32_t backlog_mode = 0;
    PageLines page_lines;
    // Bytes of text the page's strings are made ready for at construction.
    static constexpr size_t kPageReserve = 1024;
    std::string current_page_line;
    int32_t setup_done = 0;
    int32_t auto_flag = 0;
    int32_t auto_ms_per_char = 125;
    int32_t auto_accumulator = 0;
    int32_t kept_auto_flag = 0;
    int32_t auto_override = 0;
    int32_t button_script = 0;
    int32_t font_change_pending = 0;
    int32_t pending_text_size = 0;
    int32_t fonts_recreated = 0;
    int32_t choice_colour_mode = -1;
    int32_t kept_choice_colour_mode = 0;
    int32_t fixed_icon1[3] = {0, 0, 0};  // flag "TC:", x "TX:", y "TY:"
    int32_t fixed_icon2[3] = {0, 0, 0};  // flag "NC:", x "NX:", y "NY:"
    std::vector<std::string> face_names;
    std::vector<LogFontA> font_list;
    ColourStepTables colour_tables;
    int32_t smooth = 1;
    int32_t shadow = 0;
    int32_t outline = 1;
    int32_t darken = 0;
    uint8_t window_alpha = 0;
    uint8_t current_key = 0;

    // The three choice windows and the rectangles of the drawn choices.
    CSelectWin select_win;
    PopupWindow popup_win;
    SelectpopWindow selectpop_win;
    RectRegion choice_rects;

    // Where the click-wait icon was placed last, and how often it was (re)started.
    Point icon_position;
    int32_t icon_restarts = 0;

    int32_t ScreenWidth() const { return screen_w_; }
    int32_t ScreenHeight() const { return screen_h_; }
    GlyphRenderer& Renderer() { return renderer_; }

private:
    uint64_t whole_message_draws_ = 0;

    void LoadWindowFrame(const TextWinSetup& setup);
    void LoadFramePicture(const TextWinSetup& setup, int32_t number);
    void LoadFrameAnimation(int32_t slot);
    void SetActiveArea(const Rect& area, int32_t index);
    // Typewriter pieces.
    int32_t CheckPageOverflow(const ScriptRecordBuffer& record);
    int32_t ApplyLineBreakRule(const ScriptRecordBuffer& record);
    void DrawRuby(Surface& frame, int32_t advance, int32_t base_count, const std::string& ruby);
    void EndOfRecord(uint8_t key);
    // One character drawn at the pen (plain bytes).
    void DrawPlainChar(Surface& frame, uint8_t b0, uint8_t b1);
    void GrowDirty(const Rect& r);
    int32_t StepRecord(Surface* frame, const ScriptRecordBuffer& record, int32_t elapsed_ms);
    int32_t Left() const { return page.area_left; }
    int32_t Top() const { return page.area_top; }
    int32_t Right() const { return page.area_right; }
    int32_t Bottom() const { return page.area_bottom; }
    GlyphStyle Style() const;
    void ShowFontMessage();

    // Choice drawing pieces (choice_drawing.cpp).
    int32_t DrawChoiceText(Surface& frame, const std::string& text, int32_t start_x, int32_t line_step);
    void DrawTextChoices(Surface& frame, CSelectWin& w, int32_t start_x, int32_t start_y, bool hover);
    void DrawButtonRows(Surface& frame);

    GlyphRenderer renderer_;
    Fonts* fonts_service_ = nullptr;
    Window* window_ = nullptr;
    int32_t screen_w_ = 0;
    int32_t screen_h_ = 0;
    int32_t fonts_enumerated_ = 0;
    int32_t font_message_shown_ = 0;
};
