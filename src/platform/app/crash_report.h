// The crash report: a fatal signal (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) or an uncaught
// exception writes the version, the cause and a backtrace to the log file (standard error when
// there is none), leaves a mark beside it, and the program ends as the signal would end it. The
// next start finds the mark, keeps the report as last-crash.log and says where it is.
#pragma once

#include <filesystem>
#include <string>

namespace pv {

// Installs the handlers; marker is written on a crash (empty: no mark, the report only goes to
// the log or standard error).
void installCrashHandler(const std::string& version, const std::filesystem::path& marker = {});

// When marker exists (an earlier run crashed): moves log to last-crash.log beside it, removes
// the mark and returns the report's path; else empty.
std::filesystem::path takeEarlierCrashReport(const std::filesystem::path& marker,
                                             const std::filesystem::path& log);

} // namespace pv
