// QtPlatform: the services of the desktop program: the machine's clocks and the Qt main
// window with its event pump. The QApplication must exist before it is made.
#pragma once

#include <memory>

#include "platform/platform.h"
#include "platform/qt/qt_window.h"
#include "platform/qt/system_clock.h"

class QtPlatform {
public:
    QtPlatform();
    ~QtPlatform();
    QtPlatform(const QtPlatform&) = delete;
    QtPlatform& operator=(const QtPlatform&) = delete;

    // The services, for COrvellaApp; other backends may fill the fields they offer.
    const Platform& Get() const { return platform_; }
    Platform& Get() { return platform_; }
    QtWindow& MainWindow() { return *window_; }

private:
    SystemClock clock_;
    SystemWallClock wall_clock_;
    std::unique_ptr<QtWindow> window_;
    Platform platform_;
};
