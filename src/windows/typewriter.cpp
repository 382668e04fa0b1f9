// The typewriter and the layout of the message window: typing a text record pair by pair,
// the instant layout, the full redraw of the stored message, ruby, wait characters and the
// line-break rules.
#include <algorithm>
#include <limits>

#include "archive/rect_region.h"
#include "archive/script_text.h"
#include "platform/surface.h"
#include "windows/text_record.h"
#include "windows/text_win.h"

namespace {

// The text of a record: bytes past its end read as a plain zero pair.
class RecordText {
public:
    // The text starts one byte into data, so a data_length of 9 gives 8 bytes of text, and a
    // length of 1 or less gives none. The upper limit keeps a wrong length inside the record's
    // buffer. The view only points into the record, which must outlive it.
    explicit RecordText(const ScriptRecordBuffer& record) : key_(uint8_t(record.text_key)) {
        int32_t n = record.data_length - 1;
        if (n > ScriptRecordBuffer::kDataSize - 1) n = ScriptRecordBuffer::kDataSize - 1;
        length_ = n > 0 ? n : 0;
        bytes_ = reinterpret_cast<const uint8_t*>(record.data + 1);
    }
    int32_t Length() const { return length_; }
    uint8_t Key() const { return key_; }
    // Masked pair at i (a byte past the text is the mask of a plain zero).
    void Raw(int32_t i, uint8_t* pair) const {
        // Each byte is checked alone, so a text of odd length still yields its last byte, paired
        // with a masked zero. Callers may therefore look one pair ahead without testing the length
        // first.
        pair[0] = i >= 0 && i < length_ ? bytes_[i] : TextPairMask0(key_);
        pair[1] = i + 1 >= 0 && i + 1 < length_ ? bytes_[i + 1] : TextPairMask1(key_);
    }
    void Plain(int32_t i, uint8_t* pair) const {
        Raw(i, pair);
        UnmaskTextPair(pair, key_);
    }
    // One byte masked with the key alone (ruby counts and ruby pairs); 0 past the text.
    uint8_t KeyByte(int32_t i) const { return i >= 0 && i < length_ ? uint8_t(bytes_[i] ^ key_) : 0; }

private:
    const uint8_t* bytes_ = nullptr;
    int32_t length_ = 0;
    uint8_t key_ = 0;
};

bool HasLineBreak(const uint8_t* pair) { return pair[0] == kLineBreakByte || pair[1] == kLineBreakByte; }

void AppendPair(std::string& s, uint8_t b0, uint8_t b1) {
    s += char(b0);
    s += char(b1);
}

// Half the int32_t range is kept free, so two clamped values can still be added without overflow.
int32_t ClampToInt(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min() / 2,
                                       std::numeric_limits<int32_t>::max() / 2));
}

// A ruby block read from a record: its counts as far as the text holds them.
struct RubyRead {
    std::string ruby;       // plain ruby pairs
    // Kept masked because DrawChar unmasks what it is given; the plain copy below serves the
    // message and the page lines.
    std::string base_raw;   // masked base pairs
    std::string base_plain;
    int32_t end = 0;        // position after the block
};

// Reads marker pair, ruby count, ruby pairs, base count and base pairs, and appends the block to
// the message in plain form. A count larger than the text is cut to the whole pairs left: with t =
// 10, pos = 0 and a ruby count of 5, i is 3 and n becomes (10 - 3) / 2 = 3. The base count is then
// the byte at 9, no pair is left for it, and the block ends at 10.
RubyRead ReadRubyBlock(const RecordText& text, int32_t pos, std::string& message) {
    RubyRead r;
    int32_t i = pos + 2;
    const int32_t t = text.Length();
    int32_t n = i < t ? text.KeyByte(i) : 0;
    if (i < t) ++i;
    n = std::max(0, std::min(n, (t - i) / 2));
    for (int32_t k = 0; k < 2 * n; ++k) r.ruby += char(text.KeyByte(i++));
    int32_t m = i < t ? text.KeyByte(i) : 0;
    if (i < t) ++i;
    m = std::max(0, std::min(m, (t - i) / 2));
    for (int32_t k = 0; k < m; ++k, i += 2) {
        uint8_t pair[2];
        text.Raw(i, pair);
        AppendPair(r.base_raw, pair[0], pair[1]);
        UnmaskTextPair(pair, text.Key());
        AppendPair(r.base_plain, pair[0], pair[1]);
    }
    // The message holds the block as far as it was read, so that it parses again.
    message += "\xFF\xFF";
    // The counts written are the cut ones. With the announced counts DrawWholeMessage would take
    // the text that follows the block for part of it.
    message += char(uint8_t(n));
    message += r.ruby;
    message += char(uint8_t(m));
    message += r.base_plain;
    r.end = i;
    return r;
}

}  // namespace

// --- Character lists and small rules ----------------------------------------------------------

int32_t CTextWin::LineBreakClass(uint8_t b0, uint8_t b1) const {
    const char pair[2] = {char(b0), char(b1)};
    const std::string_view p(pair, 2);
    if (al_list.find(p) != std::string::npos) return 2;
    if (ah_list.find(p) != std::string::npos) return 1;
    return 0;
}

// A negative accumulator holds back the next character, because StepRecord types only once the sum
// of elapsed times reaches current_ms_per_char. At 50 ms per character it starts from -500 and
// must climb to 50, which makes 550 ms instead of 50.
void CTextWin::ApplyWaitChar(uint8_t b0, uint8_t b1) {
    const char pair[2] = {char(b0), char(b1)};
    if (wc_list.find(std::string_view(pair, 2)) != std::string::npos)
        delay_accumulator = ClampToInt(-10 * int64_t(current_ms_per_char));
}

// Walks the text with copies of the pen and the line count, so nothing moves while it measures. It
// answers 1 when the page ends before the text does; a line break, a lead byte below 0x80 or the
// end of the text ends the walk with 0.
int32_t CTextWin::CheckPageOverflow(const ScriptRecordBuffer& record) {
    const RecordText text(record);
    const int32_t w = char_advance, h = line_height, s = line_spacing, p = pitch, n = stroke_count;
    int64_t x = page.pen_x, y = page.pen_y;
    int32_t lines = page.line_count;
    for (int32_t i = 0; i < text.Length(); i += 2) {
        uint8_t pair[2], next[2];
        text.Plain(i, pair);
        if (pair[0] < 0x80) break;
        text.Plain(i + 2, next);
        if (HasLineBreak(next)) return 0;
        // Asks for room for this character and one more. With w = 24, n = 1 and Right() = 552, a
        // pen at 500 gives 550 and fits, while a pen at 526 gives 576 and sends the next character
        // to a new line.
        const bool fits = x + 2 * w + 2 * n < Right();
        if (y + h + s >= Bottom() || (!fits && lines >= max_lines)) {
            // RunTypewriterStep takes the cleared flag together with a result of 1 as the sign to
            // begin the page wait. It also lets the record through next time, since the callers
            // run this check only while the flag is 1; a text longer than a page would otherwise
            // be refused again and again.
            page.message_started = 0;
            return 1;
        }
        if (fits) {
            x += w + p;
        } else {
            x = Left();
            y += h + s;
            ++lines;
        }
    }
    return 0;
}

// Looks at the pair after the current one. If that pair is in a line-break list and the two do not
// both fit on the line, the break is made before the current character, so both move down
// together. The result is 0 after such a break too; only a page without another line gives the
// class.
int32_t CTextWin::ApplyLineBreakRule(const ScriptRecordBuffer& record) {
    const RecordText text(record);
    uint8_t next[2];
    text.Plain(page.record_position + 2, next);
    // At the end of the text or before an explicit break no listed character can be left alone at
    // the start of a line.
    if ((next[0] == 0 && next[1] == 0) || next[0] == kLineBreakByte) return 0;
    const int32_t cls = LineBreakClass(next[0], next[1]);
    if (cls == 0) return 0;
    // With w = 24, pitch 2 and Right() = 552, a pen at 490 gives 542 and needs no break, while a
    // pen at 510 gives 562 and does.
    if (int64_t(page.pen_x) + 2 * (int64_t(char_advance) + pitch) < Right()) return 0;
    if (page.line_count >= max_lines) {
        // No room for another line: the page waits for a click like a page that overflows,
        // so that its last line is read before the page is reset.
        page.message_started = 0;
        return cls;
    }
    ++page.line_count;
    ++page.second_line_count;
    page.pen_y += line_height + line_spacing;
    page.pen_x = Left();
    // The break is stored in the message so that DrawWholeMessage starts the new line at the same
    // character.
    page.message += "\xFE\xFE";
    return 0;
}

// --- Drawing ----------------------------------------------------------------------------------

GlyphStyle CTextWin::Style() const {
    GlyphStyle st;
    st.stroke_count = stroke_count;
    st.advance = char_advance;
    st.line_height = line_height;
    st.pitch = pitch;
    st.shadow = shadow != 0;
    st.outline = outline != 0;
    st.darken = darken != 0;
    st.text_colour = text_colour;
    st.shadow_colour = shadow_colour;
    st.highlight_colour = highlight_colour;
    return st;
}

// Adds to the rectangle instead of replacing it, limited to one character advance beyond the right
// edge, the bottom edge and the screen.
void CTextWin::GrowDirty(const Rect& r) {
    const int32_t w = int32_t(std::min<int64_t>(int64_t(Right()) + char_advance, screen_w_));
    const int32_t h = std::min(Bottom(), screen_h_);
    dirty = UnionClipRect(dirty, r, w, h);
}

// current_key must be the key the pair was masked with. StepRecord sets it from the record before
// drawing, and DrawWholeMessage masks its plain pairs with the same value first.
void CTextWin::DrawChar(Surface& frame, const uint8_t* masked_pair) {
    uint8_t pair[2] = {masked_pair[0], masked_pair[1]};
    UnmaskTextPair(pair, current_key);
    DrawPlainChar(frame, pair[0], pair[1]);
}

void CTextWin::DrawPlainChar(Surface& frame, uint8_t b0, uint8_t b1) {
    cell_x = page.pen_x;
    cell_y = page.pen_y;
    const GlyphStyle style = Style();
    if (smooth == 1)
        renderer_.RenderGlyphSmooth(frame, Point{cell_x, cell_y}, b0, b1, fonts, style, colour_tables);
    else
        renderer_.RenderGlyphPlain(frame, Point{cell_x, cell_y}, b0, b1, fonts, style);
    const Rect cell{cell_x - 1, cell_y, ClampToInt(int64_t(cell_x) + 2 * int64_t(stroke_count) + char_advance),
                    ClampToInt(int64_t(cell_y) + line_height)};
    // When several characters can be drawn before the rectangle is queued, it must cover them all.
    // In timed typing a step draws one character, so its cell is enough. The cell begins one pixel
    // left of the pen: at cell_x = 100 with 2 strokes and an advance of 24 it runs from 99 to 128.
    if (instant || skip || whole_redraw || current_ms_per_char == 0)
        GrowDirty(cell);
    else
        dirty = cell;
}

// Draws the ruby above the line from the current pen, so it has to be called before the pen moves
// along the base characters. A base at least as long as the ruby shifts the run right by a third
// of a character. Without a ruby font nothing is drawn, but the rectangle still grows.
void CTextWin::DrawRuby(Surface& frame, int32_t advance, int32_t base_count, const std::string& ruby) {
    const int32_t w = char_advance;
    const int32_t n = int32_t(ruby.size() / 2);
    if (n == 0) return;
    const int32_t y = page.pen_y - w / 2 + 1;
    const int32_t x = base_count >= n ? page.pen_x + w / 3 : page.pen_x;
    if (fonts.ruby) {
        auto at = [&](int32_t k) { return ClampToInt(int64_t(x) + int64_t(k) * advance); };
        // All shadows are drawn before the first ruby character, so no shadow covers a neighbour.
        if (shadow)
            for (int32_t k = 0; k < n; ++k)
                DrawSjisPair(*fonts.ruby, frame, at(k) + 1, y + 1, uint8_t(ruby[2 * k]), uint8_t(ruby[2 * k + 1]),
                             shadow_colour);
        for (int32_t k = 0; k < n; ++k)
            DrawSjisPair(*fonts.ruby, frame, at(k), y, uint8_t(ruby[2 * k]), uint8_t(ruby[2 * k + 1]), text_colour);
    }
    // The whole ruby run (and its shadow) joins the dirty rectangle.
    const int64_t run = int64_t(n - 1) * advance + w / 3 + 1;
    GrowDirty(Rect{x, y, ClampToInt(x + std::max<int64_t>(run, 0)), y + w / 3 + 1});
}

// --- Typewriter ---------------------------------------------------------------------------

void CTextWin::EndOfRecord(uint8_t key) {
    PlaceClickWaitIcon(char_advance, line_height);
    NewLine();
    page.text_key = key;
    page.message += "\xFE\xFE";
    page_lines.push_back(current_page_line);
    current_page_line.clear();
    if (page.line_count > max_lines) BeginPageWait();
    if (line_height + page.pen_y + line_spacing >= Bottom()) {
        page.pen_x = Left();
        BeginPageWait();
    }
    page.record_position = 0;
}

int32_t CTextWin::StepTypewriter(Surface& frame, const ScriptRecordBuffer& record, int32_t elapsed_ms) {
    return StepRecord(&frame, record, elapsed_ms);
}

// Types one step, begins the page wait if the step was refused for lack of room, and then hands
// the dirty rectangle to the host. Clearing glyph_drawn afterwards keeps a later step without
// drawing from queuing the same area again.
int32_t CTextWin::RunTypewriterStep(Surface& frame, const ScriptRecordBuffer& record, int32_t elapsed_ms,
                                    MessageWindowHost& host) {
    const int32_t r = StepTypewriter(frame, record, elapsed_ms);
    if (r == 1 && page.message_started == 0) BeginPageWait();
    if (page.glyph_drawn) {
        host.QueueDirtyRect(dirty);
        page.glyph_drawn = 0;
    }
    return r;
}

// Returns 0 when the record is done, is not text or the window is hidden, and 1 while there is
// more to type or a click is awaited. The place in the text lives in page.record_position, so the
// caller passes the same record until it gets 0.
int32_t CTextWin::StepRecord(Surface* frame, const ScriptRecordBuffer& record, int32_t elapsed_ms) {
    if (!shown) return 0;
    if (page.wait_for_click && !skip) return 1;
    delay_accumulator = ClampToInt(int64_t(delay_accumulator) + elapsed_ms);
    // At 50 ms per character and 16 ms per call, the sums 16, 32 and 48 only wait and 64 types.
    // The accumulator then restarts from 0, so the surplus 14 ms are dropped.
    if (delay_accumulator < current_ms_per_char && skip == 0) return 1;
    dirty = Rect{Left(), Top(), 0, 0};
    delay_accumulator = 0;
    if (!record.IsTextRecord()) {
        page.record_position = 0;
        return 0;
    }
    const RecordText text(record);
    const int32_t t = text.Length();
    const uint8_t key = text.Key();
    backlog.ClearAppendFlags();
    if (page.record_position < 0) page.record_position = 0;
    // A record with an empty text also ends here on its first step and still takes its line.
    if (page.record_position >= t) {
        EndOfRecord(key);
        return 0;
    }
    const int32_t w = char_advance, h = line_height, s = line_spacing, p = pitch;
    do {
        int32_t& pos = page.record_position;
        if (pos >= t) {  // a ruby block ended the text
            EndOfRecord(key);
            return 0;
        }
        current_key = key;
        uint8_t raw[2];
        text.Raw(pos, raw);

        if (IsMaskedRubyMarker(raw[0], raw[1], key)) {
            // Position and message length are kept because ReadRubyBlock advances the one and
            // extends the other before it is known whether the block fits.
            const int32_t block_start = pos;
            const size_t message_before = page.message.size();
            RubyRead block = ReadRubyBlock(text, pos, page.message);
            pos = block.end;
            const int32_t m = int32_t(block.base_raw.size() / 2);
            const int32_t n = int32_t(block.ruby.size() / 2);
            const int32_t kept_instant = instant;
            // Set for the length of the block so that DrawPlainChar joins the cells into one
            // rectangle; otherwise only the last base character would be marked as changed.
            instant = 1;
            bool draw = true;
            // The base text is never split over two lines, so all of it plus one spare cell must
            // fit. With m = 3, w = 24 and Right() = 552, a pen at 460 gives 556 and the block
            // moves down.
            if (int64_t(m + 1) * w + page.pen_x >= Right()) {
                if (page.line_count < max_lines) {
                    NewLine();
                    // While skipping the block stays in the message and is not drawn.
                    if (skip) draw = false;
                } else {
                    PlaceClickWaitIcon(w, h);
                    page.pen_x = Left();
                    if (page.line_count != 0) {
                        page.wait_for_click = 1;
                        page.finish_on_click = 1;
                        current_ms_per_char = configured_ms_per_char;
                        // The page is full: the block is typed on the next page, after the
                        // click, rather than over the start of the last line.
                        page.message.resize(message_before);
                        pos = block_start;
                        instant = kept_instant;
                        return 1;
                    }
                }
            }
            if (draw) {
                // Spreads the ruby evenly over the base: w = 24, pitch 2, 2 base characters and 4
                // ruby pairs give 52 / 4 = 13 pixels each. The test for n also prevents a division
                // by zero.
                if (n > 0) DrawRuby(*frame, ClampToInt((int64_t(p) + w) * m / n), m, block.ruby);
                for (int32_t k = 0; k < m; ++k) {
                    const uint8_t* pr = reinterpret_cast<const uint8_t*>(block.base_raw.data()) + 2 * k;
                    DrawChar(*frame, pr);
                    page.pen_x += w + p;
                    current_page_line.append(block.base_plain, 2 * size_t(k), 2);
                }
                page.glyph_drawn = 1;
            }
            // Restored before continue, which jumps to the loop condition: in timed typing the
            // loop then ends, and the whole block has taken one step.
            instant = kept_instant;
            continue;
        }

        uint8_t pair[2];
        text.Plain(pos, pair);
        // The page is measured once per record, before its first character, and only if the flag
        // has not been cleared by an earlier refusal.
        if (pos == 0 && page.message_started == 1 && CheckPageOverflow(record) == 1) {
            delay_accumulator -= elapsed_ms;
            return 1;
        }
        page.message_started = 1;
        ApplyWaitChar(pair[0], pair[1]);
        if (ApplyLineBreakRule(record) != 0) {
            delay_accumulator -= elapsed_ms;
            return 1;
        }
        page.text_key = key;
        DrawChar(*frame, raw);
        AppendPair(page.message, pair[0], pair[1]);
        AppendPair(current_page_line, pair[0], pair[1]);
        page.glyph_drawn = 1;

        // The pen still stands on the character just drawn, hence two widths. With w = 24 and
        // Right() = 552, a pen at 504 gives 552 and the line is full.
        if (int64_t(page.pen_x) + 2 * w >= Right()) {
            // No room for another character on this line.
            page_lines.push_back(current_page_line);
            current_page_line.clear();
            if (h + page.pen_y + s >= Bottom()) {
                page.pen_x = Left();
                BeginPageWait();
            }
            if (page.line_count < max_lines) {
                NewLine();
                // True when fewer than two bytes follow the current pair: with t = 8 it holds at
                // pos = 6 but not at 4. The line has already been changed, so EndOfRecord is not
                // called; its NewLine would add an empty line.
                if (t <= pos + 3) {
                    PlaceClickWaitIcon(w, h);
                    pos = 0;
                    return 0;
                }
                pos += 2;
                if (skip) continue;
                return 1;
            }
            PlaceClickWaitIcon(w, h);
            page.pen_x = Left();
            BeginPageWait();
            // The character is already drawn and stored, so the position passes it before the
            // wait; otherwise it would be typed twice.
            pos += 2;
            return 1;
        }
        if (t <= pos + 3) {
            EndOfRecord(key);
            return 0;
        }
        pos += 2;
        page.pen_x += p + w;
    } while (instant == 1 || skip != 0 || current_ms_per_char == 0);
    return 1;
}

// Advances the pen, the message and the page lines as typing does, but draws nothing and does not
// wait for the delay. Unless skip is set it returns 1 after each wrapped line, with the position
// on the next pair, so the caller has to call again until it gets 0.
int32_t CTextWin::LayoutRecordInstant(const ScriptRecordBuffer& record, int32_t elapsed_ms) {
    if (!shown) return 0;
    dirty = Rect{Left(), Top(), 0, 0};
    if (!record.IsTextRecord()) {
        page.record_position = 0;
        return 0;
    }
    const RecordText text(record);
    const int32_t t = text.Length();
    const uint8_t key = text.Key();
    backlog.ClearAppendFlags();
    const int32_t w = char_advance, h = line_height, s = line_spacing, p = pitch, nn = stroke_count;
    int32_t& pos = page.record_position;
    if (pos < 0) pos = 0;
    // Closes the line much as EndOfRecord does, but does not begin a page wait.
    auto end_of_text = [&] {
        PlaceClickWaitIcon(w, h);
        NewLine();
        page.message += "\xFE\xFE";
        page_lines.push_back(current_page_line);
        current_page_line.clear();
        if (h + page.pen_y + s >= Bottom()) page.pen_x = Left();
        pos = 0;
        return 0;
    };
    // Every step consumes at least one pair, so half the length is a sufficient limit for the
    // loop.
    const int32_t steps = t / 2;
    for (int32_t step = 0; step < steps; ++step) {
        if (pos >= t) return end_of_text();
        uint8_t raw[2];
        text.Raw(pos, raw);
        if (IsMaskedRubyMarker(raw[0], raw[1], key)) {
            RubyRead block = ReadRubyBlock(text, pos, page.message);
            pos = block.end;
            const int32_t m = int32_t(block.base_raw.size() / 2);
            if (int64_t(m + 1) * w + page.pen_x >= Right()) {
                if (page.line_count < max_lines) {
                    NewLine();
                } else {
                    PlaceClickWaitIcon(w, h);
                    page.pen_x = Left();
                    if (page.line_count != 0) {
                        page.wait_for_click = 1;
                        page.finish_on_click = 1;
                        current_ms_per_char = configured_ms_per_char;
                    }
                }
            }
            // The ruby itself takes no width; it stays in the message, from which DrawWholeMessage
            // draws it.
            for (int32_t k = 0; k < m; ++k) {
                page.pen_x += p + w;
                current_page_line.append(block.base_plain, 2 * size_t(k), 2);
            }
            continue;
        }
        uint8_t pair[2];
        text.Plain(pos, pair);
        if (pos == 0 && page.message_started == 1 && CheckPageOverflow(record) == 1) {
            delay_accumulator -= elapsed_ms;
            return 1;
        }
        page.message_started = 1;
        if (ApplyLineBreakRule(record) != 0) {
            delay_accumulator -= elapsed_ms;
            return 1;
        }
        page.text_key = key;
        AppendPair(page.message, pair[0], pair[1]);
        AppendPair(current_page_line, pair[0], pair[1]);
        // Tested before the width, so the last pair does not wrap the line a second time.
        if (t <= pos + 3) return end_of_text();
        pos += 2;
        if (int64_t(page.pen_x) + 2 * nn + 2 * w < Right()) {
            page.pen_x += p + w;
            continue;
        }
        page_lines.push_back(current_page_line);
        current_page_line.clear();
        if (h + page.pen_y + s >= Bottom()) page.pen_x = Left();
        if (page.line_count >= max_lines) {
            PlaceClickWaitIcon(w, h);
            page.pen_x = Left();
            return 1;
        }
        NewLine();
        if (pos >= t) {  // nothing left after the wrap
            PlaceClickWaitIcon(w, h);
            pos = 0;
            return 0;
        }
        if (!skip) return 1;
    }
    return 0;
}

// --- Full redraw ----------------------------------------------------------------------------

int32_t CTextWin::DrawWholeMessage(Surface& frame) {
    ++whole_message_draws_;
    dirty = Rect{Left(), Top(), 0, 0};
    if (backlog_mode == 0) {
        text_colour = normal_colour;
    } else {
        const size_t count = backlog.voice_ids.size();
        int32_t voice = -1;
        // The cursor counts back from the newest entry: with 5 voices, cursor 1 picks index 3. A
        // cursor beyond the list picks the oldest, and a negative one leaves the voice at -1 and
        // the colour unchanged.
        if (backlog.cursor >= 0 && size_t(backlog.cursor) < count)
            voice = backlog.voice_ids[count - size_t(backlog.cursor) - 1];
        else if (count > 0 && backlog.cursor >= 0)
            voice = backlog.voice_ids[0];
        if (voice != -1) text_colour = highlight_colour;
    }
    const std::string& message = page.message;  // the walk never changes the message
    if (!message.empty()) {
        page.pen_x = Left();
        page.pen_y = Top();
        page.line_count = 0;
        page.second_line_count = 0;
    }
    // Makes DrawPlainChar gather all cells in one dirty rectangle, even when the typing delay is
    // not 0.
    whole_redraw = 1;
    page_lines.clear();
    current_page_line.clear();

    const int32_t w = char_advance, h = line_height, s = line_spacing, p = pitch, nn = stroke_count;
    const size_t len = message.size();
    auto byte = [&](size_t i) { return i < len ? uint8_t(message[i]) : uint8_t(0); };
    // Masking first cancels the unmasking in DrawChar, so the key of the last typed record does
    // not alter the text.
    auto draw_plain = [&](uint8_t b0, uint8_t b1) {
        uint8_t pair[2] = {b0, b1};
        MaskTextPair(pair, current_key);
        DrawChar(frame, pair);
    };
    bool just_broke = false;
    bool drawn = false;
    size_t i = 0;
    while (i + 1 < len) {
        const uint8_t b0 = byte(i), b1 = byte(i + 1);
        if (b0 == kRubyMarkerByte && b1 == kRubyMarkerByte) {
            size_t j = i + 2;
            size_t n = byte(j++);
            n = std::min(n, j < len ? (len - j) / 2 : 0);
            // substr throws when its start lies past the end, which happens if the message stops
            // right after the marker; the limit gives an empty ruby instead.
            const std::string ruby = message.substr(std::min(j, len), 2 * n);
            j += 2 * n;
            size_t m = byte(j++);
            m = std::min(m, j < len ? (len - j) / 2 : 0);
            const int32_t e = drawn ? 2 * nn : 0;
            if (int64_t(m + 1) * w + page.pen_x + e >= Right()) {
                if (page.line_count < max_lines) {
                    NewLine();
                } else {
                    PlaceClickWaitIcon(w, h);
                    page.pen_x = Left();
                    if (page.line_count != 0) {
                        page.wait_for_click = 1;
                        page.finish_on_click = 1;
                        current_ms_per_char = configured_ms_per_char;
                    }
                }
            }
            if (n > 0) DrawRuby(frame, ClampToInt((int64_t(p) + w) * int64_t(m) / int64_t(n)), int32_t(m), ruby);
            for (size_t k = 0; k < m; ++k, j += 2) {
                draw_plain(byte(j), byte(j + 1));
                page.pen_x += p + w;
                AppendPair(current_page_line, byte(j), byte(j + 1));
                just_broke = false;
                drawn = true;
            }
            i = j;
            continue;
        }
        AppendPair(current_page_line, b0, b1);
        i += 2;
        if (b0 == kLineBreakByte || b1 == kLineBreakByte) {
            // Breaks that follow each other directly move the pen down once; a drawn character
            // makes the next break count again.
            if (just_broke) continue;
            page.pen_y += s + h;
            ++page.line_count;
            ++page.second_line_count;
            page.pen_x = Left();
            page_lines.push_back(current_page_line);
            current_page_line.clear();
            just_broke = true;
            if (page.line_count > max_lines) {
                ResetPage();
                break;
            }
            if (page.pen_y + s + h >= Bottom()) {
                if (page.icon_replace_request) PlaceClickWaitIcon(w, h);
                ResetPage();
                break;
            }
            continue;
        }
        if (page.icon_replace_request) PlaceClickWaitIcon(w, h);
        draw_plain(b0, b1);
        just_broke = false;
        drawn = true;
        if (int64_t(page.pen_x) + 2 * w + 2 * nn < Right()) {
            page.pen_x += p + w;
            continue;
        }
        page.pen_x = Left();
        if (h + s + page.pen_y >= Bottom() || page.line_count >= max_lines) {
            if (page.icon_replace_request) PlaceClickWaitIcon(w, h);
            ResetPage();
            break;
        }
        ++page.line_count;
        ++page.second_line_count;
        page.pen_y += h + s;
    }
    whole_redraw = 0;
    // The highlight applies to this redraw only; typing goes on in the normal colour.
    text_colour = normal_colour;
    return 1;
}
