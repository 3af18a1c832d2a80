#include "platform/core/log.h"

#include <cstdio>
#include <mutex>

namespace pv {
namespace {
std::mutex logMutex;
std::function<void(std::string_view)> logSink;
} // namespace

void logLine(std::string_view line) {
    // Worker threads (HTTP, scene loading) log too, so lines must not interleave.
    std::lock_guard lock(logMutex);
    if (logSink) {
        logSink(line);
        return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void setLogSink(std::function<void(std::string_view)> sink) {
    std::lock_guard lock(logMutex);
    logSink = std::move(sink);
}

} // namespace pv
