/*
 * Carries a signal out of its handler, where little may be called, through a pipe into the Qt
 * event loop, which posts the close message.
 */
#include "platform/qt/qt_signal_close.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <QSocketNotifier>

#include "platform/messages.h"
#include "platform/window.h"

namespace {

int signal_pipe[2] = {-1, -1};

void OnSignal(int) {
    // The interrupted code may be about to read errno, which write can change.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signal_pipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

QtSignalClose::QtSignalClose(Window& window) {
    if (signal_pipe[0] < 0 && ::pipe2(signal_pipe, O_NONBLOCK | O_CLOEXEC) != 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(signal_pipe[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [&window] {
        char bytes[16];
        // The pipe does not block, so this ends once it is empty; signals that pile up give one
        // close.
        while (::read(signal_pipe[0], bytes, sizeof bytes) > 0) {
        }
        window.PostMessage({Msg::Close, kCloseWithoutQuestion, 0});
    });
    // Installed last, when pipe and notifier are ready.
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

QtSignalClose::~QtSignalClose() {
    // Back to the default: a signal after the window is gone ends the program.
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
}
