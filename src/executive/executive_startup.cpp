// MainExecutive::Initialize: the executive's start-up, in the order the game relies on.
// The start-up phase names the step group that a start-up error reports.
#include <cstdio>

#include "archive/script_exception.h"
#include "executive/application_name.h"
#include "executive/main_executive.h"
#include "platform/cp932.h"
#include "platform/window.h"

namespace {

// A colour of three 0..255 settings: red in the low byte.
uint32_t Rgb(int32_t r, int32_t g, int32_t b) {
    return (uint32_t(r) & 0xFF) | (uint32_t(g) & 0xFF) << 8 | (uint32_t(b) & 0xFF) << 16;
}

}  // namespace

void MainExecutive::Initialize(const std::string& game_folder, int32_t start_script) {
    script_.program_folder = game_folder;
    script_.start_script = start_script;
    try {
        // Phase 1: archives, script 0, the title; compositor and sound prepared.
        script_.startup_phase = 1;
        script_.running = 1;
        run_mode = 0;
        script_.current_script = 0;
        script_.if_depth = 0;

        lzw_.SetDecodeServices({platform_.image_decoder, platform_.window, kApplicationName});
        lzw_.OpenArchivesAndStartScript(script_.program_folder);
        SetGameTitle(lzw_.SystemRecord(0));

        const SystemSettings& s = lzw_.Settings();
        script_.save_version = s.VR;
        script_.second_text_area = s.GM;

        draw_.BuildAnimationSlots(lzw_);
        sound.InitDirectSound(platform_.audio);
        sound.SetWaveDecoder(platform_.wave_decoder);
        sound.CreateStreams(lzw_.EntryCount('u'));
        InitMusicFiles();
        // The layers that the hidden-layer switch hides.
        std::vector<int32_t> hidden_layers;
        lzw_.LoadHiddenLayerList(hidden_layers);
        draw_.SetHiddenLayers(std::move(hidden_layers));

        platform_.window->SetTimer(kMainTimerId, kMainTimerPeriodMs);

        if (s.W <= 0 || s.H <= 0 || s.W > kMaxScreenSide || s.H > kMaxScreenSide) {
            static const std::string kBadSize = Sjis("画面の大きさが正しくありません (W:%d H:%d)");
            throw FormatScriptException(kBadSize.c_str(), s.W, s.H);
        }
        draw_.InitDrawSurface(s.W, s.H, s.L);
        // The save list's styles, for the normal and the quick-save slot lists.
        LoadSaveListStyle(lzw_.SystemRecord(5), saves_.save_slot_table);
        LoadSaveListStyle(lzw_.SystemRecord(5), saves_.quick_slot_table);
        saves_.save_list_style_loaded = true;
        // Region groups and button sets of the archive.
        LoadRegionGroupsAndMaps();

        // Phase 4: the wait state is set; fonts, colours, variables and tables follow.
        wait_.frame_time = 0;
        wait_.timed_wait = 0;
        wait_.timed_wait_remaining = 0;
        screen_.sprite_move = 0;
        wait_.input_wait = 0;
        wait_.movie_playing = 0;
        script_.previous_script = -1;
        save_snapshot = 0;
        script_.startup_phase = 4;
        script_.startup_done = 1;

        // The message window's faces and colours; one read-flag table per script.
        if (platform_.fonts) text_win.EnumerateFonts(*platform_.fonts);
        text_win.text_colour = Rgb(s.FR, s.FG, s.FB);
        text_win.shadow_colour = Rgb(s.BR, s.BG, s.BB);
        read_flags.Reset(lzw_.EntryCount('a'));

        InitializeVariables(s);

        // A start script from the command line runs first; script 0 resumes at its line 0
        // when it ends.
        if (script_.start_script != 0) {
            PushCallFrame(CurrentScript().LineIndex());
            JumpToScript(script_.start_script);
            if (MessageHoldsMessage()) HoldMessageForClick();
        }
    } catch (const ScriptException& e) {
        ReportStartupError(e);
    } catch (const std::exception& e) {
        ReportStartupError(ScriptErrorFrom(e));
    }
}

void MainExecutive::ReportStartupError(const ScriptException& e) {
    static const std::string kCaption = Sjis("初期起動エラー %d");
    char caption[64];
    std::snprintf(caption, sizeof caption, kCaption.c_str(), script_.startup_phase);
    script_.startup_error_caption = caption;
    script_.startup_error_text = e.Text();
    platform_.window->MessageBox(e.Text(), caption, MessageBoxFlags::IconError);
    script_.startup_done = 0;
    platform_.window->PostMessage({Msg::Close, 0, 0});
    script_.running = 0;
}

void MainExecutive::SetGameTitle(const std::string& record) {
    size_t end = record.rfind('\xFE');
    script_.game_title = end == std::string::npos ? record : record.substr(0, end);
}
