#include "gamedata/system_file_builder.h"

#include <iterator>
#include <stdexcept>

#include "archive/format_constants.h"
#include "gamedata/record_stream.h"

std::string EncodeSettingValue(int32_t value) {
    if (value == -1) return {};
    if (value < 0) throw std::invalid_argument("a setting value below -1 cannot be coded");
    std::string out;
    int32_t rest = value;
    while (rest > kSettingsMaxValueByte) {
        out.push_back(char(kSettingsMaxValueByte));
        rest -= kSettingsMaxValueByte;
    }
    if (rest > 0 || out.empty()) out.push_back(char(rest));
    return out;
}

std::string EncodeSettingsText(const std::vector<std::pair<std::string, int32_t>>& keys) {
    std::string out(1, char(kSettingsSeparator));  // byte 0 is not read
    for (const auto& [key, value] : keys) {
        out += key;
        if (key.empty() || key.back() != ':') out.push_back(':');
        out += EncodeSettingValue(value);
        out.push_back(char(kSettingsSeparator));
    }
    return out;
}

namespace {

// high x 254 + low; 0xFF bytes count as 0, so 254 and 255 need a high byte of 1.
void AppendStyleNumber(std::string& out, int32_t value) {
    int32_t high = value / 254;
    int32_t low = value % 254;
    if (low < 0) {
        low += 254;
        high -= 1;
    }
    out.push_back(char(int8_t(high)));
    out.push_back(char(uint8_t(low)));
}

}  // namespace

std::string EncodeSaveListStyle(const SaveListStyle& style) {
    std::string out = style.name;
    out.push_back(char(kSettingsSeparator));
    AppendStyleNumber(out, style.background_picture);
    for (const int32_t* colour : {style.empty_thumbnail, style.text, style.new_label, style.row,
                                  style.highlighted_row}) {
        for (int k = 0; k < 3; ++k) AppendStyleNumber(out, colour[k] & 0xFF);
    }
    return out;
}

std::string BuildSystemFile(const SystemFileContent& content, LzssMode mode, DigitForm form) {
    std::vector<std::string> records(std::begin(content.records), std::end(content.records));
    records.insert(records.end(), content.extra_records.begin(), content.extra_records.end());
    // A record of length 0 gives no line and would shift the ones after it: an empty
    // record before a non-empty one is written as one zero byte; trailing empty records
    // are left out (missing records read as empty).
    while (!records.empty() && records.back().empty()) records.pop_back();
    std::vector<ScriptLine> lines;
    for (const std::string& r : records) lines.push_back({r.empty() ? std::string(1, '\0') : r, 0});
    return BuildSystemContainer(BuildRecordStream(lines), content.blob1, content.blob2, mode, form);
}
