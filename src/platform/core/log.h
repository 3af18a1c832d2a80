// Debug log: one line per message on standard error. No levels, no log file.
// Tests can divert lines with setLogSink to check what was reported.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace pv {

void logLine(std::string_view line);

// log("loaded ", n, " nodes") streams its arguments into one line.
template <class... Args>
void log(const Args&... args) {
    std::ostringstream out;
    (out << ... << args);
    logLine(out.str());
}

// Replaces the output of every later line; an empty function restores standard error.
void setLogSink(std::function<void(std::string_view)> sink);

} // namespace pv
