/*
 * Hands each log line to the sink alone when one is set, else tests it separately for the log file
 * and for standard error. One mutex covers the sink, the terminal level and the open file while a
 * line is written. The file's size is counted as lines go out, and that count decides when the
 * file is moved aside.
 */
#include "platform/core/log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace pv {
namespace {
std::mutex logMutex;
std::function<void(std::string_view)> logSink;
// Error has the lowest value and Debug the highest, so a line passes when its level is at most
// this one.
LogLevel terminalLevel = LogLevel::Info;

struct LogFile {
    std::filesystem::path path;
    int fd = -1;
    size_t maxBytes = 0;
    size_t size = 0;
};
LogFile logFile;

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Error:
        return "error";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Info:
        return "info";
    case LogLevel::Debug:
        return "debug";
    }
    return "?";
}

// write may take only part of the text, so the rest is tried again; an error drops what is left.
void writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n <= 0) return;
        text.remove_prefix(static_cast<size_t>(n));
    }
}

int openAppend(const std::filesystem::path& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

// Called with the mutex held.
void writeToFile(LogLevel level, std::string_view line) {
    if (logFile.fd < 0) return;
    // Tested before writing, so the last line may pass the cap: with a cap of 1000 and 990 bytes
    // held, a line of 60 makes 1050, and the next line starts the new file.
    if (logFile.size >= logFile.maxBytes) {
        ::close(logFile.fd);
        std::error_code ec;
        std::filesystem::rename(logFile.path, logFile.path.string() + ".1", ec);
        logFile.fd = openAppend(logFile.path);
        logFile.size = 0;
        if (logFile.fd < 0) return;
    }
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::string out = std::string(stamp) + " " + levelName(level) + ": ";
    out.append(line);
    out += '\n';
    writeAll(logFile.fd, out);
    logFile.size += out.size();
}
} // namespace

void logLine(LogLevel level, std::string_view line) {
    // Worker threads (HTTP, scene loading) log too, so lines must not interleave.
    std::lock_guard lock(logMutex);
    if (logSink) {
        // The sink runs with the mutex held, so it must not log or call the other locking
        // functions here: it would wait for itself.
        logSink(line);
        return;
    }
    // The file keeps info even when the terminal is quiet: it is what a bug report attaches.
    if (level <= std::max(terminalLevel, LogLevel::Info)) writeToFile(level, line);
    if (level <= terminalLevel) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void setLogLevel(LogLevel level) {
    std::lock_guard lock(logMutex);
    terminalLevel = level;
}

LogLevel logLevel() {
    std::lock_guard lock(logMutex);
    return terminalLevel;
}

void setLogSink(std::function<void(std::string_view)> sink) {
    std::lock_guard lock(logMutex);
    logSink = std::move(sink);
}

bool openLogFile(const std::filesystem::path& file, size_t maxBytes) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    int fd = openAppend(file);
    if (fd < 0) return false;
    struct stat st {};
    // The file is opened for appending, so what earlier runs left in it counts towards the cap.
    size_t size = ::fstat(fd, &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
    std::lock_guard lock(logMutex);
    if (logFile.fd >= 0) ::close(logFile.fd);
    // With a cap of 0 even an empty file would count as full and be moved aside before its first
    // line.
    logFile = LogFile{file, fd, std::max<size_t>(maxBytes, 1), size};
    return true;
}

void closeLogFile() {
    std::lock_guard lock(logMutex);
    if (logFile.fd >= 0) ::close(logFile.fd);
    logFile = LogFile{};
}

std::filesystem::path logFilePath() {
    std::lock_guard lock(logMutex);
    return logFile.path;
}

// Takes no lock: a crash can interrupt a thread that holds the mutex, and waiting for it would
// then never end.
int logFileDescriptor() {
    return logFile.fd;
}

} // namespace pv
