// The crash report, in a child process that really crashes: the version, the cause and a
// backtrace land in the log file, the mark is left, and the next start finds the report.
#include "platform/app/crash_report.h"
#include "platform/core/log.h"
#include "support/read_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using pvtest::readAll;

// Runs crash in a forked child set up as a player's run; returns its wait status.
int crashInChild(const fs::path& dir, void (*crash)()) {
    pid_t pid = ::fork();
    if (pid == 0) {
        pv::setLogSink({});
        pv::openLogFile(dir / "pinvale3d.log");
        pv::installCrashHandler("9.8.7-test", dir / "crashed");
        pv::log("playing");
        // Standard error is the test's; the child's short notice is not wanted there.
        std::freopen("/dev/null", "w", stderr);
        crash();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

void nullWrite() {
    volatile int* p = nullptr;
    *p = 1;
}
void abortNow() {
    std::abort();
}
// On a thread of its own, where nothing (not the test framework) catches it.
void throwUncaught() {
    std::thread([] { throw std::runtime_error("scene went away"); }).join();
}

TEST(CrashReport, ACrashLeavesItsReportAndTheNextStartFindsIt) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers report crashes themselves";
#endif
    struct Case {
        const char* name;
        void (*crash)();
        int signal;
        const char* cause;
    };
    for (const Case& c :
         {Case{"segfault", nullWrite, SIGSEGV, "SIGSEGV"}, Case{"abort", abortNow, SIGABRT, "SIGABRT"},
          Case{"exception", throwUncaught, SIGABRT, "uncaught exception: scene went away"}}) {
        SCOPED_TRACE(c.name);
        const fs::path dir = fs::temp_directory_path() / ("pv_crash_test_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        const int status = crashInChild(dir, c.crash);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the program still ends as the crash would end it";
        EXPECT_EQ(WTERMSIG(status), c.signal);
        const std::string log = readAll(dir / "pinvale3d.log");
        EXPECT_NE(log.find("playing"), std::string::npos);
        EXPECT_NE(log.find("Pinvale 3D 9.8.7-test"), std::string::npos) << log;
        EXPECT_NE(log.find(c.cause), std::string::npos) << log;
        EXPECT_NE(log.find("backtrace:\n"), std::string::npos);
        EXPECT_NE(log.find("end of crash report"), std::string::npos);
        ASSERT_TRUE(fs::exists(dir / "crashed"));

        const fs::path report = pv::takeEarlierCrashReport(dir / "crashed", dir / "pinvale3d.log");
        EXPECT_EQ(report, dir / "last-crash.log");
        EXPECT_NE(readAll(report).find(c.cause), std::string::npos);
        EXPECT_FALSE(fs::exists(dir / "crashed"));
        EXPECT_TRUE(pv::takeEarlierCrashReport(dir / "crashed", dir / "pinvale3d.log").empty())
            << "said once";
        fs::remove_all(dir);
    }
}

} // namespace
