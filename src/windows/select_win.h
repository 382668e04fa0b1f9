// CSelectWin: a list of choices the script builds before it waits for the player's pick:
// the texts (plain Shift-JIS pairs, each ending with one 0xFE byte), the value each choice
// gives, and what the pick does with it (kind 1 stores it in the result variable, kind 2
// continues the script at that line). The message window's own list is a CSelectWin; the
// pop-up box and the button-row window derive from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/cdata.h"

struct ScriptRecordBuffer;

// The list's fields that a kept copy takes over as a whole: texts, values and the ints
// from pending value to cancel value.
struct SelectListFields {
    std::vector<std::string> texts;
    std::vector<int32_t> values;
    int32_t pending_value = 0;
    int32_t result_variable = 0;
    int32_t shown = 0;
    int32_t hovered = -1;
    int32_t redraw = 1;
    int32_t new_choice = 0;
    int32_t kind = 0;
    int32_t font_size = 0;
    int32_t cancel_value = -1;
};

class CSelectWin : public CData, public SelectListFields {
public:
    static constexpr char kChoiceEnd = '\xFE';

    CSelectWin();
    ~CSelectWin() override;

    // Block: text count, each text (length + bytes), value count, each value, shown, kind,
    // result variable, font size, cancel value, continued.
    void SaveState() override;
    // Reads that block; texts are cut at their first zero byte; redraw becomes 1.
    void LoadState() override;
    // Copies texts, values and every int from pending value to row pitch.
    void Assign(const CSelectWin& other);

    // Empties the list; kind, result variable and font size stay.
    void ClearChoices();
    // A text record ('S' + masked pairs) becomes a new choice (when new choice is set) or
    // continues the last one; other records are ignored.
    void AddChoiceFromRecord(const ScriptRecordBuffer& record);
    // The plain text of a text record, cut at its first zero byte, with the 0xFE ending.
    static std::string ChoiceText(const ScriptRecordBuffer& record);

    int32_t continued = 0;
    int32_t row_pitch = 0;

protected:
    // The base block, written after the buffer was reset / read from the current position.
    void WriteListBlock();
    void ReadListBlock();
    // Texts, values and the ints from pending value to cancel value.
    void AssignListFields(const CSelectWin& other) { SelectListFields::operator=(other); }
};
