// Sanitizer builds only. Mesa's GL driver leaves a few allocations behind in a module it unloads
// at exit, where no leak suppression can name it; memory errors are still reported.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
