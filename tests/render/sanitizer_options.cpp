// The picture tests talk to Mesa's GL driver, which leaves a few allocations behind in a module
// it unloads at exit; no leak suppression can name it. Memory errors are still reported.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
