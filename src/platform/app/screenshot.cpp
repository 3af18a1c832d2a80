#include "platform/app/screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pv {

namespace {

// SDL's file output drops the error of its last write and of the close (a full disk ends in an
// empty file and success), so the PNG is made in memory and written here, every call checked.
size_t appendBytes(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    auto* out = static_cast<std::string*>(rw->hidden.unknown.data1);
    out->append(static_cast<const char*>(data), size * count);
    return count;
}

Result<std::string> encodePng(SDL_Surface* surface) {
    std::string bytes;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return makeError(SDL_GetError());
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->write = appendBytes;
    rw->hidden.unknown.data1 = &bytes;
    int rc = IMG_SavePNG_RW(surface, rw, 0);
    SDL_FreeRW(rw);
    if (rc != 0) return makeError(IMG_GetError());
    return bytes;
}

Result<void> writeAll(const std::string& file, const std::string& bytes) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return makeError(std::strerror(errno));
    int error = 0;
    for (size_t done = 0; done < bytes.size() && !error;) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            error = n < 0 ? errno : ENOSPC;
        else
            done += size_t(n);
    }
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!error && regular && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    if (!error) return {};
    // No half picture is left under the name.
    if (regular) ::unlink(file.c_str());
    return makeError(std::strerror(error));
}

} // namespace

Result<void> writePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * height * 4)
        return makeError(file + ": no picture to write");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                        width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return makeError(file + ": " + SDL_GetError());
    auto png = encodePng(s);
    SDL_FreeSurface(s);
    if (!png) return makeError(file + ": cannot write PNG: " + png.error());
    if (auto r = writeAll(file, *png); !r) return makeError(file + ": cannot write PNG: " + r.error());
    return {};
}

} // namespace pv
