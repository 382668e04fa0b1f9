// QtSignalClose: SIGINT and SIGTERM (Ctrl+C in a terminal, the end of the desktop
// session) close the main window as a close without the quit question, so that the game
// writes its global save and ends normally. The handler only writes a byte into a pipe;
// the Qt event loop reads it and posts the close.
#pragma once

#include <memory>

class QSocketNotifier;
class Window;

class QtSignalClose {
public:
    explicit QtSignalClose(Window& window);
    ~QtSignalClose();
    QtSignalClose(const QtSignalClose&) = delete;
    QtSignalClose& operator=(const QtSignalClose&) = delete;

private:
    std::unique_ptr<QSocketNotifier> notifier_;
};
