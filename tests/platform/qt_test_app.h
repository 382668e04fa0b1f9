// The one Qt application object of the backend tests, made on first use (offscreen unless
// the environment chooses a platform) and kept to the end of the process.
#pragma once

#include <QCoreApplication>

#include "platform/qt/qt_application.h"

inline void EnsureApp() {
    if (QCoreApplication::instance()) return;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_backends";
    static char* argv[] = {name, nullptr};
    new QtApplication(argc, argv);
}
