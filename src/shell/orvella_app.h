// COrvellaApp: the application. Runs start-up and then the game loop, one pass at a time,
// until the window has been destroyed and the quit message arrives.
#pragma once

#include <memory>
#include <string>

#include "executive/application_name.h"
#include "executive/main_executive.h"
#include "platform/platform.h"
#include "settings/settings_display.h"
#include "shell/display_state.h"

class CMainWnd;

struct AppOptions {
    std::string game_folder;   // absolute, no trailing slash
    std::string command_line;  // the text after the program's options: a start-script number
    std::string data_home;     // $XDG_DATA_HOME
    std::string home;          // $HOME
};

class COrvellaApp : public SettingsDisplay {
public:
    // The name shown before the game's title is known and on picture-loading failures.
    static constexpr const char* kAppName = kApplicationName;

    COrvellaApp(const Platform& platform, AppOptions options);
    ~COrvellaApp();

    // Start-up and the whole game loop; returns 0, or 1 when start-up failed.
    int InitInstance();
    // Start-up only; false when it stopped before the loop would run.
    bool StartUp();
    // One pass of the game loop; false once the quit message has been retrieved.
    bool RunPass();
    // After the loop: releases the main window.
    void ShutDown();

    // Routes a message of the main window by RunMode (window_messages.cpp): the mode-0,
    // mode-1 and mode-2 handlers in turn, each seeing the mode the one before left, then
    // the common handler.
    void DispatchWindowMessage(const MessageRecord& message);
    void HandleScriptModeMessage(const MessageRecord& message);
    void HandleSelectionModeMessage(const MessageRecord& message);
    void HandleDialogModeMessage(const MessageRecord& message);
    void HandleCommonMessage(const MessageRecord& message);
    void HandleMenuCommand(uint32_t id);
    // RunMode 4: the item-list panel's share of a pass, with the loop's last message.
    void RunItemPanelFrame(MessageRecord& message);
    // Keys (key_actions.cpp).
    void OnSpaceDown();
    void OnCtrlDown();
    void OnCtrlUp();
    void OnShiftDown();
    void OnShiftUp();
    // The about box and the shortcut-key help (modal dialogs).
    void ShowAboutBox();
    void ShowKeyHelp();
    // The client position of the last mouse message.
    Point RawMousePosition() const { return raw_mouse_; }
    void OnMainWindowClose();
    void OnMainWindowDestroy();

    // Presenting: the queued dirty rectangles reach the window once per pass.
    void PresentFrame();
    void PresentDirtyRects();
    void PresentDirtyRectsScaled();
    void PaintWindow();

    // Display modes.
    int32_t FindDisplayMode(int32_t bits);
    void CollectRefreshRates();
    int EnterFullScreen();
    int EnterFullScreenMode(int32_t bits);
    int EnterExclusiveFullScreen(int32_t bits);
    int EnterStretchedFullScreen();
    // The settings dialog's view of the display modes.
    bool FullScreen() const override { return display_.full_screen != 0; }
    int32_t Scaling() const override { return display_.stretch; }
    int32_t RefreshChoice() const override { return display_.refresh_choice; }
    const std::vector<int32_t>& RefreshRates() const override { return display_.refresh_rates; }
    void Apply(int32_t refresh_choice, int32_t scaling, bool reenter) override;
    void ToggleFullScreen();
    // In full screen the menu bar shows while the mouse touches the top edge.
    void RevealMenuAtTopEdge(int32_t y);
    Point WindowToGamePoint(Point p);

    MainExecutive& Executive() { return executive_; }
    DisplayState& Modes() { return display_; }
    const MessageRecord& LastMessage() const { return msg_; }

private:
    Platform platform_;
    AppOptions options_;
    MainExecutive executive_;
    std::unique_ptr<CMainWnd> main_wnd_;
    MessageRecord msg_;
    uint32_t previous_tick_ = 0;
    DisplayState display_;
    Point raw_mouse_;
    // Stores the raw position of a mouse message and maps it to game pixels.
    Point MapMouse(const MessageRecord& message);
};
