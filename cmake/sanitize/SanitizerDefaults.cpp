// Linked into every program of a sanitized build: the sanitizer runtimes read these before
// main, so a test, the game or a fuzz target run by hand behaves as under scripts/test. Options
// given in ASAN_OPTIONS, UBSAN_OPTIONS or LSAN_OPTIONS are laid over them.

extern "C" {

const char* __asan_default_options()
{
    // Exit with an error on the first report (not an abort: a core dump helps nobody here).
    return "halt_on_error=1:detect_leaks=1:abort_on_error=0";
}

const char* __ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}

const char* __lsan_default_options()
{
    return "suppressions=" ZEZOD_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

// Libraries stay loaded to the end, so that a leak report can name the library whose code
// made the allocation: the GL driver is unloaded with its display, after which its frames in a
// report read "<unknown module>" and no suppression could name it.
int dlclose(void*)
{
    return 0;
}

} // extern "C"
