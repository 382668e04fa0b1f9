#include "platform/qt/qt_application.h"

#include <QApplication>

QtApplication::QtApplication(int& argc, char** argv)
    : app_(std::make_unique<QApplication>(argc, argv)) {
    QApplication::setApplicationName(QStringLiteral("orvella"));
}

QtApplication::~QtApplication() = default;
