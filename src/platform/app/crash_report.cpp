/*
 * Copies the version and paths into fixed buffers at start, so that a dying process needs no
 * allocation to report them. Fatal signals and uncaught exceptions enter through separate handlers
 * that share one report writer, and a flag keeps a fault during the report from starting a second
 * one. The marker file carries the news to the next run, which renames the log and deletes the
 * marker.
 */
#include "platform/app/crash_report.h"

#include "platform/core/log.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <typeinfo>
#include <unistd.h>

namespace pv {
namespace {

// Everything the handler needs is prepared beforehand: it may only write() and re-raise.
char gVersion[64];
char gMarker[4096];
bool gHaveMarker = false;
char gLogPath[4096];
volatile std::sig_atomic_t gCrashing = 0;

// write() may take only part of the text, so the loop goes on from where it stopped and gives up
// on an error.
void put(int fd, const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        ssize_t n = ::write(fd, text, left);
        if (n <= 0) return;
        text += n;
        left -= static_cast<size_t>(n);
    }
}

const char* signalName(int sig) {
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV (invalid memory access)";
    case SIGABRT:
        return "SIGABRT (aborted)";
    case SIGBUS:
        return "SIGBUS (bus error)";
    case SIGFPE:
        return "SIGFPE (arithmetic fault)";
    case SIGILL:
        return "SIGILL (illegal instruction)";
    }
    return "a fatal signal";
}

void writeReport(const char* cause) {
    int fd = logFileDescriptor();
    if (fd < 0) fd = 2;
    put(fd, "\n==== crash report ====\nPinvale 3D ");
    put(fd, gVersion);
    put(fd, "\ncause: ");
    put(fd, cause);
    put(fd, "\nbacktrace:\n");
    void* frames[64];
    int n = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, n, fd);
    put(fd, "==== end of crash report ====\n");
    if (fd != 2) {
        put(2, "pinvale3d: crashed (");
        put(2, cause);
        put(2, "); the report is in ");
        put(2, gLogPath);
        put(2, "\n");
    }
    // The mark comes last, so the report has been written by the time a later run can find it.
    if (gHaveMarker) {
        int m = ::open(gMarker, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (m >= 0) {
            put(m, cause);
            put(m, "\n");
            ::close(m);
        }
    }
}

// Unused when the address sanitizer is on, since the registration below is then left out.
[[maybe_unused]] void onFatalSignal(int sig) {
    if (!gCrashing) {
        gCrashing = 1;
        writeReport(signalName(sig));
    }
    // The handler was reset on entry: the default action ends the program (and dumps core).
    std::signal(sig, SIG_DFL);
    // The signal is blocked while its handler runs, so this one stays pending and ends the program
    // once the handler returns.
    std::raise(sig);
}

void onTerminate() {
    static char cause[512];
    std::strcpy(cause, "uncaught exception");
    // Null when terminate was called with no exception in flight; the general text then stands, as
    // it does for types not derived from std::exception.
    if (std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            // The prefix takes 20 of the 512 bytes and the final null one, so what() is cut after
            // 491.
            std::snprintf(cause, sizeof cause, "uncaught exception: %s", ex.what());
        } catch (...) {
        }
    }
    gCrashing = 1;
    writeReport(cause);
    // With the default action back, abort() ends the program without entering onFatalSignal.
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

} // namespace

void installCrashHandler(const std::string& version, const std::filesystem::path& marker) {
    std::snprintf(gVersion, sizeof gVersion, "%s", version.c_str());
    const std::string m = marker.string();
    // A path of 4095 bytes still fits with its null; a longer one means no mark, since a cut path
    // would name another file.
    gHaveMarker = !m.empty() && m.size() < sizeof gMarker;
    if (gHaveMarker) std::memcpy(gMarker, m.c_str(), m.size() + 1);
    std::snprintf(gLogPath, sizeof gLogPath, "%s", logFilePath().c_str());
    // backtrace() loads its unwinder on first use, which allocates: do it now, not in the handler.
    void* warm[2];
    ::backtrace(warm, 2);
    std::set_terminate(onTerminate);
#if !defined(__SANITIZE_ADDRESS__)
    // Under the sanitizers their own reports are the better ones.
    static char altStack[64 * 1024];
    stack_t ss{};
    ss.ss_sp = altStack;
    ss.ss_size = sizeof altStack;
    ::sigaltstack(&ss, nullptr); // a stack overflow still gets its report
    struct sigaction sa {};
    sa.sa_handler = onFatalSignal;
    sa.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        ::sigaction(sig, &sa, nullptr);
#endif
}

std::filesystem::path takeEarlierCrashReport(const std::filesystem::path& marker,
                                             const std::filesystem::path& log) {
    std::error_code ec;
    if (!std::filesystem::exists(marker, ec)) return {};
    std::filesystem::path report = marker.parent_path() / "last-crash.log";
    std::filesystem::rename(log, report, ec);
    // Removed even if the rename failed, so one crash is not announced at every start.
    std::filesystem::remove(marker, ec);
    return std::filesystem::exists(report, ec) ? report : std::filesystem::path();
}

} // namespace pv
