// MainExecutive: owns every runtime object of the game and executes its compiled script.
//
// One pass of the game loop calls Tick, which serves the running waits and effects in a
// fixed order and otherwise runs one script step: the message window types the current
// line, or exactly one instruction is read from it and dispatched through the opcode
// table (dispatcher.cpp). Instruction handlers never loop or sleep (opcode 143 excepted):
// a waiting instruction sets a flag that the tick serves.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "archive/cdata.h"
#include "archive/lzw.h"
#include "archive/mersenne_twister.h"
#include "archive/save_image.h"
#include "saves/global_settings.h"
#include "saves/save_file_state.h"
#include "saves/global_save_state.h"
#include "saves/save_failure_notice.h"
#include "saves/save_slot_list.h"
#include "archive/script_text.h"
#include "compositor/cdraw.h"
#include "compositor/slot_services.h"
#include "compositor/timeline_state.h"
#include "compositor/dirty_rect_queue.h"
#include "compositor/screen_state.h"
#include "executive/call_frame.h"
#include "executive/script_operands.h"
#include "executive/script_state.h"
#include "executive/variable_state.h"
#include "executive/wait_state.h"
#include "executive/script_table.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "settings/settings_pages.h"
#include "sound/sound.h"
#include "sound/sound_switches.h"
#include "windows/clickable_map.h"
#include "windows/item_list_panel.h"
#include "windows/read_flags.h"
#include "windows/region_group.h"
#include "windows/text_win.h"

class ScriptException;
class SettingsDisplay;
struct SystemSettings;

class MainExecutive : public CData {
public:
    explicit MainExecutive(const Platform& platform);
    ~MainExecutive() override;

    // The executive's block of a save file (save_block.cpp).
    void SaveState() override;
    void LoadState() override;

    // Start-up of the executive, called once with the main window, for the game in
    // `game_folder`; a non-zero `start_script` runs first (errors are reported in a
    // message box captioned with the start-up phase and close the window).
    void Initialize(const std::string& game_folder, int32_t start_script = 0);
    void ReportStartupError(const ScriptException& e);
    // The caption and text of the start-up error reported, empty when there was none (the
    // program also writes it to its standard error and exits with a failure status).
    const std::string& StartupErrorCaption() const { return script_.startup_error_caption; }
    const std::string& StartupErrorText() const { return script_.startup_error_text; }
    // The largest screen width and height "W:" and "H:" may give; more is a start-up error.
    static constexpr int32_t kMaxScreenSide = 8192;
    void SetGameTitle(const std::string& record);
    // The variable banks, the script tables and the script arrays from the system data:
    // GameVariables keys 0..NV, GlobalVariables keys 0..GV-1, arrays 1..AV with their
    // initial contents from the archive; the scripts of the right click ("RC:") and the
    // wheel ("WH:").
    void InitializeVariables(const SystemSettings& settings);

    // One pass of the executive; `message` is the last message the loop retrieved.
    void Tick(MessageRecord* message);
    // When the loop's next pass is due (pass_deadline.cpp): kPassAtOnce, kPassAtNextRefresh,
    // or the milliseconds after this pass until which only a message makes a pass useful.
    static constexpr int32_t kPassAtOnce = EventPump::kPassAtOnce;
    static constexpr int32_t kPassAtNextRefresh = EventPump::kPassAtNextRefresh;
    int32_t NextPassMilliseconds();
    // The milliseconds the last loop pass took, measured by the loop before each Tick.
    void SetFrameTime(int32_t ms) { wait_.frame_time = ms; }
    // The waits, their targets and the last input (read-only view).
    const WaitState& Waits() const { return wait_; }
    // What the window messages tell of the mouse: its last position in game pixels and
    // the last released button (1 left, 9999 right).
    void SetMousePosition(int32_t x, int32_t y) {
        wait_.last_mouse_x = x;
        wait_.last_mouse_y = y;
    }
    void SetReleasedButton(int32_t button) { wait_.last_released_button = button; }
    void ReportScriptError(const ScriptException& e);
    void StepScript();
    void LoadNextScriptLine();
    void TickTimedWait();

    // --- The global save file and the save files (saves/) -----------------------------
    // Rewrites the global save file whole (opcode 34, every script call, window close);
    // a file that cannot be written is left as it was.
    void WriteGlobalSave();
    // Reads the global save file; 0 stops start-up (the reader has warned and closed).
    int ReadGlobalSave();
    // The reading of the file's bytes (a missing file never gets here).
    int ReadGlobalSaveBytes(const uint8_t* data, size_t size);
    // The header's text-speed choice and sound switches applied (ReadGlobalSave only).
    void ApplyRestoredSettings();
    // The options of the global save file (read-only view).
    const GlobalSettings& SavedOptions() const { return settings_; }
    // The text-speed menu item the program checked.
    void SetTextSpeedChoice(int32_t command) { settings_.text_speed_choice = command; }
    std::string GlobalSavePath() const;
    // The folder of the save files and the global save file, chosen by the program.
    void SetSaveFolder(const std::string& folder) { saves_.save_folder = folder; }
    const std::string& SaveFolder() const { return saves_.save_folder; }
    // The save image, the dialog's slot tables and outcome (read-only view).
    const SaveFileState& SaveFiles() const { return saves_; }
    // Where the writer takes the current full-screen flag and scaling from (the shell's
    // display state).
    void SetDisplayWordsSource(std::function<void(int32_t& full_screen, int32_t& scaling)> source) {
        global_save_.display_words = std::move(source);
    }
    // "save%02d.dat" (0..99) and "Qsave%02d.dat" (0..49) in the save folder.
    std::string SaveSlotPath(int32_t slot) const;
    std::string QuickSavePath(int32_t n) const;
    // The save image's description text: the message without ruby, or the shown choices.
    std::string SaveDescription();
    void RemoveWindowLayersForSave();
    void RefreshWindowButtonsForSave();
    // Animation slot n, or null outside the slot table.
    AnimationSlot* WindowSlot(int32_t n);
    // Replaces the running game by the state in the save image; false (the game untouched)
    // when the image is damaged: framing, a picture that does not decode, a missing script.
    bool RestoreFromSaveImage();
    bool SaveImageRestorable(const uint8_t* data, size_t size);
    // Whether script n can be loaded (from the archive, or the loader a test installs).
    bool ScriptAvailable(int32_t n);
    // After the save/load dialog: the image written to the chosen slot, or read and restored.
    void SaveOrLoadSlotFile();
    void LeaveSaveLoadDialog();
    // Writes the save image to `path` through a temporary file; false when it failed (the
    // file that was there is kept).
    bool WriteSaveImageFile(const std::string& path);
    // Replaces the save image by the file's bytes; false when it cannot be read.
    bool ReadSaveImageFile(const std::string& path);
    // The first failed write of a run tells the player that saving failed and where.
    void TellSaveFailedOnce();

    const Platform& Env() const { return platform_; }
    LZW& Archive() { return lzw_; }
    CDraw& Draw() { return draw_; }

    // --- The loaded script -------------------------------------------------------------
    // The current script (held for the archive manager) and where jumps take scripts
    // from: the archive, or a loader a test installs.
    ScriptText& CurrentScript();
    using ScriptLoader = std::function<bool(int32_t number, ScriptText& script)>;
    void SetScriptLoader(ScriptLoader loader) { script_loader_ = std::move(loader); }
    // Runs the scripts of `loader` without a start-up from the archive (tests, fuzz
    // targets): the executive is running at once.
    void RunFromLoader(ScriptLoader loader) {
        SetScriptLoader(std::move(loader));
        script_.running = 1;
    }
    // Where the script stands (read-only view): start-up flags, the current script and
    // line, the operands of the instruction being dispatched.
    const ScriptState& ScriptStatus() const { return script_; }
    const std::string& GameTitle() const { return script_.game_title; }
    bool Running() const { return script_.running != 0; }
    // After a restore: the saved script loaded again at the saved line (false when the
    // script is missing).
    bool ResumeSavedScript();

    // --- Operand fetchers: the only way handlers read operands --------------------------
    // Each throws ScriptException "<text> file <script>, line <line>" when the next item
    // has the wrong tag.
    int32_t FetchIntArg(const std::string& text = std::string());
    int32_t FetchVarArg(const std::string& text = std::string());
    std::string FetchStringArg(const std::string& text = std::string());
    // 0 when a number was read, 1 when a variable was read (see the operand lists).
    int FetchIntOrVarArg(const std::string& text = std::string());
    // A number operand, or the current value of a variable operand.
    int32_t FetchValueArg(const std::string& text = std::string());
    // A number or variable operand's own value (the number, or the variable index).
    int32_t FetchRawIntOrVarArg(const std::string& text = std::string());
    // Reads every remaining item of the line whatever its tag (used by handlers whose
    // subsystem is not built yet, so that scripts keep their line structure).
    void SkipRemainingOperands();
    // Throws "<text> file <script>, line <line>".
    [[noreturn]] void ThrowLineError(const std::string& text);

    void DispatchInstruction(int32_t code);

    // --- Variables --------------------------------------------------------------------
    // One signed index: < 0 GlobalFlags[-i]; 0..A GameVariables[i]; A+1..A+B
    // GlobalVariables[i-A]; A+B+1..A+B+L CallLocalVariables[i-A-B] (L declared locals).
    void SetVariable(int32_t index, int32_t value);
    int32_t GetVariable(int32_t index);
    std::map<int32_t, int32_t>& GlobalFlags();
    // The banks, arrays, tables, registers and the call stack (read-only view).
    const VariableState& Variables() const { return vars_; }

    // --- Control flow -----------------------------------------------------------------
    // 1 when script n was loaded; 0 when it does not exist (nothing changes then).
    int JumpToScript(int32_t n);
    void ReturnFromCall();
    // Pushes the caller's frame (resuming at `resume_line`) and empties the call-local
    // variables for the callee.
    void PushCallFrame(int32_t resume_line);
    // Calls nest at most this deep; one more is a script error (a script that calls
    // itself would otherwise grow the stack without end).
    static constexpr size_t kMaxCallDepth = 256;
    void ThrowIfCallStackFull();
    void ResetToTitle();
    // An input wait ends by the player's input (message code, high word of wParam).
    void JumpOnInput(uint32_t code, uint32_t flags);
    void TickInputWaitTimeout(int32_t ms);
    // Restarts the current script's cursor, moves it to line n and takes that line as the
    // next raw line.
    void SeekScriptLine(int32_t n);

    // --- Instruction handlers (opcode table in dispatcher.cpp) ---------------------------
    // Executive instructions.
    void OpTextLine();
    void OpJumpScript();
    void OpGotoLine();
    void OpCallScript();
    void OpLet();
    void OpArithmetic();
    void OpIfCompare();
    void OpElse();
    void OpEndIf();
    void OpJumpToScriptLine();
    void OpWait();
    void OpWaitInputJump();
    void OpEndTextAndReturn();
    void OpSetSaveTitle();
    void OpStoreString();
    void OpReturn();
    void OpReturnTwice();
    void OpDeclareLocal();
    void OpWaitInputWithTimeout();
    void OpPauseAnimations();
    void OpResumeAnimations();
    void OpSetClickJump();
    void OpClearClickJump();
    void OpArraySet();
    void OpArrayGet();
    void OpReadTableCell();
    void OpIfExpression();
    void OpWaitSinceLast();
    void OpSetValueRegister();
    void OpInterpolate();
    void OpRandom();
    void OpArrayCopy();
    void OpSlotCommand();
    // Handlers of other subsystems (unbuilt ones read their operands and do nothing;
    // see unbuilt_handlers.cpp).
    void OpShowPicture();
    void OpShowMessageWindow();
    void OpRedrawAll();
    void OpErasePicture();
    void OpFillScreen();
    void OpBeginVariableChoices();
    void OpChoiceValue();
    void OpShowChoicesToVariable();
    void OpLoadAnimation();
    void OpBeginJumpChoices();
    void OpShowChoices();
    void FinishMessage();
    void OpQueueRemovePicture();
    void OpReplaceQueuedPictures();
    void OpReleaseAnimation();
    void OpShowClickableMap();
    void OpHideMessageWindow();
    void OpFinishPendingMessage();
    void OpCommitWithTransition();
    void OpClearRegionGroup();
    void OpWriteGlobalSave();
    void OpClearAllWithTransition();
    void OpShowClickableMapEnabledOnly();
    void OpMarkButton();
    void OpHoldPicture();
    void OpBeginPopupVariableChoices();
    void OpPopupChoiceValue();
    void OpShowPopupChoicesToVariable();
    void OpPlayVoice();
    void OpPlayBgmFile();
    void OpStopBgmFile();
    void OpPlaySe();
    void OpHiddenLayersOn();
    void OpHiddenLayersOff();
    void OpClearHiddenLayers();
    void DisableClickWaitIcon();
    void EnableClickWaitIcon();
    void OpBacklogBack();
    void OpSaveMessageState();
    void OpRedrawMessageWindow();
    void OpRestoreMessageState();
    void OpStartSkip();
    void OpClearMessage();
    void OpSaveMenu();
    void OpLoadMenu();
    void OpConfirmReturnToTitle();
    void OpWhiteFlash();
    void OpQuake();
    void OpWindowOn();
    void OpWindowOff();
    void OpPageBreak();
    void OpQuit();
    void OpPlayMovie();
    void OpFadeOutBgmFile();
    void OpSysStop();
    void OpEnterLayerChangeMode();
    // RunMode 3: the loop's frame routine in place of the tick; `skip` runs the timeline to
    // its end at once. A left click skips it when instruction 79 allowed that.
    void RunTimelineFrame(bool skip);
    void StepTimelineFrame(bool skip);
    bool TimelineClickSkips() const;
    void ApplyTimelineClosingRecords();
    void OpUseTextArea2();
    void OpUseTextArea1();
    void OpTextArea2();
    void OpTextArea1();
    void OpRestoreTextArea();
    void OpQuickSave();
    void OpQuickLoad();
    void OpWaitClick();
    void OpPopupCancelValue();
    void OpBeginPopupJumpChoices();
    void OpShowPopupChoices();
    void OpBacklogForward();
    void OpHideClickableMap();
    void OpStopVoice();
    void OpStopSe();
    void OpReplayBacklogVoice();
    void OpLockInput();
    void OpUnlockInput();
    void OpSetGreyscaleLayer();
    void OpClearGreyscaleLayer();
    void OpDisableRightClickMenu();
    void OpEnableRightClickMenu();
    void OpPlayVoiceWait();
    void OpColourFlash();
    void OpZoomFlash();
    void OpZoomTransition();
    void OpStampTransition();
    void OpSetBgVoice();
    void OpGetSlotState();
    void OpLeaveSkip();
    void OpSkipToNextChoice();
    void OpNoMoreChoices();
    void OpAskSkipToUnread();
    void OpSetLayerSwitchOn();
    void OpSetLayerSwitchOff();
    void OpRestoreAfterMenu();
    void OpBeginPopupChoicesEx();
    void OpPopupChoiceValueExtra();
    void OpShowPopupChoicesVarOnly();
    void OpRestoreAutoMode();
    void OpCrossFadeStream();
    void OpFadeOutStream();
    void OpOpenItemListPanel();
    // RunMode 4: one pass of the panel with the loop's last message (a left release is
    // acted on in the next pass). A script error during the pass abandons the panel: the
    // run mode comes back and the executive stays stopped.
    void RunItemPanelPass(const MessageRecord& message);
    void AbandonItemPanel();
    void LeaveItemPanel(bool resume_script);
    // The panel's definition from the archive (start-up and the return to the title).
    void LoadItemPanelDefinition();
    void OpBeginSelectpopChoices();
    void OpSelectpopChoiceValue();
    void OpShowSelectpopChoicesToVariable();
    void OpPlayStreamOnce();
    void OpShowNumber();
    void OpGaugeFromRight();
    void OpGaugeFromLeft();
    void ShowGauge(bool from_right);
    GaugeItem& ReplaceOrAddItem(CDraw::GaugeItems& items, CDraw::GaugeItems::iterator it, int32_t x, int32_t y,
                                int32_t variable);
    void RemoveGaugeItem(CDraw::GaugeItems& items, CDraw::GaugeItems::iterator it, bool cached);
    void OpWaitPumpFades();
    void OpCaptureBuffers();

    // --- Services of other subsystems that the tick and the control flow call ------------
    // Each is defined in its subsystem's folder; those of subsystems not built yet answer
    // "nothing going on" (executive_services.cpp).
    void ResumeSelection();
    void ProcessTextRecord();
    // Typewriter step on the current line: non-zero while text remains to be typed.
    int StepTypewriter();
    void EndClickWait();
    int AutoModeTimer(int32_t ms);
    void ShowClickWaitIcon();
    void StopClickWaitIcon();
    void StepSpriteMove();
    void StoreItemPanelVariables();
    // The compositor's per-pass slot work; 0 once nothing plays (or shakes) any more.
    int TickSlotAnimations();
    int TickSpriteShake();
    bool TransitionRunning();
    bool DisplayChangePending();
    bool ScreenEffectRunning();
    // One step (queuing the changed area) or a cancel of the running effect or transition.
    void StepScreenEffect();
    void CancelScreenEffect();
    void StepTransition();
    void CancelTransition();
    // Voice end, background voice restart (Sound::Poll, RestartBgVoiceIfEnded).
    void PollSound();
    // The voice that instruction 43 deferred while the text showed at once, played now
    // that the text is out; false when its entry could not be read (the step ends).
    bool PlayDeferredVoice();
    // --- Sound switches and music streams (sound/stream_instructions.cpp) -----------------
    // v = 0 off, 1 on, other values change nothing.
    void SetVoiceEnabled(int32_t v);
    void SetSeEnabled(int32_t v);
    void SetBgmEnabled(int32_t v);
    void SetBgVoiceEnabled(int32_t v);
    // Reads music entry n into its stream (its old worker ended first) and plays it
    // looping at `volume`, fading in by `fade_step` every 100 ms when that is not 0.
    // -1 when the entry is not read, 0 when it does not open, 1 when it plays.
    int OpenAndPlayStream(int32_t n, double volume, double fade_step, int32_t play_once);
    // A stream still fading out comes back at the music volume; false when n is not one.
    bool TurnBackFadingStream(int32_t n);
    // The set background voice read, loaded and played.
    void PlaySetBgVoice();
    void StopStreamsForRestore();
    void RestartStreamsAfterRestore();
    // --- Music files (sound/bgm_file_instructions.cpp) ----------------------------------------
    // The music-file names of the archive and the media layer handed to the sound manager.
    void InitMusicFiles();
    // True while the music-file fade-out runs (it took its step this pass).
    bool StepMusicFadeOut();
    // True while the movie still plays.
    bool PollMovie();
    void UpdateAnimationObjects();
    // The timed screen effects: 0 white flash, 1 quake, 2 colour flash (count, ms, colour),
    // 3 zoom flash (count, ms, zoom in thousandths).
    void StartScreenEffect(int32_t kind, int32_t count, int32_t ms, int32_t value);
    // The frame index of animation slot `slot` and its shown flag; false when the slot
    // table has no such slot.
    bool SlotFrameState(int32_t slot, int32_t& shown, int32_t& frame_index);
    // The areas of the frame buffer changed this pass, presented once per loop pass.
    void QueueDirtyArea(int32_t x, int32_t y, int32_t width, int32_t height) {
        screen_.dirty_rects.QueueArea(x, y, width, height);
    }
    void QueueDirtyRect(const Rect& r) { screen_.dirty_rects.QueueRect(r); }
    // The presenter takes the queued areas one by one, oldest first.
    bool TakeDirtyRect(Rect& r) { return screen_.dirty_rects.TakeFront(r); }
    // Repeats and overlapping areas of the pass are merged before the presenter takes them.
    void CoalesceDirtyRects() { screen_.dirty_rects.Coalesce(); }
    const DirtyRectQueue& DirtyRects() const { return screen_.dirty_rects; }
    // The sprite move, shakes, animations, set-aside entries and captures (read-only view).
    const ScreenState& Screen() const { return screen_; }
    // The message window's flags the executive reads and sets.
    bool MessageClickWait() const;
    bool MessageHoldsMessage() const;
    // Sets the click-wait and finish-on-click flags of a held message and restores its
    // per-character delay (after a call or a voice that ended).
    void HoldMessageForClick();
    bool MessageShown() const;
    // The message window's skip flag (transitions run at speed 3 while skipping).
    bool MessageSkipFlag() const { return text_win.skip != 0; }
    // Shows the window frame again when the smooth flag is set, then redraws the
    // message; with `font_change` the fonts are first made again when a change is pending.
    void RefreshMessageWindow(bool font_change = false);
    // The executive's full redraw of the message window (frame, text, dirty rectangle).
    void RedrawMessageWindow();
    // The message window draws its text into the frame buffer again (the new screen of a
    // transition is captured after it).
    void RedrawMessageText();
    // When the message window's button set is shown: its removal is queued without a
    // transition and it counts as hidden.
    void QueueMessageButtonsRemoval();
    void RestoreAutoModeSetAside();
    void UpdateMessageWindowButtons();
    void RestoreCharacterDelay();
    void ResetMessagePage();
    void SetCurrentLineRead();
    void ClearCurrentLineRead();
    bool ChoiceListComplete();
    void AddChoiceFromTextLine();
    int LayoutRecordInstant();
    // Return to title: animation slots, display list and captures; the message window,
    // sound and the choice windows; the pictures of the cache.
    void ResetCompositorForTitle();
    // Finishes the message, clears the backlog, the page states and the choice windows.
    void ResetMessageWindowForTitle();
    // Voice flag off, voice and sound effect stopped, the music file stopped.
    void ResetSoundForTitle();
    // Every button set's buttons back to their initial state.
    void ResetButtonSetsForTitle();
    void ReleaseAllPictures();
    // Fills the arrays with their initial contents from the archive.
    void LoadInitialArrays();
    // Save block: the loaded pictures of the cache and restoring one.
    struct SavedPicture {
        int32_t number = -1, x = 0, y = 0, references = 0;
    };
    std::vector<SavedPicture> LoadedPictures();
    void RestorePicture(const SavedPicture& picture);
    void ResetStagingRegionGroup();
    // Number of buttons of button set n, -1 when the list holds no set n.
    int32_t ButtonSetButtonCount(int32_t n);

    // --- Animation slots, sprite moves and frame-list animations (compositor/) ---------
    // Instruction 9999's move set-up (modes 2 and 3) and shake (mode 4); both read the
    // operands after the slot and the mode.
    void SetupSpriteMove(int32_t slot, int32_t mode);
    void SetSlotShake(int32_t slot);
    // The slot's new look as a pending change, committed by a whole-screen transition.
    void ChangeSpriteWithTransition(AnimationSlot& slot, int32_t x, int32_t y, int32_t state, int32_t speed);
    // One advance of a frame-list animation shown on `layer`; 1 when its frame changed.
    int32_t StepAnimationObject(CAnimation& animation, int32_t layer);
    int32_t StopAnimationObject(CAnimation& animation);
    // After a load: playing slots take up their programs again and shaking slots shake.
    void ReloadSlotsAfterLoad();
    // After a load: the entries of the click-wait icon's frames are removed.
    void RemoveIconFrameEntries(CAnimation* icon);
    // What the compositor's slot work needs from the executive and the message window.
    SlotDrawServices SlotServices();

    // --- Pictures and screen changes (compositor/) --------------------------------------
    // The whole-screen transition start: the whole-screen slot carries `transition`, the
    // display list's pending change is applied between the two captures (`finish`: slot
    // animations are finished and slot pictures replaced), and the transition starts.
    void StartWholeScreenTransition(int32_t transition, int32_t finish);
    // Sets the step count and delay of transition `number`, or completes it at once (skip
    // mode with the skip-effects option, the transitions-off option, kind 0).
    void StartTransition(int32_t number, int32_t speed);
    // Repaints the picture's area from the display list, refreshes the message window
    // when `refresh` is set, and queues the picture's screen rectangle.
    void RepaintPictureArea(CPicture& picture, int32_t refresh);
    // The same around the removal of the entries showing the picture at its place;
    // returns their layer (-1 none).
    int32_t DropPictureAndRepaint(CPicture& picture, int32_t refresh);
    // Removes the entries of the entry's slot and picture number, repainting the area;
    // -1 when the entry has no picture, else the layer removed from (-1 none).
    int32_t RemovePlacedObject(const DisplayEntry& entry, int32_t refresh);
    // Effects are not started while skipping with the skip-effects option, nor with the
    // transitions-off option.
    bool EffectGateHolds() const;

    // --- Player input (player_input.cpp) ----------------------------------------------
    // Left click at (x, y) in game pixels, (-9999, -9999) for Enter and Space: 0 nothing
    // was hit, 1 a window button acted, 2 the click went to the click wait.
    int OnLeftClick(int32_t x, int32_t y);
    // The Home key: the third window button.
    int OnHomeKey();
    // What a left click and the Home key share before the window buttons: a running
    // transition, an input wait, a sprite move, the page, a movie and the click wait.
    // -1 when the caller goes on to its window button, else the answer to give.
    int AdvanceBeforeWindowButton();
    void OnRightClick();
    // The low 16 bits of `w`, signed, are the wheel turn (negative: toward the player).
    void OnMouseWheel(uint32_t w);
    // The script continues at line n of the current script; the rest of the current line
    // is not run (click jump, kind-2 choices).
    void ContinueAtLine(int32_t n);
    // The rest of the page is drawn at once (the message window's speed becomes 0).
    void CompletePage();
    // Auto mode off, its value kept for the end of the called script.
    void SetAutoModeAside();
    // The message window's click wait is cleared and remembered as suspended.
    void SuspendMessageClickWait();
    void SetMessageWaitForClick(int32_t on);

    // --- Choosing (choosing.cpp) ---------------------------------------------------------
    void OnSelectAt(int32_t x, int32_t y);
    // n: 0..19 from the digit keys (-1 none).
    void OnSelectByKey(int32_t n);
    void OnCancelSelection(int32_t x, int32_t y);
    // 1 wheel toward the player or Page Down, 0 away or Page Up.
    void OnWheelInSelection(int32_t a);
    // How the wait of the message window ends when a choice is taken.
    enum class PickBy { Click, KeyOrCancel };
    void TakeChoice(CSelectWin& window, int32_t value, PickBy by);

    // --- Choice windows (choice_selection.cpp) ---------------------------------------------
    // The message window's one-time set-up with the choice windows' frame and row pictures.
    void SetUpMessageWindow();
    void ShowPopupChoices();
    void ShowSelectpopChoices();
    // Mode 4 draws the button rows, modes 1 to 3 the text list; the window's area queued.
    void DrawChoices();
    void OnMouseMoveInSelection(uint32_t message, int32_t x, int32_t y);
    // Keeps an open list (or shown button set) aside while a script called from input
    // runs; 1 when something was kept.
    int SuspendSelection();
    // The staging display entry: the box or row-list picture placed on the top layer, and
    // taken off again with a repaint of the message window.
    void PlaceStagingPicture(const PicturePtr& picture);
    void RemoveStagingPicture();

    // --- Services of other subsystems that input and choosing call -------------------------
    // Each is defined in its subsystem's folder; those of subsystems not built yet answer
    // "nothing" (executive_services.cpp).
    void LeaveSkipMode();
    void StartSkipIfRead();
    void ToggleAutoMode();
    void EndSkipToUnread();
    void FetchNextLineReadFlag();
    void FinishSpriteMove();
    // The move click mode of the moving slot (1: a click ends the move).
    int32_t SpriteMoveClickMode();
    // A movie plays that a click stops (its end mode is 1 or 2); StopMovie stops it.
    bool MovieStoppableByClick();
    void StopMovie();
    bool MusicFileFading();
    // The sound manager's voice wait with its voice playing: stops the voice and sets the
    // music volume back.
    void StopWaitedVoice();
    // The settings command (Tab and the settings menu item): the dialog's pages filled,
    // the dialog run, the previews undone on Cancel, the changed settings applied on OK.
    void RunSettingsDialog(SettingsDisplay& display);
    void ApplySettings(SettingsDisplay& display);
    void StreamFadeTick();
    void ComposeSaveImage();
    // Refills the save and quick-save slot tables from the slot files (save_load_menu.cpp).
    void ScanSaveSlots();
    // Opcodes 63 and 64: the save/load dialog in RunMode 2 in `mode` (0 save, 1 load), then
    // the chosen slot written or read; `result_variable` receives the outcome.
    void RunSaveLoadDialog(int32_t mode, int32_t result_variable);
    // Window buttons of the message window (the current window-button set).
    struct WindowButton {
        int32_t index = -1;
        int32_t script = -1;
        int32_t not_during_choice = 0;
        int32_t auto_visibility = 0;
        int32_t save_snapshot = 0;
    };
    // The button of the current window-button set at (x, y) (-1 index: none), or its
    // button `index`.
    WindowButton HitWindowButton(int32_t x, int32_t y);
    WindowButton WindowButtonAt(int32_t index);
    void PressWindowButton(const WindowButton& button);
    // What a pressed window button does after its press, by click or by the Home key: its
    // script runs as a call. Answers 1.
    int CallWindowButtonScript(const WindowButton& button);
    void HoverWindowButtons(int32_t x, int32_t y);
    // The current archive button set.
    struct SetButton {
        int32_t index = -1;
        int32_t value = -1;
        int32_t script = -1;
        int32_t save_snapshot = 0;
        int32_t enabled = 1;
    };
    bool HasCurrentButtonSet();
    SetButton HitButtonSet(int32_t x, int32_t y, bool enabled_only);
    SetButton ButtonSetButton(int32_t index);
    int32_t ButtonSetRectCount();
    int32_t ButtonSetResultVariable();
    int32_t ButtonSetCancelValue();
    // The set's wheel-toward (a = 1) or wheel-away (a = 0) value.
    int32_t ButtonSetWheelValue(int32_t a);
    void ResetButtonSet();
    void ReleaseButtonSet();
    void KeepButtonSetAside();
    void RestoreKeptButtonSet();
    void HoverClickableMap(int32_t x, int32_t y);
    // Archive button set s becomes the current set with result variable r and transition
    // t and is queued on the screen (t started unless 9999); its removal likewise.
    void MakeButtonSetCurrent(int32_t s, int32_t r, int32_t t);
    void QueueButtonSetRemoval(int32_t s, int32_t t);
    // Opcodes 28 and 36.
    void ShowClickableMap(int32_t s, int32_t r, int32_t t, bool enabled_only_set);
    // Opcodes 40, 91, 127 and 134: a choice window opened at (x, y) with size step n.
    void OpenChoiceWindow(CSelectWin& window, int32_t kind, int32_t display_mode, int32_t x, int32_t y, int32_t n);

    // --- Button sets and region groups (windows/executive_button_services.cpp) ----------
    // Start-up: every region group of the archive (made resident, kept in a list), then
    // every archive button set in entry order.
    void LoadRegionGroupsAndMaps();
    // Archive button set n, null outside the list; the current one (button_set_number).
    GGClickableMap* ButtonSetAt(int32_t n);
    GGClickableMap* CurrentButtonSet() { return ButtonSetAt(button_set_number); }
    // The message window's set of the active area; both are built from the system data
    // the first time a button frame asks for them. Null for other frames.
    GGClickableMap* WindowButtonSet();
    // After a load: the current set with the saved enabled flags is shown again when it
    // asks for a redraw (RunMode 1).
    void ReshowClickableMap();
    // The hover sound: sound-effect entry n into the button-sound slot when effects are
    // on; the number is remembered as the last effect either way.
    void PlayButtonSound(int32_t n);
    std::vector<std::unique_ptr<GGClickableMap>> button_sets;
    std::unique_ptr<GGClickableMap> window_button_sets[2];
    int32_t kept_button_set = -1;  // own index of the set kept aside by a script call
    int32_t last_button_sound = -1;
    RegionGroup staging_region_group;
    std::vector<RegionGroup> startup_region_groups;

    // --- Save title -------------------------------------------------------------------
    const std::string& SaveTitle() const { return saves_.save_title; }
    // "[hh:mm yyyy,mm/dd]" of the wall clock (hour and minute -1, the date 0 when there is
    // no clock).
    std::string TimeStampText();

    // --- State ------------------------------------------------------------------------
    // RunMode: 0 script running; 1 a choice window or button set waits; 2 the save/load
    // dialog is open (other modal dialogs leave it); 3 a timeline plays instead of the
    // tick; 4 the item-list panel owns input. The kept copy (WaitState) restores it after
    // the dialog.
    int32_t run_mode = 0;


    // Wait and input state.
    int32_t choice_shown = 0;
    int32_t button_set_wait = 0;
    int32_t resume_selection_request = 0;
    int32_t slot_animation = 0;
    int32_t slot_animation_kept = 0;
    int32_t skip_to_next_choice = 0;  // 0, 1, or 2 (ends at the next step)
    int32_t skip_to_unread = 0;       // 0, 1, or 2
    int32_t no_more_choices = 0;
    int32_t message_text_position = 0;
    int32_t save_snapshot = 0;
    int32_t input_lock = 0;
    int32_t right_click_lock = 0;
    int32_t skip_mode = 0;
    int32_t instant_display = 0;

    // The current button set (save block fields 20, 21): its archive entry number (-1
    // none), result variable, per-button mode and each button's enabled flag.
    int32_t button_set_number = -1;
    int32_t button_set_result_variable = -1;
    int32_t button_set_mode = -1;
    std::vector<int32_t> button_set_enabled;

    // The message window (with its choice windows).
    CTextWin text_win;
    // Input and choosing: the button-set flags, the kept choice windows.
    int32_t enabled_only = 0;
    int32_t kept_set = 0;
    int32_t kept_list = 0;
    int32_t kept_display_mode = 0;
    CSelectWin kept_select_win;
    PopupWindow kept_popup_win;
    SelectpopWindow kept_selectpop_win;
    int32_t font_choice_copies[3] = {-1, -1, -1};
    DisplayEntry staging;
    // The skip-unread setting, the copy the skip keys keep it in, and Ctrl held.
    int32_t skip_unread_option = 0;
    int32_t kept_skip_unread_option = 0;
    int32_t ctrl_held = 0;


    // The sound manager: one-shot slots, voice state, volumes and switches.
    Sound sound;


    // --- Message window: showing, click wait, auto and skip modes, read flags (windows/) --
    // Frame kind 2 reads a transition operand when `take_transition` is set.
    void ShowMessageWindow(bool take_transition);
    void HideMessageWindow();
    // The screen under the message window drawn again from the display list, with the
    // window's frame picture over it (-1 none); the rectangle queued.
    void RepaintUnderMessageWindow(const Rect& r, int32_t frame_picture);
    // The window title with or without the auto-mode suffix; auto mode on ends skipping.
    void UpdateAutoModeTitle();
    // The message window's click wait, auto flag and auto-override flag, under the names
    // the executive's control flow uses.
    int32_t& message_click_wait = text_win.page.wait_for_click;
    int32_t& auto_mode = text_win.auto_flag;
    int32_t& auto_set_aside = text_win.auto_override;
    // Read flags: one table per script number (line index -> 1 read), the flag of the line
    // just fetched, the next line's flag kept for the click handler, and its copy kept
    // when a snapshot button opened the menu.
    ReadFlagTables read_flags;
    int32_t current_line_read = 0;
    int32_t kept_read_flag = 0;
    int32_t menu_read_flag = 0;
    // The click-wait icon: made resident from the archive at the window's set-up; the
    // window's placement count it was last started for.
    void LoadClickWaitIcon();
    CAnimation* ClickWaitIcon();
    int32_t icon_started_for = -1;
    // The executive's own part of the global save file's sound settings (read-only view).
    const SoundSwitches& SoundSettings() const { return sound_switches_; }
    // Sound services the message window calls (executive_message_services.cpp); replaying
    // a backlog voice and the music file do nothing yet.
    bool VoicePlaying();
    bool ScriptVoicePlaying();
    void StopVoiceForPageAdvance();
    void ClearScriptVoice();
    bool VoiceOutputOn();
    // Reads and plays voice entry `id`; false when the entry cannot be read.
    bool PlayBacklogVoice(int32_t id);
    void MarkVoiceSkipped(int32_t skipped);
    void ReplayMusicFile();
    // Window-button sets of a button frame (executive_button_services.cpp).
    void QueueWindowButtons(int32_t set, int32_t transition);
    void DrawWindowButtonsNow(int32_t set);
    void QueueWindowButtonsRemoval(int32_t set, int32_t transition);
    void MarkSetButton(int32_t set, int32_t button);

private:
    bool LoadScriptText(int32_t n);
    // Bounded save-block reading.
    int32_t RemainingStateBytes() const;
    // A count of items of `item_bytes` each, cut to what the remaining bytes can hold.
    int32_t ReadCount(int32_t item_bytes);
    // After a cut count: the rest of the block is passed over.
    void EndBlockIfCut();
    bool count_cut_ = false;
    void ReadLine(ScriptRecordBuffer& line);
    // Moves the cursor past the first later line that is opcode 9 or 10 (only 10 when
    // `end_only`) with this label; past the last line when none matches.
    void SkipToBlockEnd(int32_t label, bool end_only);
    // Opcode 62's return, shared by opcode 76.
    void ReturnFromMenuScript();
    void SetUpWaitForInput();
    uint32_t RandomBelow(uint32_t n);
    std::map<int32_t, int32_t>* FindArray(int32_t number);

    Platform platform_;
    LZW lzw_;
    CDraw draw_;
    ScriptLoader script_loader_;
    // The random-number instruction's generator (until the compositor owns one).
    MersenneTwister random_;

    // --- State groups, each declared by the subsystem that uses it -----------------------
    ScriptState script_;
    WaitState wait_;
    VariableState vars_;
    SaveFileState saves_;
    GlobalSettings settings_;
    ScreenState screen_;
    GlobalSaveState global_save_;
    SoundSwitches sound_switches_;
    TabDialog settings_dialog_;
    TimelineState timeline_;
    ItemListPanel item_panel_;
    PicturePtr item_panel_capture_;
    SaveFailureNotice save_failure_;
};
