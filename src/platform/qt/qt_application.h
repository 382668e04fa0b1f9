// QtApplication: the Qt application object, made before every other Qt object and
// destroyed after them. Kept out of line so that code which sees the platform headers
// need not include Qt's application headers (whose X11 declarations clash with ours).
#pragma once

#include <memory>

class QApplication;

class QtApplication {
public:
    // Takes Qt's own command-line options out of argc and argv.
    QtApplication(int& argc, char** argv);
    ~QtApplication();
    QtApplication(const QtApplication&) = delete;
    QtApplication& operator=(const QtApplication&) = delete;

private:
    std::unique_ptr<QApplication> app_;
};
