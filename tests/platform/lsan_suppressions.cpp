// What LeakSanitizer is not to report in the backend tests (used by the sanitizer build,
// ignored elsewhere): memory kept on purpose to the end of the process, not lost. The
// tests make one Qt application object on first use and keep it (Qt objects may not be
// destroyed during static destruction), and fontconfig keeps its caches of faces.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:EnsureApp\n"
           "leak:libfontconfig.so\n";
}
