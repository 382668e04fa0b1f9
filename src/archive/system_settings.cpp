/*
 * Maps key positions to the settings fields through a table of member pointers, so that values can
 * be reached by index or by key text.
 */
#include "archive/system_settings.h"

// Entry i must be the field of kSystemSettingKeys[i]. Swapping two entries still compiles, but
// both keys then reach the wrong field.
int32_t SystemSettings::*const SystemSettings::kFields[kKeyCount] = {
    &SystemSettings::W,  &SystemSettings::H,  &SystemSettings::T,  &SystemSettings::C,
    &SystemSettings::F,  &SystemSettings::N,  &SystemSettings::X,  &SystemSettings::Y,
    &SystemSettings::AT, &SystemSettings::AL, &SystemSettings::AB, &SystemSettings::AR,
    &SystemSettings::M,  &SystemSettings::FR, &SystemSettings::FG, &SystemSettings::FB,
    &SystemSettings::BR, &SystemSettings::BG, &SystemSettings::BB, &SystemSettings::L,
    &SystemSettings::P,  &SystemSettings::GV, &SystemSettings::NV, &SystemSettings::BV,
    &SystemSettings::RC, &SystemSettings::NT, &SystemSettings::NL, &SystemSettings::NB,
    &SystemSettings::NR, &SystemSettings::NM, &SystemSettings::GM, &SystemSettings::TC,
    &SystemSettings::TX, &SystemSettings::TY, &SystemSettings::NC, &SystemSettings::NX,
    &SystemSettings::NY, &SystemSettings::VR, &SystemSettings::WH, &SystemSettings::QS,
    &SystemSettings::BS, &SystemSettings::RE, &SystemSettings::AV, &SystemSettings::S,
    &SystemSettings::US};

int32_t SystemSettings::Value(std::string_view key) const {
    if (!key.empty() && key.back() == ':') key.remove_suffix(1);
    for (size_t i = 0; i < kKeyCount; ++i) {
        std::string_view k = kSystemSettingKeys[i];
        // Both sides are compared without the colon, so "AT:" and "AT" both match the stored
        // "AT:". An empty key matches nothing and gives 0.
        k.remove_suffix(1);
        if (k == key) return At(i);
    }
    return 0;
}
