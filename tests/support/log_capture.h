// Collects the log lines written while it lives (and keeps them off the defect watch of
// test_main, for tests that provoke an error on purpose).
#pragma once

#include "platform/core/log.h"

#include <string>
#include <string_view>
#include <vector>

namespace pvtest {

struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        pv::setLogSink([this](std::string_view l) { lines.emplace_back(l); });
    }
    ~LogCapture() { pv::setLogSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    int count(std::string_view part) const {
        int n = 0;
        for (const auto& l : lines)
            n += l.find(part) != std::string::npos;
        return n;
    }
};

} // namespace pvtest
