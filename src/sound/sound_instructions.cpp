// The executive's voice and sound-effect instructions, and the seams through which the
// message window and the buttons reach the sound manager.
#include "executive/main_executive.h"

namespace {

// Effect or voice entry `n` read into the sound manager's data, then loaded into `slot`.
bool ReadAndLoad(LZW& lzw, Sound& sound, int slot, int32_t n, bool voice) {
    const int read = voice ? lzw.ReadVoiceEntry(n, sound.SoundData()) : lzw.ReadSoundEffectEntry(n, sound.SoundData());
    if (!read) return false;
    return sound.LoadBuffer(slot) != 0;
}

}  // namespace

// 43: voice V for character C. Every character's voice switch is on.
void MainExecutive::OpPlayVoice() {
    const int32_t v = FetchIntArg();
    FetchIntArg();  // the character
    text_win.page.voice_id = v;
    if (skip_to_next_choice || skip_to_unread || v == -1) return;
    if (!sound.voice_on || text_win.skip) {
        sound.voice_skipped = 1;
        return;
    }
    if (text_win.instant || text_win.current_ms_per_char == 0) {
        // The text shows at once: the script step plays the voice when it is out.
        sound.last_voice_id = v;
        sound.voice_deferred = 1;
        return;
    }
    sound.voice_skipped = 0;
    const int read = lzw_.ReadVoiceEntry(v, sound.SoundData());
    sound.last_voice_id = v;
    if (!read) {
        sound.voice_playing = 1;  // Sound::Poll reports the missing voice
        return;
    }
    if (sound.LoadBuffer(SoundSlot::kVoice)) {
        sound.PlayVoice();
        sound.script_voice = 1;
    }
}

bool MainExecutive::PlayDeferredVoice() {
    if (!sound.voice_deferred) return true;
    sound.voice_deferred = 0;
    sound.voice_skipped = 0;
    if (!lzw_.ReadVoiceEntry(sound.last_voice_id, sound.SoundData())) {
        sound.voice_playing = 1;  // Sound::Poll reports the missing voice
        return false;
    }
    if (sound.LoadBuffer(SoundSlot::kVoice)) {
        sound.PlayVoice();
        sound.script_voice = 1;
    }
    return true;
}

// 46: sound effect N.
void MainExecutive::OpPlaySe() {
    const int32_t n = FetchIntArg();
    if (skip_to_next_choice || skip_to_unread || n == -1) return;
    sound.last_se_id = n;
    if (!sound.se_on) return;
    if (ReadAndLoad(lzw_, sound, SoundSlot::kSe, n, false)) sound.PlaySe();
}

// 97: the voice stops and the music comes back at once.
void MainExecutive::OpStopVoice() {
    sound.StopVoice();
    sound.SetBgmVolume(sound.bgm_volume);
}

// 98: no operands.
void MainExecutive::OpStopSe() { sound.StopSe(); }

// The tick's sound share: the end of the voice, and the background voice again when it
// has ended. A voice marked playing without a buffer (its entry was not found) ends the
// message's voice bookkeeping at once, so the message does not wait for it.
void MainExecutive::PollSound() {
    if (sound.Poll() == 1 && sound.voice_playing) {
        if (!text_win.page.message.empty()) {
            text_win.page.wait_for_click = 1;
            text_win.page.finish_on_click = 1;
            text_win.current_ms_per_char = text_win.configured_ms_per_char;
        }
        sound.voice_playing = 0;
        sound.voice_skipped = 0;
        sound.script_voice = 0;
    }
    if (sound.bg_voice_set) sound.RestartBgVoiceIfEnded();
}

// 114: the background voice (effect N, -1 none), played again whenever it has ended.
void MainExecutive::OpSetBgVoice() {
    const int32_t n = FetchIntArg();
    if (n == -1) {
        sound.StopBgVoice();
        sound.bg_voice_id = -1;
        sound.bg_voice_set = 0;
        return;
    }
    sound.bg_voice_id = n;
    sound.bg_voice_set = 1;
    if (!sound.bg_voice_on) return;
    if (!lzw_.ReadSoundEffectEntry(n, sound.SoundData())) return;
    sound.StopBgVoice();
    if (sound.LoadBuffer(SoundSlot::kBgVoice)) sound.PlayBgVoice();
}

// Returning to the title: the voice and the effect stop, and the music file with them
// (its player is not built: only its running flag and index are cleared). Streams go on.
void MainExecutive::ResetSoundForTitle() {
    sound.voice_playing = 0;
    sound.StopVoice();
    sound.StopSe();
    sound.bgm_file_running = 0;
    sound.bgm_file_index = -1;
}

bool MainExecutive::PlayBacklogVoice(int32_t id) {
    if (!lzw_.ReadVoiceEntry(id, sound.SoundData())) return false;
    if (sound.LoadBuffer(SoundSlot::kVoice)) sound.PlayVoice();
    return true;
}
