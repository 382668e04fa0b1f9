/*
 * Stores finished pages and their voices oldest first, dropping the front entry at the limit, and
 * reads them back through a cursor that counts from the newest.
 */
#include "windows/backlog_record.h"

int32_t BacklogRecord::Append(const std::string& message, int32_t value) {
    // The flag set below blocks a second append until ClearAppendFlags or Clear resets it.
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

// Voices have their own flag and list length, so a voice matches a page only by its distance from
// the newest entry.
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

namespace {

// The index of the entry under `cursor` among `count` entries, -1 for none.
int64_t EntryIndex(int32_t cursor, size_t count) {
    if (count == 0 || cursor < 0) return -1;
    // With 3 entries, cursor 0 gives index 2, the newest, and cursor 2 gives index 0.
    if (size_t(cursor) < count) return int64_t(count) - cursor - 1;
    return 0;
}

}  // namespace

int32_t BacklogRecord::CurrentVoice() const {
    const int64_t i = EntryIndex(cursor, voice_ids.size());
    return i < 0 ? -1 : voice_ids[size_t(i)];
}

std::string BacklogRecord::EntryText() const {
    const int64_t i = EntryIndex(cursor, messages.size());
    return i < 0 ? std::string() : messages[size_t(i)];
}
