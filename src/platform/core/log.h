// The game's log: one line per message, at one of four levels. Standard error shows the lines at
// or above the terminal level (info unless --verbose or --quiet says otherwise); the log file,
// when one is open, keeps every line at or above info (debug too under --verbose), each with its
// time and level, and is kept to a bounded size by starting afresh in a second file.
// Tests can divert every line, whatever its level, with setLogSink to check what was reported.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace pv {

enum class LogLevel { Error, Warning, Info, Debug };

void logLine(LogLevel level, std::string_view line);
inline void logLine(std::string_view line) {
    logLine(LogLevel::Info, line);
}

template <class... Args>
std::string logText(const Args&... args) {
    std::ostringstream out;
    (out << ... << args);
    return out.str();
}

// log("loaded ", n, " nodes") streams its arguments into one line (info).
template <class... Args>
void log(const Args&... args) {
    logLine(LogLevel::Info, logText(args...));
}
template <class... Args>
void logError(const Args&... args) {
    logLine(LogLevel::Error, logText(args...));
}
template <class... Args>
void logWarning(const Args&... args) {
    logLine(LogLevel::Warning, logText(args...));
}
// Developer detail: host notifications, what a run chose and skipped.
template <class... Args>
void logDebug(const Args&... args) {
    logLine(LogLevel::Debug, logText(args...));
}

// The most detailed level that reaches standard error and the log file.
void setLogLevel(LogLevel level);
LogLevel logLevel();

// Replaces the output of every later line; an empty function restores standard error.
void setLogSink(std::function<void(std::string_view)> sink);

// Appends later lines to file (its folder is made); when it grows past maxBytes it moves to
// file + ".1" (replacing the older one) and starts anew, so the two never hold much more than
// 2 x maxBytes. False when the file cannot be opened; the log then stays on standard error.
bool openLogFile(const std::filesystem::path& file, size_t maxBytes = 1024 * 1024);
void closeLogFile();
// The open log file, or empty.
std::filesystem::path logFilePath();
// The open file's descriptor (-1 when none), for the crash handler, which can only write().
int logFileDescriptor();

} // namespace pv
