// MainExecutive: owns every runtime object of the game and executes its compiled script.
#pragma once

#include <cstdint>
#include <string>

#include "archive/cdata.h"
#include "archive/lzw.h"
#include "archive/save_image.h"
#include "compositor/cdraw.h"
#include "platform/messages.h"
#include "platform/platform.h"

class ScriptException;

class MainExecutive : public CData {
public:
    explicit MainExecutive(const Platform& platform);
    ~MainExecutive() override;

    void SaveState() override {}
    void LoadState() override {}

    // Start-up of the executive, called once with the main window (errors are reported
    // in a message box captioned with the start-up phase and close the window).
    void Initialize();
    void ReportStartupError(const ScriptException& e);
    void SetGameTitle(const std::string& record);

    // One pass of the executive; `message` is the last message the loop retrieved.
    void Tick(MessageRecord* message);
    void ReportScriptError(const ScriptException& e);

    // Called when the main window is closing after start-up completed.
    void WriteGlobalSave() {}
    // Reads the global save file; 0 stops start-up (the reader has warned and closed).
    int ReadGlobalSave() { return 1; }

    const Platform& Env() const { return platform_; }
    LZW& Archive() { return lzw_; }
    CDraw& Draw() { return draw_; }

    // Start-up state.
    int32_t startup_phase = 0;
    int32_t running = 0;
    int32_t startup_done = 0;
    int32_t start_script = 0;
    int32_t quit_confirmation = 1;
    int32_t run_mode = 0;
    int32_t kept_run_mode = 0;
    int32_t frame_time = 0;
    int32_t current_script = 0;
    int32_t if_depth = 0;
    int32_t save_version = 0;
    int32_t second_text_area = 0;
    int32_t full_screen_setting = 0;
    int32_t auto_mode = 0;
    uint32_t last_wait_tick = 0;

    std::string game_title;
    std::string program_folder;
    std::string save_folder;
    SaveImage save_image;

    // The loop's message record, stored by the tick for the handlers it calls.
    MessageRecord* tick_message = nullptr;

private:
    Platform platform_;
    LZW lzw_;
    CDraw draw_;
};
