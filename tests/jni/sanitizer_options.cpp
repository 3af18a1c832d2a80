// Read by sanitizer builds only. The JVM in this test program turns its own SIGSEGVs into null-pointer
// exceptions and safepoints, so the sanitizer must leave that signal to it; the JVM also keeps
// its allocations until the process ends. Memory errors in our code are still reported.
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0";
}
