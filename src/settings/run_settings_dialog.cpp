// The settings command: every current setting copied into the pages of the settings
// dialog, the dialog run, and then either the sound page's previews undone (Cancel) or
// each setting the player changed applied to its owner (OK). Nothing is written here: the
// settings reach the global save file with its next write.
#include <algorithm>

#include "executive/main_executive.h"
#include "../resources/dialog_templates.h"
#include "settings/settings_display.h"

namespace {

// Slider position and delay mirror each other around this value, so one subtraction converts both
// ways: 30 ms per character is position 220, and position 220 gives 30 ms again in ApplySettings.
// The pages in settings_pages.cpp use a constant of their own with the same value; change the two
// together.
constexpr int32_t kSpeedRange = 250;

// The sound page's preview, played through the sound manager.
class SoundPreview : public VolumePreview {
public:
    SoundPreview(Sound& sound, LZW& lzw) : sound_(sound), lzw_(lzw) {}
    void PreviewMusic(int32_t v) override {
        sound_.SetBgmVolume(v);
        sound_.UpdateDuckedVolume();
    }
    // The volume is stored before the entry is read, so a false result still leaves
    // sound_.voice_volume at v. RunSettingsDialog relies on knowing this when it puts the volume
    // back after Cancel.
    bool PreviewVoice(int32_t v) override {
        sound_.StopVoice();
        sound_.voice_volume = v;
        if (!lzw_.ReadVoiceEntry(0, sound_.SoundData())) return false;
        if (!sound_.LoadBuffer(SoundSlot::kVoice)) return false;
        sound_.PlayVoice();
        return true;
    }
    void PreviewBgVoice(int32_t v) override {
        if (sound_.bg_voice_set) sound_.RestartBgVoiceIfEnded();
        sound_.SetBgVoiceVolume(v);
    }

private:
    Sound& sound_;
    LZW& lzw_;
};

// -1 means that no font was chosen and is shown as index 1. Other values pass unchanged, even one
// outside the font list; ApplySettings checks the range on OK.
int32_t FontOrDefault(int32_t choice) { return choice == -1 ? 1 : choice; }

}  // namespace

// Does nothing without a dialog host. settings_dialog_ outlives the call, so the pages still hold
// the values of the last run and every field has to be filled again before RunModal.
void MainExecutive::RunSettingsDialog(SettingsDisplay& display) {
    if (!platform_.dialogs) return;
    TabDialog& d = settings_dialog_;
    SoundPreview preview(sound, lzw_);

    // The pages from the settings' owners.
    CVolumeSet& s = d.sound;
    s.bgm_volume = sound.bgm_volume;
    s.voice_volume = sound.voice_volume;
    s.se_volume = sound.se_volume;
    // While the background voice is ducked, its current volume is the lowered one and the player's
    // own value waits in saved_bg_voice_volume. The page has to show the player's value, or OK
    // would store the lowered one as the setting.
    s.bg_voice_volume = sound.bg_voice_ducked ? sound.saved_bg_voice_volume : sound.bg_voice_volume;
    s.voice_on = sound.voice_on;
    s.se_on = sound.se_on;
    s.bgm_on = sound.bgm_on;
    s.bg_voice_on = sound.bg_voice_on;
    s.stop_voice_on_advance = sound.stop_voice_on_advance;
    s.lower_music_during_voice = sound.lower_music_during_voice;
    s.preview = &preview;
    // Noted before the dialog runs because a preview changes both the sound manager and the page's
    // field. The sound effect volume needs no note: its slider has no preview.
    const int32_t noted_music = s.bgm_volume, noted_bg_voice = s.bg_voice_volume, noted_voice = s.voice_volume;

    TextDialog& t = d.text;
    CTextWin& w = text_win;
    // The clamp keeps the slider in range for long delays: 400 ms would give -150 and is shown as
    // position 0.
    t.speed_position = std::clamp(kSpeedRange - w.current_ms_per_char, 0, kSpeedRange);
    t.auto_position = std::clamp(kSpeedRange - w.auto_ms_per_char, 0, kSpeedRange);
    t.auto_mode = w.auto_flag;
    t.skip_effects_while_skipping = settings_.skip_effects_while_skipping;
    t.skip_option = skip_unread_option;
    t.font_index = FontOrDefault(font_choice_copies[0]);
    t.font_second = FontOrDefault(font_choice_copies[1]);
    t.font_third = FontOrDefault(font_choice_copies[2]);
    t.font_names = w.face_names;
    t.smooth = w.smooth;
    t.shadow = w.shadow;
    t.outline = w.outline;
    t.darken = w.darken;
    t.text_colour = w.text_colour;
    t.shadow_colour = w.shadow_colour;
    // Two rows of 16 colours lie together in memory, so they are copied as one run of 32. Both
    // arrays must keep this shape.
    std::copy(&w.custom_colours[0][0], &w.custom_colours[0][0] + 32, &t.custom_colours[0][0]);

    DrawDialog& g = d.screen;
    g.transitions_off = settings_.transitions_off;
    g.quit_confirmation = settings_.quit_confirmation;
    g.refresh_index = display.RefreshChoice();
    g.scaling = display.Scaling();
    g.refresh_rates = display.RefreshRates();
    g.transparency = w.window_alpha;
    std::copy(settings_.option_words, settings_.option_words + 3, g.option_words);

    platform_.dialogs->RunModal(kDialog158, d);
    // The preview object lives on this function's stack while the page outlives the call, so the
    // pointer must not remain set.
    s.preview = nullptr;

    // The result is set by TabDialog::OnCommand. On Cancel the pages were not read back, so a
    // volume field that differs from its noted value can only have been moved by a preview.
    if (d.result != TabDialog::kResultOk) {
        // Cancel (Esc and the close box too): the previews are put back.
        if (s.bgm_volume != noted_music) {
            sound.SetBgmVolume(noted_music);
            sound.UpdateDuckedVolume();
        }
        if (s.bg_voice_volume != noted_bg_voice) {
            if (sound.bg_voice_ducked)
                sound.saved_bg_voice_volume = noted_bg_voice;
            else
                sound.SetBgVoiceVolume(noted_bg_voice);
        }
        // Put back without a comparison: a voice preview that failed has changed the sound
        // manager's volume but not the page's field, so comparing the field would miss it.
        sound.voice_volume = noted_voice;
        return;
    }
    ApplySettings(display);
}

// Runs only after OK, when TabDialog has read the controls back into the pages. Most values are
// compared with their owner first, so that an unchanged setting does not set off a redraw, a font
// rebuild or a mode change.
void MainExecutive::ApplySettings(SettingsDisplay& display) {
    const CVolumeSet& s = settings_dialog_.sound;
    const TextDialog& t = settings_dialog_.text;
    const DrawDialog& g = settings_dialog_.screen;
    CTextWin& w = text_win;

    // Sound: the volumes, the switches, the two options.
    if (s.bgm_volume != sound.bgm_volume) {
        sound.SetBgmVolume(s.bgm_volume);
        sound.UpdateDuckedVolume();
    }
    sound.voice_volume = s.voice_volume;
    sound.se_volume = s.se_volume;
    // During ducking only the saved value is replaced; the lowered volume now in force is left
    // alone.
    if (sound.bg_voice_ducked)
        sound.saved_bg_voice_volume = s.bg_voice_volume;
    else if (s.bg_voice_volume != sound.bg_voice_volume)
        sound.SetBgVoiceVolume(s.bg_voice_volume);
    if (s.voice_on != sound.voice_on) SetVoiceEnabled(s.voice_on);
    if (s.se_on != sound.se_on) SetSeEnabled(s.se_on);
    if (s.bgm_on != sound.bgm_on) SetBgmEnabled(s.bgm_on);
    if (s.bg_voice_on != sound.bg_voice_on) SetBgVoiceEnabled(s.bg_voice_on);
    sound.lower_music_during_voice = s.lower_music_during_voice;
    sound.stop_voice_on_advance = s.stop_voice_on_advance;

    settings_.transitions_off = g.transitions_off;
    settings_.quit_confirmation = g.quit_confirmation;

    // Full screen is entered again when its rate or scaling changed while in it.
    const bool reenter =
        display.FullScreen() && (g.refresh_index != display.RefreshChoice() || g.scaling != display.Scaling());
    settings_.full_screen_scaling = g.scaling;
    std::copy(g.option_words, g.option_words + 3, settings_.option_words);
    // Must come after the comparison for reenter, since Apply overwrites the stored choice and
    // scaling and nothing would differ any more. Without reenter the values are just kept for the
    // next time full screen is entered.
    display.Apply(g.refresh_index, g.scaling, reenter);

    // Speeds and auto mode.
    const int32_t speed = kSpeedRange - t.speed_position;
    if (speed != w.current_ms_per_char) {
        w.current_ms_per_char = w.configured_ms_per_char = speed;
        // Only the slider's far end is instant: position 250 gives 0 ms and sets the flag,
        // position 249 gives 1 ms and clears it.
        w.instant = t.speed_position == kSpeedRange ? 1 : 0;
    }
    const int32_t automatic = kSpeedRange - t.auto_position;
    if (automatic != w.auto_ms_per_char) w.auto_ms_per_char = automatic;
    if (t.auto_mode != w.auto_flag) {
        w.auto_flag = t.auto_mode;
        UpdateAutoModeTitle();
        if (w.shown == 1) {
            ShowMessageWindow(false);
            RedrawMessageWindow();
        }
    }
    std::copy(&t.custom_colours[0][0], &t.custom_colours[0][0] + 32, &w.custom_colours[0][0]);
    skip_unread_option = t.skip_option;

    // The text style, only when something of it changed.
    const bool fonts_changed = t.font_index != font_choice_copies[0] || t.font_second != font_choice_copies[1] ||
                               t.font_third != font_choice_copies[2];
    const bool colours_changed = t.text_colour != w.text_colour || t.shadow_colour != w.shadow_colour;
    // The transparency was clamped to 0..255 when the page was read back, so the cast to a byte
    // loses nothing.
    const bool style_changed = fonts_changed || colours_changed || t.smooth != w.smooth || t.shadow != w.shadow ||
                               t.outline != w.outline || t.darken != w.darken || uint8_t(g.transparency) != w.window_alpha;
    if (style_changed) {
        if (fonts_changed) w.ClearGlyphCaches();
        w.window_alpha = uint8_t(g.transparency);
        for (const auto& set : window_button_sets)
            if (set) set->window_alpha = w.window_alpha;
        // A selection outside the font list counts as the first face.
        const int32_t font = t.font_index >= 0 && size_t(t.font_index) < w.face_names.size() ? t.font_index : 1;
        // The page has a single font control, so its choice goes into all three entries.
        // font_second and font_third serve only the change test above.
        std::fill(font_choice_copies, font_choice_copies + 3, font);
        w.smooth = t.smooth;
        w.shadow = t.shadow;
        w.outline = t.outline;
        w.darken = t.darken;
        if (colours_changed) {
            w.text_colour = t.text_colour;
            w.shadow_colour = t.shadow_colour;
            w.BuildColourTables();
        }
        // The live fonts are rebuilt only for a shown window outside run mode 1; otherwise the new
        // choice stays in font_choice_copies.
        if (w.shown == 1 && run_mode != 1) {
            std::copy(font_choice_copies, font_choice_copies + 3, w.font_choice);
            w.CreateFonts(w.text_size);
            if (!w.page.message.empty()) {
                // The icon is stopped before the screen and the message are redrawn and started
                // again last, so that it does not run during the redraw.
                StopClickWaitIcon();
                draw_.SetTransparencyLevelOnAll(w.window_alpha);
                draw_.RedrawAll();
                QueueDirtyArea(0, 0, draw_.ScreenWidth(), draw_.ScreenHeight());
                RedrawMessageWindow();
                ShowClickWaitIcon();
            }
        }
        if (button_set_wait) {
            if (GGClickableMap* set = CurrentButtonSet()) {
                if (w.shown == 1) set->window_alpha = w.window_alpha;
                // The call gets a local copy of slot_animation, and whatever it leaves there is
                // stored back afterwards.
                int32_t animating = slot_animation;
                draw_.QueueClickableMap(*set, lzw_, animating, w.auto_flag, enabled_only);
                slot_animation = animating;
                // Set after the run_mode test above; set earlier, it would keep the fonts from
                // being rebuilt.
                run_mode = 1;
            }
        }
    }
    settings_.skip_effects_while_skipping = t.skip_effects_while_skipping;
}
