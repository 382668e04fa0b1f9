// The executive's music-file instructions (play, stop, fade out) and the fade's share of
// the tick.
#include "executive/application_name.h"
#include "executive/main_executive.h"
#include "platform/cp932.h"
#include "platform/window.h"

void MainExecutive::InitMusicFiles() {
    lzw_.LoadBgmFileNames();
    sound.BuildBgmPathList(lzw_.BgmFileNames(), lzw_.ProgramFolder());
    Window* window = platform_.window;
    sound.SetMediaSystem(platform_.media, [window] {
        static const std::string kUnavailable = Sjis("DirectShowの初期化に失敗しました");
        if (window) window->MessageBox(kUnavailable, Sjis(kApplicationName), MessageBoxFlags::IconError);
    });
}

// 44: music file N. The same file again changes nothing; with music off, or while a
// skip-to mode runs, the index is only remembered.
void MainExecutive::OpPlayBgmFile() {
    const int32_t n = FetchIntArg();
    if (n == -1 || n == sound.bgm_file_index) return;
    sound.bgm_file_index = n;
    if (sound.bgm_on && !skip_to_next_choice && !skip_to_unread) sound.PlayBgmFile(n);
}

// 45: no operands; the music file stops and is released.
void MainExecutive::OpStopBgmFile() { sound.StopAndReleaseBgmFile(); }

// 73: the music file fades out over the next ticks; skipping stops it at once.
void MainExecutive::OpFadeOutBgmFile() {
    if (skip_mode || skip_to_unread) {
        sound.StopAndReleaseBgmFile();
        return;
    }
    if (sound.BgmGraphRunning() && sound.bgm_on) sound.StartBgmFadeOut();
}

bool MainExecutive::StepMusicFadeOut() {
    if (!sound.BgmFile().fading) return false;
    sound.StepBgmFadeOut(wait_.frame_time);
    return true;
}

bool MainExecutive::MusicFileFading() { return sound.BgmFile().fading != 0; }
