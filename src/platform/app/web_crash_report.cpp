// The browser build's crash report: the page's console already shows an abort or a trap with the
// script's own stack, and a page has no log file to keep a report in, so there is nothing to
// install and no earlier report to find.
#include "platform/app/crash_report.h"

namespace pv {

void installCrashHandler(const std::string&, const std::filesystem::path&) {}

std::filesystem::path takeEarlierCrashReport(const std::filesystem::path&, const std::filesystem::path&) {
    return {};
}

} // namespace pv
