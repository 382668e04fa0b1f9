#include "platform/qt/qt_application.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>

namespace {

// While the application object is made, Qt's own messages are held back: when no platform
// can start (no display), Qt ends the process with a long fatal message; the player gets
// one plain line instead and the exit status 1.
QtMessageHandler g_previous_handler = nullptr;
std::vector<std::pair<QtMsgType, std::string>>* g_held = nullptr;

void StartUpMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        const char* platform = std::getenv("QT_QPA_PLATFORM");
        if (platform && *platform)
            std::fprintf(stderr, "orvella: the window system \"%s\" (QT_QPA_PLATFORM) could not be started.\n",
                         platform);
        else if ((display && *display) || (wayland && *wayland))
            std::fprintf(stderr, "orvella: no display could be opened at %s.\n",
                         display && *display ? display : wayland);
        else
            std::fprintf(stderr, "orvella: no display was found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n");
        std::fprintf(stderr,
                     "Run orvella inside a desktop session, or on a virtual X server: xvfb-run orvella --game DIR\n");
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (g_held) {
        g_held->emplace_back(type, text.toStdString());
        return;
    }
    if (g_previous_handler) g_previous_handler(type, context, text);
}

std::unique_ptr<QApplication> MakeApplication(int& argc, char** argv) {
    std::vector<std::pair<QtMsgType, std::string>> held;
    g_held = &held;
    g_previous_handler = qInstallMessageHandler(StartUpMessageHandler);
    auto app = std::make_unique<QApplication>(argc, argv);
    g_held = nullptr;
    qInstallMessageHandler(g_previous_handler);
    // The platform started: what Qt said on the way is passed on as it would have been.
    for (const auto& [type, text] : held) {
        switch (type) {
            case QtDebugMsg: qDebug("%s", text.c_str()); break;
            case QtInfoMsg: qInfo("%s", text.c_str()); break;
            case QtCriticalMsg: qCritical("%s", text.c_str()); break;
            default: qWarning("%s", text.c_str()); break;
        }
    }
    return app;
}

}  // namespace

QtApplication::QtApplication(int& argc, char** argv) : app_(MakeApplication(argc, argv)) {
    QApplication::setApplicationName(QStringLiteral("orvella"));
}

QtApplication::~QtApplication() = default;
