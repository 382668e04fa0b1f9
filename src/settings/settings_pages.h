// The settings dialog and its three pages. The pages hold plain copies of the settings:
// the settings command fills them before the dialog runs and applies them afterwards,
// so a page changes nothing in the game by itself, except that the sound page lets the
// player hear a volume as soon as its slider is released.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialog_host.h"

// What the sound page's preview needs of the sound manager.
class VolumePreview {
public:
    virtual ~VolumePreview() = default;
    // The music at volume v at once (music file and streams), with the ducked volume.
    virtual void PreviewMusic(int32_t v) = 0;
    // The voice stopped, its volume set to v, and voice entry 0 played; false when the
    // entry could not be played.
    virtual bool PreviewVoice(int32_t v) = 0;
    // The background voice restarted when set and ended, at volume v.
    virtual void PreviewBgVoice(int32_t v) = 0;
};

// Template 155: the four volumes (hundredths of a decibel, slider position = volume +
// 5000 over 0..5000) and the six sound switches and options.
class CVolumeSet : public DialogHandler {
public:
    static constexpr int32_t kMusicSlider = 1009;
    static constexpr int32_t kSeSlider = 1010;
    static constexpr int32_t kVoiceSlider = 1011;
    static constexpr int32_t kBgVoiceSlider = 1057;

    int32_t bgm_volume = 0;
    int32_t voice_volume = 0;
    int32_t se_volume = 0;
    int32_t bg_voice_volume = 0;
    int32_t voice_on = 1;
    int32_t se_on = 1;
    int32_t bgm_on = 1;
    int32_t bg_voice_on = 1;
    int32_t stop_voice_on_advance = 0;
    int32_t lower_music_during_voice = 1;
    VolumePreview* preview = nullptr;

    void OnInit(Dialog& dialog) override;
    bool OnCommand(Dialog& dialog, int32_t id) override;
    void OnNotify(Dialog& dialog, int32_t id, DialogNotification code, int32_t value) override;
    // The previewed volume of the slider `id` released at `position`; a slider released
    // where its field already stands does nothing.
    void PreviewVolume(int32_t id, int32_t position);
    // OK: each volume from its slider.
    void ReadBack(const Dialog& dialog);

private:
    int32_t* SwitchOf(int32_t id);
};

// Template 159: text speed and auto-mode speed (slider position = 250 - milliseconds per
// character over 0..250; 250 is instant), auto mode, the skip option (ticked: skipping
// stops at unread pages) and the font. The style fields have no control and pass through.
class TextDialog : public DialogHandler {
public:
    static constexpr int32_t kSpeedSlider = 1009;
    static constexpr int32_t kAutoSlider = 1010;
    static constexpr int32_t kFontCombo = 1027;
    static constexpr int32_t kSpeedLabel = 1039;
    static constexpr int32_t kAutoLabel = 1040;

    int32_t speed_position = 0;
    int32_t auto_position = 0;
    int32_t auto_mode = 0;
    int32_t skip_effects_while_skipping = 0;
    int32_t skip_option = 0;
    int32_t font_index = 1;
    int32_t font_second = 1;
    int32_t font_third = 1;
    std::vector<std::string> font_names;  // Shift-JIS
    int32_t smooth = 0, shadow = 0, outline = 0, darken = 0;
    uint32_t text_colour = 0;
    uint32_t shadow_colour = 0;
    uint32_t custom_colours[2][16] = {};
    int32_t shown_speed = -1;
    int32_t shown_auto = -1;

    void OnInit(Dialog& dialog) override;
    bool OnCommand(Dialog& dialog, int32_t id) override;
    void OnNotify(Dialog& dialog, int32_t id, DialogNotification code, int32_t value) override;
    // The labels show 250 - each slider's position, as "%04d msec" and "%03d msec".
    void UpdateDelayLabels(Dialog& dialog);
    // OK: both positions and the font from the controls.
    void ReadBack(const Dialog& dialog);
};

// Template 169: full-screen scaling (0 hardware, 1 software), the refresh-rate choice
// (0 the mode's own rate, n the n-th listed rate) and the window transparency (0..255)
// with its percentage. The other fields have no control and pass through.
class DrawDialog : public DialogHandler {
public:
    static constexpr int32_t kRefreshCombo = 1027;
    static constexpr int32_t kTransparencySlider = 1009;
    static constexpr int32_t kPercentLabel = 1039;
    static constexpr int32_t kHardware = 1082;
    static constexpr int32_t kSoftware = 1083;

    int32_t transitions_off = 0;
    int32_t quit_confirmation = 0;
    int32_t refresh_index = 0;
    int32_t scaling = 0;
    std::vector<int32_t> refresh_rates;
    int32_t transparency = 0;
    double shown_percent_position = -1;
    int32_t option_words[3] = {};

    void OnInit(Dialog& dialog) override;
    bool OnCommand(Dialog& dialog, int32_t id) override;
    void OnNotify(Dialog& dialog, int32_t id, DialogNotification code, int32_t value) override;
    void UpdatePercentLabel(Dialog& dialog);
    void ReadBack(const Dialog& dialog);
};

// Template 158: the tabs "文字", "音声" and "画面" over the three pages; it reopens on
// the tab that was current when it last closed.
class TabDialog : public DialogHandler {
public:
    static constexpr int32_t kResultOk = 1;
    static constexpr int32_t kResultCancel = 2;

    CVolumeSet sound;
    TextDialog text;
    DrawDialog screen;
    int32_t result = 0;
    int32_t last_tab = 0;

    void OnInit(Dialog& dialog) override;
    bool OnCommand(Dialog& dialog, int32_t id) override;
    void OnNotify(Dialog& dialog, int32_t id, DialogNotification code, int32_t value) override;

private:
    void ShowTab(int32_t tab);
    Dialog* pages_[3] = {};  // text, sound, screen; valid while the dialog runs
};
