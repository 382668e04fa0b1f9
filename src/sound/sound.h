// Sound: the sound manager. It owns the audio device's one-shot slots (sound effect,
// voice, button sound, background voice), each holding at most one buffer that plays
// once; it turns voice and effect entries (masked Ogg Vorbis or RIFF WAVE PCM) into
// samples, keeps the volumes and switches, and notices when a voice has ended. All of it
// runs on the main thread.
#pragma once

#include <array>
#include <functional>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "archive/byte_buffer.h"
#include "archive/cdata.h"
#include "platform/audio_device.h"
#include "platform/wave_decoder.h"
#include "sound/bgm_file_state.h"
#include "sound/sound_stream.h"

namespace SoundSlot {
inline constexpr int kSe = 0;
inline constexpr int kVoice = 1;
inline constexpr int kButtonSe = 2;
inline constexpr int kBgVoice = 3;
inline constexpr int kCount = 4;
}  // namespace SoundSlot

class Sound : public CData {
public:
    Sound();
    ~Sound() override;

    // The sound block of a save: music-file running flag, music-file index, background
    // voice id and set flag, the streams' flags, the current stream.
    void SaveState() override;
    void LoadState() override;

    // Takes the audio device (null: no sound; every load then makes no buffer).
    void InitDirectSound(AudioDevice* device);
    // The decoder of WAVE entries that are not plain PCM (null: those entries stay silent).
    void SetWaveDecoder(WaveDecoder* decoder) { wave_decoder_ = decoder; }
    // Every slot stopped and released, and the device let go.
    void StopAll();
    void ReleaseDirectSound();

    // The entry to load: the caller reads it here (LZW::ReadVoiceEntry or
    // ReadSoundEffectEntry), then calls LoadBuffer.
    ByteBuffer& SoundData() { return sound_data_; }
    // Decodes the sound data into the slot's buffer; 0 when it cannot be decoded.
    int LoadBuffer(int slot);

    void PlayVoice();
    void PlaySe();
    void PlayButtonSe();
    void PlayBgVoice();
    void StopVoice();
    void StopSe();
    void StopButtonSe();
    void StopBgVoice();
    bool IsVoicePlaying() const;
    void RestartBgVoiceIfEnded();
    void SetBgVoiceVolume(int32_t v);
    void SetBgmVolume(int32_t v);
    void UpdateDuckedVolume();
    // Once per executive tick: detects the end of the voice. 1 when a voice is marked
    // playing but has no buffer (its entry was not read), else 0.
    int Poll();

    // --- Music streams (sound_streams.cpp) ------------------------------------------------
    // One stream per music entry, made at start-up.
    void CreateStreams(int32_t count);
    int32_t StreamCount() const { return int32_t(streams_.size()); }
    // Null outside 0..count-1.
    SoundStream* Stream(int32_t n);
    // Workers run as threads (the program) or are served by hand on the calling thread
    // (ServeStreamWorkers), so that a test decides when a refill happens.
    void SetStreamWorkersThreaded(bool threaded) { workers_threaded_ = threaded; }
    void ServeStreamWorkers();
    // Ends stream n's worker (it closes the stream) and waits for it: before the entry is
    // read into the stream again. Not with the stream's lock held.
    void EndStreamWorker(int32_t n);
    // Under the stream's lock, after EndStreamWorker and the entry read into its data:
    // opens it and starts its worker; 0 when the entry does not open (the stream idle).
    int OpenStream(SoundStream& stream);
    // Under the stream's lock: plays it looping at its volume with a raised priority.
    static void StartStreamPlaying(SoundStream& stream);
    // Under the stream's lock: playing and active 0, the quit request to its worker.
    static void StopStreamLocked(SoundStream& stream);
    void SetStreamVolume(int32_t v);
    void RampStreamVolume(int32_t target);
    void StepStreamFades();
    void SwitchToNextStream(int no_start);
    // Every stream stopped and its worker ended.
    void StopAllStreams();
    // The playing and active flags of stream n (0, 0 outside the array), read under its lock.
    void StreamFlags(int32_t n, int32_t& playing, int32_t& active);

    // --- Music files (bgm_file.cpp) -------------------------------------------------------
    // The media layer that makes the graphs, and what shows its failure (once a run).
    void SetMediaSystem(MediaSystem* media, std::function<void()> report_unavailable);
    // The game's music-file names (archive category h, Shift-JIS) below the game folder.
    void BuildBgmPathList(const std::vector<std::string>& names, const std::string& folder);
    // False (and the player off for the run) when the media layer cannot make a graph.
    bool CreateBgmGraph();
    void ReleaseBgmGraph();
    // -1 beyond the list; else the current index = i and 1 when the file renders, 0 not.
    int RenderBgmFile(int32_t i);
    // A new graph for file i, run muted; a file that does not render plays nothing.
    void PlayBgmFile(int32_t i);
    void RunBgmGraphMuted();
    void StopBgmGraph();
    // Stopped and released; running 0, no current file.
    void StopAndReleaseBgmFile();
    bool BgmGraphRunning() const;
    // The volume of the music file's graph, if there is one.
    void SetBgmFileVolume(int32_t v);
    // With a running graph and music on: unmutes past half a millisecond; 1 at the end.
    int PollBgmGraph();
    void RewindBgmGraph();
    void SetBgmPositions(int64_t current, int64_t stop);
    void GetBgmPositions(int64_t& current, int64_t& stop);
    void GetBgmAvailable(int64_t& earliest, int64_t& latest);
    // At the end of the file: rewound and run muted again.
    void PollBgmFileLoop();
    // The fade-out from the music volume; the file index is let go at once.
    void StartBgmFadeOut();
    void StepBgmFadeOut(int32_t elapsed_ms);
    const BgmFileState& BgmFile() const { return bgm_; }

    const AudioBuffer* SlotBuffer(int slot) const;
    AudioDevice* Device() const { return device_; }

    // Unmasks (or masks: the operation is its own inverse) bytes 4..3614 of a masked
    // audio entry, as far as the entry reaches.
    static void UnmaskAudio(uint8_t* data, size_t size);

    // State.
    int32_t bgm_file_running = 0;
    int32_t bgm_file_index = -1;
    int32_t bgm_on = 1;
    int32_t current_stream = -1;
    int32_t voice_playing = 0;
    int32_t last_voice_id = -1;
    int32_t stop_voice_on_advance = 0;
    int32_t voice_on = 1;
    int32_t last_se_id = -1;
    int32_t se_on = 1;
    int32_t voice_skipped = 0;
    int32_t bg_voice_on = 1;
    int32_t bgm_volume = -2000;
    int32_t voice_volume = -2000;
    int32_t se_volume = -2000;
    int32_t bg_voice_volume = -2000;
    int32_t saved_bg_voice_volume = -2000;
    int32_t script_voice = 0;
    int32_t lower_music_during_voice = 1;
    int32_t ducked_volume = 0;
    int32_t voice_wait = 0;
    int32_t bg_voice_id = -1;
    int32_t bg_voice_set = 0;
    int32_t bg_voice_ducked = 0;
    int32_t timer_tick_ms = 100;
    int32_t voice_deferred = 0;
    int32_t play_once_pending = 0;
    int32_t queued_stream = -1;
    int32_t stream_buffer_size = 0;  // the buffer of the stream opened last, in bytes

private:
    bool DecodeOggToPcm(AudioFormat& format);
    bool DecodeWaveAcm(AudioFormat& format);
    void CreateStaticBuffer(int slot, const AudioFormat& format);
    void PlaySlot(int slot, int32_t volume);
    void ReleaseSlot(int slot);
    // Play-once hand-over: the finished stream stopped, the queued one started.
    void CompletePlayOnce();
    // The queued stream becomes current and plays at the music volume.
    void StartQueuedStream();

    AudioDevice* device_ = nullptr;
    WaveDecoder* wave_decoder_ = nullptr;
    std::array<std::unique_ptr<AudioBuffer>, SoundSlot::kCount> slots_;
    ByteBuffer sound_data_;  // exact; its third field is the in-memory file's position
    ByteBuffer pcm_;         // exact
    std::string mask_key_;
    std::vector<std::unique_ptr<SoundStream>> streams_;
    bool workers_threaded_ = true;
    BgmFileState bgm_;
};
