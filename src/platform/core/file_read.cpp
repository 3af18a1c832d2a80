/*
 * Checks a file through its open descriptor before reading it whole into one string. Since fstat
 * asks about the descriptor and not the path, the file that was checked is the one that is read,
 * even if the path comes to name another meanwhile. Each return after a successful open closes the
 * descriptor first.
 */
#include "platform/core/file_read.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pv {

namespace {
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}
} // namespace

Result<std::string> readFileCapped(const std::filesystem::path& path, size_t maxBytes,
                                   const std::string& label) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer for ever.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return makeError(label + ": cannot read the file (" + std::strerror(errno) + ")");
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return makeError(label + ": not a regular file (" + kindOf(st.st_mode) + ")");
    }
    auto tooLarge = [&](unsigned long long size) {
        return makeError(label + ": " + std::to_string(size) + " bytes; at most " + std::to_string(maxBytes));
    };
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return tooLarge(static_cast<unsigned long long>(st.st_size));
    }
    std::string out(static_cast<size_t>(st.st_size), '\0');
    size_t got = 0;
    // A file that grows while it is read is still cut off one byte past the cap.
    for (;;) {
        // A full buffer does not prove the end of the file, so it grows to let read report 0 or
        // show a byte too many. With a cap of 100 and a file of 100 bytes it grows to 101: read
        // gives 0 and got stays 100, while one extra byte makes got 101 and the file is refused.
        if (got == out.size()) {
            if (out.size() > maxBytes) break;
            out.resize(std::min(maxBytes + 1, out.size() + 65536));
        }
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // close may change errno, so the cause is kept for the message.
            int e = errno;
            ::close(fd);
            return makeError(label + ": cannot read the file (" + std::strerror(e) + ")");
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (got > maxBytes) return tooLarge(got);
    out.resize(got);
    return out;
}

} // namespace pv
