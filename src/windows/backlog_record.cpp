#include "windows/backlog_record.h"

int32_t BacklogRecord::Append(const std::string& message, int32_t value) {
    if (cursor != -1 || message.empty() || message_appended != 0) return 0;
    if (messages.size() >= kMaxEntries) {
        messages.erase(messages.begin());
        if (!values.empty()) values.erase(values.begin());
    }
    messages.push_back(message);
    values.push_back(value);
    message_appended = 1;
    return 1;
}

void BacklogRecord::AppendVoice(int32_t voice_id) {
    if (cursor != -1 || voice_appended != 0) return;
    if (voice_ids.size() >= kMaxEntries) voice_ids.erase(voice_ids.begin());
    voice_ids.push_back(voice_id);
    voice_appended = 1;
}

void BacklogRecord::Clear() {
    messages.clear();
    voice_ids.clear();
    values.clear();
    cursor = -1;
    message_appended = 0;
    voice_appended = 0;
}
