// BacklogRecord: the last finished messages of the message window (at most 101) with the
// voice played for each and the page height each one used. The message window appends a
// page once however often it is finished, and only while no entry is being browsed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class BacklogRecord {
public:
    static constexpr size_t kMaxEntries = 101;

    // Appends a finished page; 1 when it was appended (the cursor is live, the message is
    // not empty, and nothing was appended since the append flags were cleared).
    int32_t Append(const std::string& message, int32_t value);
    void AppendVoice(int32_t voice_id);
    void Clear();
    void ClearAppendFlags() {
        message_appended = 0;
        voice_appended = 0;
    }
    size_t Count() const { return messages.size(); }
    // The voice id and the text of the entry under the cursor (the oldest entry when the
    // cursor lies past it); -1 and an empty text when there is no entry or the cursor is
    // live.
    int32_t CurrentVoice() const;
    std::string EntryText() const;

    // Oldest first.
    std::vector<std::string> messages;
    std::vector<int32_t> voice_ids;
    std::vector<int32_t> values;
    int32_t cursor = -1;  // -1 live, else 0 newest .. count - 1 oldest
    int32_t message_appended = 0;
    int32_t voice_appended = 0;
};
