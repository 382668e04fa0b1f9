#include "shell/orvella_app.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/cp932.h"
#include "platform/window.h"
#include "shell/main_wnd.h"
#include "shell/save_folder.h"

COrvellaApp::COrvellaApp(const Platform& platform, AppOptions options)
    : platform_(platform), options_(std::move(options)), executive_(platform_) {}

COrvellaApp::~COrvellaApp() = default;

int COrvellaApp::InitInstance() {
    bool started = StartUp();
    if (started) {
        while (RunPass()) {
        }
    }
    ShutDown();
    // A start-up that stopped, or reported an error in its box, fails the program.
    started = started && executive_.StartupErrorText().empty();
    return started ? 0 : 1;
}

bool COrvellaApp::StartUp() {
    Window& window = *platform_.window;
    // The main window with the menu, at (50, 50), sized again once the game size is known.
    main_wnd_ = std::make_unique<CMainWnd>(*this, window);
    Rect r = window.AdjustWindowRect({50, 50, 1280, 720}, true, false);
    window.SetCaptioned(true);
    window.SetTitle(kAppName);
    window.SetWindowRect(Rect::FromSize(r.left, r.top, r.right, r.bottom));

    // The executive opens the game folder and starts the script the command line names.
    executive_.Initialize(options_.game_folder, std::atoi(options_.command_line.c_str()));

    // The text-speed choice is still 0 here, so the default item is checked.
    window.CheckMenuItem(MenuCommand::TextSpeedDefault, true);
    executive_.SetTextSpeedChoice(MenuCommand::TextSpeedDefault);

    // Client area exactly W x H (a failed start-up keeps the first size: W and H may be
    // what it refused).
    const bool started = executive_.ScriptStatus().startup_done == 1;
    const Surface& frame = executive_.Draw().FrameBuffer();
    if (started) {
        const SystemSettings& s = executive_.Archive().Settings();
        Rect outer = window.WindowRect();
        Rect client = window.ClientRect();
        window.SetWindowRect(Rect::FromSize(outer.left, outer.top, outer.Width() + s.W - client.Width(),
                                            outer.Height() + s.H - client.Height()));
    }

    // The window shows, black, before the first frame.
    window.Show();
    window.FillClient({0, 0, frame.Width(), frame.Height()}, 0x000000);

    // The menu bar's height is kept for full screen; the title is the game's own, marked in
    // auto mode.
    display_.menu_height = window.MenuBarHeight();
    if (!executive_.GameTitle().empty()) {
        if (executive_.auto_mode) {
            static const std::string kAutoTitle = Sjis("（Auto Mode）");
            window.SetTitle(executive_.GameTitle() + kAutoTitle);
        } else {
            window.SetTitle(executive_.GameTitle());
        }
    }

    // The save folder.
    executive_.SetSaveFolder(ChooseSaveFolder(options_.game_folder, options_.data_home, options_.home));
    if (IsUnderSystemPrefix(options_.game_folder)) CreateDirectoryPath(executive_.SaveFolder());

    // After a failed start-up the global save file is neither read nor judged; the
    // start-up error has told the player what is wrong, and the file is not to blame.
    if (started && executive_.ReadGlobalSave() == 0) return false;
    display_.full_screen = executive_.SavedOptions().full_screen_setting;
    display_.stretch = executive_.SavedOptions().full_screen_scaling;
    // Every later write of the global save file records the display as it is then.
    executive_.SetDisplayWordsSource([this](int32_t& full_screen, int32_t& scaling) {
        full_screen = display_.full_screen;
        scaling = display_.stretch;
    });

    // Full screen as the global save file chose it, when the display allows.
    CollectRefreshRates();
    if (display_.full_screen == 1 && !EnterFullScreen()) display_.full_screen = 0;

    // The first frame time is measured from process start.
    previous_tick_ = 0;
    return true;
}

bool COrvellaApp::RunPass() {
    uint32_t now = platform_.clock->TickCount();
    uint32_t elapsed = now - previous_tick_;
    executive_.SetFrameTime(elapsed > uint32_t(INT32_MAX) ? INT32_MAX : int32_t(elapsed));
    previous_tick_ = now;

    if (executive_.run_mode == 3) {
        // A timeline plays instead of the tick; a left click skips it when allowed, and is
        // consumed. The whole frame is presented after every call.
        const bool skip = executive_.TimelineClickSkips() && msg_.code == Msg::LButtonDown;
        if (skip) msg_.code = 0;
        executive_.RunTimelineFrame(skip);
        PaintWindow();
    } else {
        executive_.Tick(&msg_);
        if (executive_.run_mode == 4) RunItemPanelFrame(msg_);
        PresentFrame();
    }

    MessageRecord message;
    while (platform_.events->PeekMessage(message)) {
        msg_ = message;
        if (message.code == Msg::Quit) return false;
        if (main_wnd_) main_wnd_->WindowProc(message);
    }
    // Paced: the next pass when the executive has something to do, or a message comes.
    platform_.events->WaitForNextPass(executive_.NextPassMilliseconds());
    return true;
}

void COrvellaApp::ShutDown() { main_wnd_.reset(); }

void COrvellaApp::OnMainWindowClose() {
    platform_.window->DestroyMenu();
    executive_.WriteGlobalSave();
}

// The window goes: every stream's worker ended, the one-shot buffers and the device let go.
void COrvellaApp::OnMainWindowDestroy() { executive_.sound.StopAll(); }
