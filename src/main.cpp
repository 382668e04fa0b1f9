// The program: parses the command line, creates the Qt platform and runs the game.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "desktop_platform.h"
#include "platform/cp932.h"
#include "platform/qt/qt_application.h"
#include "shell/orvella_app.h"

// What LeakSanitizer is not to report in the sanitizer build of the program (ignored
// elsewhere): the desktop libraries' own allocations kept to the end of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libfontconfig.so\n";
}

namespace {

void PrintUsage(std::FILE* out) {
    std::fprintf(out,
                 "Usage: orvella [--game DIR] [SCRIPT]\n"
                 "Plays the game whose data archives lie in DIR (default: the current directory).\n"
                 "SCRIPT, a number, starts the game in that script; when it ends, script 0 runs.\n"
                 "  --game DIR   the game folder\n"
                 "  --help       this text\n");
}

std::string AbsoluteFolder(const std::string& dir) {
    char resolved[PATH_MAX];
    if (::realpath(dir.c_str(), resolved)) return resolved;
    return dir;
}

bool IsHelp(const char* arg) {
    return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The usage needs no display, so it is answered before Qt starts.
    for (int i = 1; i < argc; ++i) {
        if (IsHelp(argv[i])) {
            PrintUsage(stdout);
            return 0;
        }
    }
    // The Qt application object comes first; it takes its own options out of argv.
    QtApplication qt_app(argc, argv);

    AppOptions options;
    std::string game = ".";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--game") == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "orvella: --game needs a folder\n");
                PrintUsage(stderr);
                return 2;
            }
            game = argv[++i];
        } else if (argv[i][0] == '-' && argv[i][1] != '\0' &&
                   !(argv[i][1] >= '0' && argv[i][1] <= '9')) {
            std::fprintf(stderr, "orvella: unknown option %s\n", argv[i]);
            PrintUsage(stderr);
            return 2;
        } else {
            if (!options.command_line.empty()) options.command_line += ' ';
            options.command_line += argv[i];
        }
    }
    options.game_folder = AbsoluteFolder(game);
    if (const char* v = std::getenv("XDG_DATA_HOME")) options.data_home = v;
    if (const char* v = std::getenv("HOME")) options.home = v;

    DesktopPlatform platform;
    COrvellaApp app(platform.Get(), options);
    const int status = app.InitInstance();
    // The start-up error was shown in its box; the terminal gets it too.
    const MainExecutive& ex = app.Executive();
    if (status != 0 && !ex.StartupErrorText().empty())
        std::fprintf(stderr, "orvella: %s: %s\n", Cp932ToUtf8(ex.StartupErrorCaption()).c_str(),
                     Cp932ToUtf8(ex.StartupErrorText()).c_str());
    else if (status != 0)
        std::fprintf(stderr, "orvella: the game could not start\n");
    return status;
}
