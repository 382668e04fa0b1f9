// The executive's block of a save file and the save title. Loading is bounded: a field
// whose bytes are missing keeps its value; a count larger than the bytes that remain reads
// the items that fit and ends the block there, so no later field is read from the wrong
// bytes; line lengths are cut to a line's 1024 bytes.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "archive/le_bytes.h"
#include "executive/main_executive.h"
#include "platform/clock.h"

namespace {

constexpr int32_t kPairBytes = 8;

}  // namespace

std::string MainExecutive::TimeStampText() {
    int hour = -1, minute = -1, year = 0, month = 0, day = 0;
    if (platform_.wall_clock) {
        DateTime now = platform_.wall_clock->Now();
        hour = now.hour;
        minute = now.minute;
        year = now.year;
        month = now.month;
        day = now.day;
    }
    char text[64];
    std::snprintf(text, sizeof text, "[%02d:%02d %d,%02d/%02d]", hour, minute, year, month, day);
    return text;
}

void MainExecutive::SaveState() {
    ResetState();
    // Time stamp.
    WriteString(TimeStampText());
    // The current line and the next raw line.
    WriteInt(script_.current_line.text_key);
    WriteInt(script_.current_line.data_length);
    WriteBytes(script_.current_line.data, script_.current_line.data_length);
    WriteInt(script_.next_line.data_length);
    WriteBytes(script_.next_line.data, script_.next_line.data_length);
    WriteInt(script_.current_line.read_position);
    // Call frames, oldest first.
    WriteInt(int32_t(vars_.call_stack.size()));
    for (const CallFrame& f : vars_.call_stack) {
        WriteInt(f.script);
        WriteInt(f.line);
        WriteInt(f.message_text_position);
        WriteInt(f.if_depth);
        WriteInt(f.call_local_count);
        WriteInt(int32_t(f.call_locals.size()));
        for (const auto& [key, value] : f.call_locals) {
            WriteInt(key);
            WriteInt(value);
        }
    }
    // The if depth, the game variables, the call-local count and the call-local variables.
    WriteInt(script_.if_depth);
    WriteInt(int32_t(vars_.game_variables.size()));
    for (const auto& [key, value] : vars_.game_variables) {
        WriteInt(key);
        WriteInt(value);
    }
    WriteInt(vars_.call_local_count);
    WriteInt(int32_t(vars_.call_local_variables.size()));
    for (const auto& [key, value] : vars_.call_local_variables) {
        WriteInt(key);
        WriteInt(value);
    }
    // Arrays 1 .. count - 1 (the last array is not saved).
    const int32_t arrays = int32_t(vars_.variable_arrays.size());
    for (int32_t k = 1; k <= arrays - 1; ++k) {
        auto* array = FindArray(k);
        WriteInt(array ? int32_t(array->size()) : 0);
        if (!array) continue;
        for (const auto& [element, value] : *array) {
            WriteInt(element);
            WriteInt(value);
        }
    }
    // The run state: frame animations, run mode, script, choice shown, line ended, line index.
    WriteInt(screen_.frame_animations);
    WriteInt(run_mode);
    WriteInt(script_.current_script);
    WriteInt(choice_shown);
    WriteInt(script_.operands.line_ended);
    WriteInt(CurrentScript().LineIndex());
    // Loaded pictures.
    std::vector<SavedPicture> pictures = LoadedPictures();
    WriteInt(int32_t(pictures.size()));
    for (const SavedPicture& p : pictures) {
        WriteInt(p.number);
        WriteInt(p.x);
        WriteInt(p.y);
        WriteInt(p.references);
    }
    // The waiting button set.
    WriteInt(button_set_wait);
    if (button_set_wait) {
        if (button_set_number == -1) {
            WriteInt(-1);
            WriteInt(-1);
            WriteInt(-1);
        } else {
            WriteInt(button_set_number);
            WriteInt(button_set_result_variable);
            WriteInt(button_set_mode);
            if (button_set_mode == 1)
                for (int32_t enabled : button_set_enabled) WriteInt(enabled);
        }
    }
    // The staging display entry of the pop-up box or the button-row list.
    staging.Serialize();
    WriteInt(staging.buffer.Length());
    WriteBytes(staging.buffer.Data(), staging.buffer.Length());
    // The second text area and the value registers.
    WriteInt(script_.second_text_area);
    for (int32_t r : vars_.value_registers) WriteInt(r);
}

int32_t MainExecutive::RemainingStateBytes() const {
    int64_t left = int64_t(StateSize()) - ReadPosition();
    return left < 0 ? 0 : int32_t(left);
}

int32_t MainExecutive::ReadCount(int32_t item_bytes) {
    int32_t n = 0;
    ReadInt(n);
    if (n < 0) return 0;
    int32_t fit = RemainingStateBytes() / item_bytes;
    if (n <= fit) return n;
    // The items that fit are read; the block ends with them.
    count_cut_ = true;
    return fit;
}

void MainExecutive::EndBlockIfCut() {
    if (!count_cut_) return;
    count_cut_ = false;
    char scratch[256];
    while (int32_t rest = RemainingStateBytes()) {
        int32_t step = rest > int32_t(sizeof scratch) ? int32_t(sizeof scratch) : rest;
        ReadBytes(scratch, step);
    }
}

void MainExecutive::ReadLine(ScriptRecordBuffer& line) {
    int32_t n = 0;
    ReadInt(n);
    if (n < 0) n = 0;
    if (n > RemainingStateBytes()) n = RemainingStateBytes();
    int32_t kept = n > ScriptRecordBuffer::kDataSize ? ScriptRecordBuffer::kDataSize : n;
    line.data_length = kept;
    ReadBytes(line.data, kept);
    // Bytes beyond a line's size are passed over.
    char scratch[256];
    for (int32_t rest = n - kept; rest > 0;) {
        int32_t step = rest > int32_t(sizeof scratch) ? int32_t(sizeof scratch) : rest;
        ReadBytes(scratch, step);
        rest -= step;
    }
}

void MainExecutive::LoadState() {
    count_cut_ = false;
    // The time stamp is passed over.
    {
        int32_t n = 0;
        ReadInt(n);
        if (n < 0) n = 0;
        if (n > RemainingStateBytes()) n = RemainingStateBytes();
        std::string skipped(size_t(n), '\0');
        ReadBytes(skipped.data(), n);
    }
    // The current line: its text key and bytes.
    script_.current_line.Clear();
    ReadInt(script_.current_line.text_key);
    ReadLine(script_.current_line);
    // The next raw line.
    script_.next_line.Clear();
    ReadLine(script_.next_line);
    // Read and not applied: the current line is read again from its start.
    {
        int32_t ignored = 0;
        ReadInt(ignored);
    }
    // Each frame needs at least its six integers.
    vars_.call_stack.clear();
    const int32_t frames = ReadCount(24);
    for (int32_t i = 0; i < frames; ++i) {
        CallFrame f;
        ReadInt(f.script);
        ReadInt(f.line);
        ReadInt(f.message_text_position);
        ReadInt(f.if_depth);
        ReadInt(f.call_local_count);
        const int32_t m = ReadCount(kPairBytes);
        for (int32_t j = 0; j < m; ++j) {
            int32_t key = 0, value = 0;
            ReadInt(key);
            ReadInt(value);
            f.call_locals[key] = value;
        }
        vars_.call_stack.push_back(std::move(f));
        if (count_cut_) break;
    }
    EndBlockIfCut();
    // The if depth and the game variables.
    ReadInt(script_.if_depth);
    {
        const int32_t g = ReadCount(kPairBytes);
        for (int32_t j = 0; j < g; ++j) {
            int32_t key = 0, value = 0;
            ReadInt(key);
            ReadInt(value);
            SetVariable(key, value);
        }
        EndBlockIfCut();
    }
    // The call-local count and variables.
    ReadInt(vars_.call_local_count);
    {
        const int32_t k = ReadCount(kPairBytes);
        for (int32_t j = 0; j < k; ++j) {
            int32_t key = 0, value = 0;
            ReadInt(key);
            ReadInt(value);
            vars_.call_local_variables[key] = value;
        }
        EndBlockIfCut();
    }
    // Arrays 1 .. count - 1, each emptied before its pairs are read.
    const int32_t arrays = int32_t(vars_.variable_arrays.size());
    for (int32_t k = 1; k <= arrays - 1; ++k) {
        const int32_t e = ReadCount(kPairBytes);
        auto* array = FindArray(k);
        if (array && ReadPosition() <= StateSize()) array->clear();
        for (int32_t j = 0; j < e; ++j) {
            int32_t element = 0, value = 0;
            ReadInt(element);
            ReadInt(value);
            if (array) (*array)[element] = value;
        }
        EndBlockIfCut();
    }
    // The run state, as saved.
    ReadInt(screen_.frame_animations);
    ReadInt(run_mode);
    ReadInt(script_.current_script);
    ReadInt(choice_shown);
    // A damaged file must not leave the choice-shown flag at a value it never has.
    if (choice_shown != 0) choice_shown = 1;
    ReadInt(script_.operands.line_ended);
    ReadInt(script_.restore_line_index);
    // Loaded pictures, each loaded again where it stood.
    {
        const int32_t p = ReadCount(16);
        for (int32_t j = 0; j < p; ++j) {
            SavedPicture pic;
            ReadInt(pic.number);
            ReadInt(pic.x);
            ReadInt(pic.y);
            ReadInt(pic.references);
            if (pic.number != -1) RestorePicture(pic);
        }
        EndBlockIfCut();
    }
    ResetStagingRegionGroup();
    // The waiting button set; its enabled flags only in mode 1.
    ReadInt(button_set_wait);
    if (button_set_wait) {
        int32_t number = -1, result_variable = -1, mode = -1;
        ReadInt(number);
        ReadInt(result_variable);
        ReadInt(mode);
        // A set number outside the list counts as none.
        const int32_t buttons = number == -1 ? -1 : ButtonSetButtonCount(number);
        if (buttons >= 0) {
            button_set_number = number;
            button_set_result_variable = result_variable;
            button_set_mode = mode;
            button_set_enabled.resize(size_t(buttons), 1);
            if (mode == 1) {
                for (int32_t& enabled : button_set_enabled) ReadInt(enabled);
            }
        }
    }
    // The staging display entry.
    {
        int32_t n = 0;
        ReadInt(n);
        if (n < 0) n = 0;
        if (n > RemainingStateBytes()) n = RemainingStateBytes();
        std::vector<uint8_t> bytes(static_cast<size_t>(n));
        ReadBytes(bytes.data(), n);
        // The fields present are read back in the order written; the rest keep their values,
        // and the picture stays.
        int32_t* const fields[] = {&staging.slot,  &staging.number,  &staging.x,     &staging.y,
                                   &staging.layer, &staging.visible, &staging.extra, &staging.state};
        LeReader in(bytes.data(), bytes.size());
        for (int32_t* field : fields)
            if (!in.Int(*field)) break;
    }
    // The second text area and the value registers.
    ReadInt(script_.second_text_area);
    for (int32_t& r : vars_.value_registers) ReadInt(r);
}

// 59: s text: the unmasked text is appended to the save title; an empty text empties it.
void MainExecutive::OpSetSaveTitle() {
    std::string stored = FetchStringArg();
    uint8_t k = stored.empty() ? 0 : uint8_t(stored[0]);
    if (k == 0) {
        saves_.save_title.clear();
        return;
    }
    saves_.save_title += UnmaskStringOperand(stored);
}

// 60: s text, kept as stored.
void MainExecutive::OpStoreString() { saves_.stored_string = FetchStringArg(); }
