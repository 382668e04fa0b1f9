// SystemSettings: the int32 values of the system file's keys, read once at start-up.
// Each field is named after its key without the colon ("W:" is W); the fields are in the
// parser's key order, and kSystemSettingKeys lists the keys in that order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct SystemSettings {
    int32_t W = 0;   // game screen width
    int32_t H = 0;   // game screen height
    int32_t T = 0;   // message window frame: picture, animation slot, or 9999 for button sets
    int32_t C = 0;   // click-wait icon animation
    int32_t F = 0;   // glyph size
    int32_t N = 0;   // character pitch part (and stroke count)
    int32_t X = 0;   // character pitch part
    int32_t Y = 0;   // line spacing
    int32_t AT = 0, AL = 0, AB = 0, AR = 0;  // text area 1: top, left, bottom, right
    int32_t M = 0;   // lines of text area 1
    int32_t FR = 0, FG = 0, FB = 0;  // message text colour
    int32_t BR = 0, BG = 0, BB = 0;  // text shadow colour
    int32_t L = 0;   // layer count
    int32_t P = 0;   // pop-up choice box frame picture
    int32_t GV = 0;  // global variable count
    int32_t NV = 0;  // game variable count
    int32_t BV = 0;  // picture seen flag count
    int32_t RC = 0;  // right-click script
    int32_t NT = 0, NL = 0, NB = 0, NR = 0;  // text area 2: top, left, bottom, right
    int32_t NM = 0;  // lines of text area 2
    int32_t GM = 0;  // text area in use at start: 0 area 1, otherwise area 2
    int32_t TC = 0, TX = 0, TY = 0;  // text area 1: fixed click-wait icon position
    int32_t NC = 0, NX = 0, NY = 0;  // text area 2: fixed click-wait icon position
    int32_t VR = 0;  // save-data version
    int32_t WH = 0;  // wheel script
    int32_t QS = 0, BS = 0, RE = 0;  // stored, unused
    int32_t AV = 0;  // variable array count
    int32_t S = 0, US = 0;  // button pictures of the button-row choice window

    static constexpr size_t kKeyCount = 45;

    // The field of key i in key order (0 <= i < kKeyCount).
    int32_t& At(size_t i) { return this->*kFields[i]; }
    int32_t At(size_t i) const { return this->*kFields[i]; }
    // The value of a key given with or without its colon ("W:" or "W"); 0 when unknown.
    int32_t Value(std::string_view key) const;

private:
    static int32_t SystemSettings::*const kFields[kKeyCount];
};

// The keys with their colons, in the parser's order (the order of the fields above).
inline constexpr std::string_view kSystemSettingKeys[SystemSettings::kKeyCount] = {
    "W:",  "H:",  "T:",  "C:",  "F:",  "N:",  "X:",  "Y:",  "AT:", "AL:", "AB:", "AR:",
    "M:",  "FR:", "FG:", "FB:", "BR:", "BG:", "BB:", "L:",  "P:",  "GV:", "NV:", "BV:",
    "RC:", "NT:", "NL:", "NB:", "NR:", "NM:", "GM:", "TC:", "TX:", "TY:", "NC:", "NX:",
    "NY:", "VR:", "WH:", "QS:", "BS:", "RE:", "AV:", "S:",  "US:"};

static_assert(sizeof(SystemSettings) == SystemSettings::kKeyCount * sizeof(int32_t),
              "SystemSettings holds exactly one int32 per key");

