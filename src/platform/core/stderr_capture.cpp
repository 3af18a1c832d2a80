/*
 * Points descriptor 2 at an unlinked temporary file until finish() restores it and returns the
 * file's text.
 */
#include "platform/core/stderr_capture.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace pv {

StderrCapture::StderrCapture() {
    std::fflush(stderr);
    char name[] = "/tmp/pinvale3d-stderr-XXXXXX";
    file_ = ::mkostemp(name, O_CLOEXEC);
    if (file_ < 0) return;
    ::unlink(name);
    // The minimum of 3 keeps the saved copy clear of descriptors 0 to 2.
    saved_ = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (saved_ < 0 || ::dup2(file_, 2) < 0) {
        if (saved_ >= 0) ::close(saved_);
        ::close(file_);
        saved_ = file_ = -1;
    }
}

StderrCapture::~StderrCapture() {
    finish();
}

std::string StderrCapture::finish() {
    if (file_ < 0) return {};
    // Flushed before the switch back, or buffered text would miss the file.
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
    std::string text;
    char buf[4096];
    ::lseek(file_, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(file_, buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<size_t>(n));
    ::close(file_);
    // With -1 here, the destructor's later finish() returns at once.
    saved_ = file_ = -1;
    return text;
}

} // namespace pv
