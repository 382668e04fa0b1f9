/*
 * Runs the controls of the tabbed settings dialog and keeps each page's fields in step with them.
 * On opening, each page's OnInit loads its controls from fields that the caller has filled. While
 * the dialog is open, check boxes and radio buttons change their fields at once, whereas slider
 * positions are mostly left in the controls, with labels and sound previews following them. OK
 * makes the tab dialog call ReadBack on its three pages, which fetches the sliders and combo
 * boxes; Cancel skips that step, so the fields then hold only what clicks, a closed font list and
 * previews have changed.
 */
#include "settings/settings_pages.h"

#include <algorithm>
#include <cstdio>

#include "platform/cp932.h"
#include "../resources/dialog_templates.h"

namespace {

// Shifts volumes of -5000..0 to slider positions of 0..5000: volume -1200 sits at position 3800,
// and position 3800 reads back as -1200.
constexpr int32_t kVolumeOffset = 5000;
constexpr int32_t kSpeedRange = 250;

int32_t Clamp(int32_t v, int32_t low, int32_t high) { return std::clamp(v, low, high); }

// The format must take exactly one int32_t. Text beyond 31 characters is cut off, not written past
// the buffer.
std::string Format(const char* format, int32_t v) {
    char text[32];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

}  // namespace

// ---- The sound page ----------------------------------------------------------------------

void CVolumeSet::OnInit(Dialog& dialog) {
    const std::pair<int32_t, int32_t> sliders[] = {
        {kMusicSlider, bgm_volume}, {kVoiceSlider, voice_volume}, {kSeSlider, se_volume}, {kBgVoiceSlider, bg_voice_volume}};
    for (const auto& [id, volume] : sliders) {
        dialog.SetRange(id, 0, kVolumeOffset);
        // A volume outside the range is shown at the nearer end: -6000 gives position 0.
        dialog.SetValue(id, Clamp(volume + kVolumeOffset, 0, kVolumeOffset));
    }
    // Every id listed here must be known to SwitchOf, because its result is used without a null
    // test.
    for (int32_t id : {1013, 1014, 1015, 1044, 1025, 1038}) dialog.SetChecked(id, *SwitchOf(id) != 0);
}

// The one table from check box to field, shared by OnInit and OnCommand so that showing and
// toggling cannot disagree. Null for every other control.
int32_t* CVolumeSet::SwitchOf(int32_t id) {
    switch (id) {
        case 1013: return &bgm_on;
        case 1014: return &se_on;
        case 1015: return &voice_on;
        case 1044: return &bg_voice_on;
        case 1025: return &stop_voice_on_advance;
        case 1038: return &lower_music_during_voice;
        default: return nullptr;
    }
}

// The field is flipped, not read from the check box, so it stays right only if OnInit showed the
// same state. That is why ReadBack leaves the switches out.
bool CVolumeSet::OnCommand(Dialog&, int32_t id) {
    if (int32_t* field = SwitchOf(id)) *field = *field ? 0 : 1;
    return true;
}

// Waiting for the release keeps a drag from restarting the voice sample at each step.
void CVolumeSet::OnNotify(Dialog&, int32_t id, DialogNotification code, int32_t value) {
    if (code == DialogNotification::SliderReleased) PreviewVolume(id, value);
}

void CVolumeSet::PreviewVolume(int32_t id, int32_t position) {
    const int32_t v = Clamp(position, 0, kVolumeOffset) - kVolumeOffset;
    switch (id) {
        case kMusicSlider:
            if (v == bgm_volume) return;
            if (preview) preview->PreviewMusic(v);
            bgm_volume = v;
            break;
        case kVoiceSlider:
            if (v == voice_volume) return;
            // The field moves only when the sample played, so releasing the slider at the same
            // place after a failure tries again. The final value comes from ReadBack either way.
            if (preview && preview->PreviewVoice(v)) voice_volume = v;
            break;
        case kBgVoiceSlider:
            if (v == bg_voice_volume) return;
            if (preview) preview->PreviewBgVoice(v);
            bg_voice_volume = v;
            break;
        default: break;  // sound effects have no preview
    }
}

// Reads all four sliders, which also covers the sound effect slider and a voice volume whose
// preview failed; neither reached its field before.
void CVolumeSet::ReadBack(const Dialog& dialog) {
    auto volume = [&](int32_t id) { return Clamp(dialog.Value(id), 0, kVolumeOffset) - kVolumeOffset; };
    bgm_volume = volume(kMusicSlider);
    voice_volume = volume(kVoiceSlider);
    se_volume = volume(kSeSlider);
    bg_voice_volume = volume(kBgVoiceSlider);
}

// ---- The text page -----------------------------------------------------------------------

void TextDialog::OnInit(Dialog& dialog) {
    dialog.ClearItems(kFontCombo);
    for (const std::string& name : font_names) dialog.AddItem(kFontCombo, name);
    dialog.SetRange(kSpeedSlider, 0, kSpeedRange);
    dialog.SetValue(kSpeedSlider, Clamp(speed_position, 0, kSpeedRange));
    dialog.SetRange(kAutoSlider, 0, kSpeedRange);
    dialog.SetValue(kAutoSlider, Clamp(auto_position, 0, kSpeedRange));
    dialog.SetChecked(1013, auto_mode != 0);
    // The box shows the opposite of the field: skip_option 0 is ticked, 1 is not.
    dialog.SetChecked(1014, 1 - skip_option != 0);
    // Delays run from 0 to 250, so -1 matches none of them and both labels are written on opening,
    // even for a delay shown the last time. The sliders must already be set, because the labels
    // are worked out from them.
    shown_speed = shown_auto = -1;
    UpdateDelayLabels(dialog);
    // Comes after the names are added, since the selection is an index into that list.
    dialog.SetValue(kFontCombo, font_index);
}

// The ids count only within a page: 1013 and 1014 are sound switches on the sound page and auto
// mode and the skip option here.
bool TextDialog::OnCommand(Dialog&, int32_t id) {
    if (id == 1013) auto_mode = auto_mode ? 0 : 1;
    if (id == 1014) skip_option = skip_option ? 0 : 1;
    return true;
}

void TextDialog::OnNotify(Dialog& dialog, int32_t id, DialogNotification code, int32_t value) {
    if (id == kFontCombo && code == DialogNotification::ComboClosed) font_index = value;
    if (code == DialogNotification::SliderMoved || code == DialogNotification::SliderReleased) UpdateDelayLabels(dialog);
}

// Called for either slider, but rewrites only the label whose delay changed. Position 220 on both
// gives "0030 msec" and "030 msec".
void TextDialog::UpdateDelayLabels(Dialog& dialog) {
    const int32_t speed = kSpeedRange - Clamp(dialog.Value(kSpeedSlider), 0, kSpeedRange);
    if (speed != shown_speed) {
        shown_speed = speed;
        dialog.SetText(kSpeedLabel, Format("%04d msec", speed));
    }
    const int32_t automatic = kSpeedRange - Clamp(dialog.Value(kAutoSlider), 0, kSpeedRange);
    if (automatic != shown_auto) {
        shown_auto = automatic;
        dialog.SetText(kAutoLabel, Format("%03d msec", automatic));
    }
}

void TextDialog::ReadBack(const Dialog& dialog) {
    speed_position = Clamp(dialog.Value(kSpeedSlider), 0, kSpeedRange);
    auto_position = Clamp(dialog.Value(kAutoSlider), 0, kSpeedRange);
    font_index = dialog.Value(kFontCombo);
}

// ---- The screen page ---------------------------------------------------------------------

void DrawDialog::OnInit(Dialog& dialog) {
    dialog.ClearItems(kRefreshCombo);
    dialog.AddItem(kRefreshCombo, "default (60Hz)");
    // Item 0 is the default, so item n stands for refresh_rates[n - 1], the same rule
    // EnterExclusiveFullScreen uses to read the choice. With no listed rates, item 1 is 60Hz,
    // which is also what that method then sets.
    for (int32_t rate : refresh_rates) dialog.AddItem(kRefreshCombo, Format("%dHz", rate));
    if (refresh_rates.empty()) dialog.AddItem(kRefreshCombo, "60Hz");
    dialog.SetValue(kRefreshCombo, refresh_index);
    dialog.SetRange(kTransparencySlider, 0, 255);
    dialog.SetValue(kTransparencySlider, Clamp(transparency, 0, 255));
    shown_percent_position = -1;
    UpdatePercentLabel(dialog);
    dialog.SetChecked(scaling == 0 ? kHardware : kSoftware, true);
}

bool DrawDialog::OnCommand(Dialog&, int32_t id) {
    if (id == kHardware) scaling = 0;
    if (id == kSoftware) scaling = 1;
    return true;
}

void DrawDialog::OnNotify(Dialog& dialog, int32_t, DialogNotification code, int32_t) {
    if (code == DialogNotification::SliderMoved || code == DialogNotification::SliderReleased) UpdatePercentLabel(dialog);
}

void DrawDialog::UpdatePercentLabel(Dialog& dialog) {
    static const std::string kFormat = Sjis("%d ％");
    const int32_t position = Clamp(dialog.Value(kTransparencySlider), 0, 255);
    if (double(position) == shown_percent_position) return;
    // Truncates, so 128 gives 50 and 254 gives 99; 255 is set to 100 directly and does not depend
    // on the floating-point result.
    const int32_t percent = position == 255 ? 100 : int32_t(double(position) / 255.0 * 100.0);
    dialog.SetText(kPercentLabel, Format(kFormat.c_str(), percent));
    shown_percent_position = position;
}

void DrawDialog::ReadBack(const Dialog& dialog) {
    transparency = Clamp(dialog.Value(kTransparencySlider), 0, 255);
    refresh_index = dialog.Value(kRefreshCombo);
}

// ---- The dialog --------------------------------------------------------------------------

void TabDialog::OnInit(Dialog& dialog) {
    // The order of the captions must match pages_, because the tab number is used directly as the
    // page index.
    for (const char* caption : {"文字", "音声", "画面"}) dialog.AddItem(kSettingsTabId, Sjis(caption));
    const Point origin{20, 40};
    pages_[0] = &dialog.AddPage(kDialog159, origin, text);
    pages_[1] = &dialog.AddPage(kDialog155, origin, sound);
    pages_[2] = &dialog.AddPage(kDialog169, origin, screen);
    // A remembered tab outside 0..2 would show no page at all, so it falls back to the first.
    if (last_tab < 0 || last_tab > 2) last_tab = 0;
    ShowTab(last_tab);
    dialog.SetValue(kSettingsTabId, last_tab);
}

void TabDialog::ShowTab(int32_t tab) {
    if (tab < 0 || tab > 2) return;
    for (int32_t i = 0; i < 3; ++i)
        if (pages_[i]) pages_[i]->SetShown(i == tab);
}

void TabDialog::OnNotify(Dialog&, int32_t id, DialogNotification code, int32_t value) {
    if (id == kSettingsTabId && code == DialogNotification::TabChanged) ShowTab(value);
}

// ReadBack has to run here, while the controls still exist. Cancel leaves the volume fields at
// their last preview, and RunSettingsDialog uses them to see what must be undone.
bool TabDialog::OnCommand(Dialog& dialog, int32_t id) {
    if (id == DialogCommand::Ok) {
        if (pages_[1]) sound.ReadBack(*pages_[1]);
        if (pages_[0]) text.ReadBack(*pages_[0]);
        if (pages_[2]) screen.ReadBack(*pages_[2]);
        result = kResultOk;
        last_tab = dialog.Value(kSettingsTabId);
    } else if (id == DialogCommand::Cancel) {
        result = kResultCancel;
        last_tab = dialog.Value(kSettingsTabId);
    }
    return true;
}
