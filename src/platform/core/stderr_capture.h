// Holds back what libraries write straight to standard error while a call runs (ALSA's device
// probing prints lines of its own that no setting silences), so the caller decides where the
// text goes: the debug log, not the player's terminal.
#pragma once

#include <string>

namespace pv {

class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Gives standard error back and returns what was written meanwhile (once).
    std::string finish();

private:
    int saved_ = -1;
    int file_ = -1;
};

} // namespace pv
