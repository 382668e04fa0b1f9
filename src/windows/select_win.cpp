#include "windows/select_win.h"

#include "archive/script_text.h"
#include "windows/text_record.h"

CSelectWin::CSelectWin() = default;
CSelectWin::~CSelectWin() = default;

void CSelectWin::ClearChoices() {
    texts.clear();
    values.clear();
    pending_value = 0;
    shown = 0;
    hovered = -1;
    redraw = 1;
    new_choice = 0;
    cancel_value = -1;
    continued = 0;
    row_pitch = 0;
}

std::string CSelectWin::ChoiceText(const ScriptRecordBuffer& record) {
    std::string text;
    const int32_t length = record.data_length > ScriptRecordBuffer::kDataSize ? ScriptRecordBuffer::kDataSize
                                                                               : record.data_length;
    const uint8_t key = uint8_t(record.text_key);
    for (int32_t i = 1; i < length; i += 2) {
        uint8_t pair[2] = {uint8_t(record.data[i]),
                           i + 1 < ScriptRecordBuffer::kDataSize ? uint8_t(record.data[i + 1]) : uint8_t(0)};
        UnmaskTextPair(pair, key);
        if (pair[0] == 0) break;
        text.push_back(char(pair[0]));
        if (pair[1] == 0) break;
        text.push_back(char(pair[1]));
    }
    text.push_back(kChoiceEnd);
    return text;
}

void CSelectWin::AddChoiceFromRecord(const ScriptRecordBuffer& record) {
    if (!record.IsTextRecord()) return;
    std::string text = ChoiceText(record);
    // A record with no choice to continue starts one with the pending value.
    if (new_choice == 1 || texts.empty()) {
        texts.push_back(std::move(text));
        values.push_back(pending_value);
        new_choice = 0;
        return;
    }
    texts.back() += text;
    continued = 1;
}

void CSelectWin::WriteListBlock() {
    WriteInt(int32_t(texts.size()));
    for (const std::string& t : texts) WriteString(t);
    WriteInt(int32_t(values.size()));
    for (int32_t v : values) WriteInt(v);
    WriteInt(shown);
    WriteInt(kind);
    WriteInt(result_variable);
    WriteInt(font_size);
    WriteInt(cancel_value);
    WriteInt(continued);
}

void CSelectWin::ReadListBlock() {
    texts.clear();
    values.clear();
    // Counts are checked against the bytes left: each text needs at least its length
    // field, each value four bytes.
    int32_t n = 0;
    ReadInt(n);
    for (int32_t i = 0; i < n && int64_t(StateSize()) - ReadPosition() >= 4; ++i) {
        std::string t;
        ReadString(t);
        const size_t zero = t.find('\0');
        if (zero != std::string::npos) t.resize(zero);
        texts.push_back(std::move(t));
    }
    int32_t m = 0;
    ReadInt(m);
    for (int32_t i = 0; i < m && int64_t(StateSize()) - ReadPosition() >= 4; ++i) {
        int32_t v = 0;
        ReadInt(v);
        values.push_back(v);
    }
    ReadInt(shown);
    ReadInt(kind);
    ReadInt(result_variable);
    ReadInt(font_size);
    ReadInt(cancel_value);
    ReadInt(continued);
    redraw = 1;
}

void CSelectWin::SaveState() {
    ResetState();
    WriteListBlock();
}

void CSelectWin::LoadState() { ReadListBlock(); }

void CSelectWin::Assign(const CSelectWin& other) {
    if (&other == this) return;
    AssignListFields(other);
    continued = other.continued;
    row_pitch = other.row_pitch;
}
