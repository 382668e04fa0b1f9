#include "executive/main_executive.h"

#include "archive/script_exception.h"
#include "platform/clock.h"
#include "platform/cp932.h"
#include "platform/window.h"

MainExecutive::MainExecutive(const Platform& platform) : platform_(platform) {
    last_wait_tick = platform_.clock ? platform_.clock->TickCount() : 0;
}

MainExecutive::~MainExecutive() {
    if (platform_.window) platform_.window->KillTimer(kMainTimerId);
}

void MainExecutive::Tick(MessageRecord* message) {
    tick_message = message;
    if (!running) return;
    try {
    } catch (const ScriptException& e) {
        ReportScriptError(e);
    }
}

void MainExecutive::ReportScriptError(const ScriptException& e) {
    static const std::string kCaption = Sjis("エラー");
    platform_.window->MessageBox(e.Text(), kCaption, MessageBoxFlags::IconError);
    running = 0;
}
