#include "platform/render/program_cache.h"

#include "platform/core/file_read.h"
#include "platform/core/log.h"
#include "platform/core/user_folder.h"
#include "platform/render/gl_context.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace pv::program_cache {

namespace {

constexpr char kMagic[8] = {'P', 'V', 'P', 'R', 'O', 'G', '1', '\n'};
// A program's binary is tens of kilobytes; anything near this is not one of ours.
constexpr uint32_t kMaxBinary = 64u << 20;
// The game links a few dozen programs; files past this many are from earlier versions or drivers.
constexpr size_t kMaxFiles = 200;

// The file's header, in the machine's own byte order (the file never leaves the machine).
struct Header {
    char magic[8];
    uint64_t key;
    uint32_t vertexLength;
    uint32_t fragmentLength;
    uint32_t format;
    uint32_t length;
    uint64_t checksum;
};
static_assert(sizeof(Header) == 40, "the header is written as it lies in memory");

fs::path folder_;
// What the current context offers, asked once per context.
uint32_t askedGeneration = 0;
bool offered = false;
std::string driver;
bool writeFailureLogged = false;
bool pruned = false; // the folder was pruned this run
Counts counts_;

uint64_t fnv1a(const void* data, size_t n, uint64_t h = 1469598103934665603ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

std::string glString(GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "";
}

void askContext() {
    if (askedGeneration == gl::generation()) return;
    askedGeneration = gl::generation();
    offered = false;
    // Core in GL ES 3.0 and GL 4.1; an extension on a 3.3 context.
    if (gl::isEs() || epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_get_program_binary")) {
        GLint formats = 0;
        glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
        offered = formats > 0;
    }
    driver = glString(GL_VENDOR) + '\n' + glString(GL_RENDERER) + '\n' + glString(GL_VERSION) + '\n';
}

uint64_t keyOf(const std::string& vertex, const std::string& fragment) {
    uint64_t h = fnv1a(driver.data(), driver.size());
    h = fnv1a("", 1, h);
    h = fnv1a(vertex.data(), vertex.size(), h);
    h = fnv1a("", 1, h);
    return fnv1a(fragment.data(), fragment.size(), h);
}

fs::path fileFor(uint64_t key) {
    static const char* digits = "0123456789abcdef";
    std::string name(16, '0');
    for (int i = 15; i >= 0; --i, key >>= 4)
        name[size_t(i)] = digits[key & 15];
    return folder_ / (name + ".bin");
}

// Why a file cannot be used, or empty when header and binary check out.
std::string check(const Header& h, uint64_t key, const std::string& vertex, const std::string& fragment) {
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) return "not a program file";
    if (h.key != key || h.vertexLength != vertex.size() || h.fragmentLength != fragment.size())
        return "made from other sources";
    if (h.length == 0 || h.length > kMaxBinary) return "implausible binary length";
    return {};
}

void discard(const fs::path& file, const std::string& why) {
    log("program cache: ", file.string(), ": ", why, "; compiling from the sources");
    std::error_code ec;
    fs::remove(file, ec);
    ++counts_.discarded;
}

// Removes the oldest files while there are more than kMaxFiles, so that the folder does not grow
// with every new version of the shaders or of the driver. Runs once at the first use of the
// folder in a run (a warm start stores nothing) and after each file written. A file in use is
// touched when it loads, so the oldest are the ones no run has used for longest. Files a killed
// run left half-written (".bin.tmpPID") count as files too.
void pruneOldest() {
    pruned = true;
    std::error_code ec;
    std::vector<std::pair<fs::file_time_type, fs::path>> files;
    for (auto it = fs::directory_iterator(folder_, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.ends_with(".bin") || name.find(".bin.tmp") != std::string::npos)
            files.emplace_back(it->last_write_time(ec), it->path());
    }
    if (files.size() <= kMaxFiles) return;
    std::sort(files.begin(), files.end());
    for (size_t i = 0; i + kMaxFiles < files.size(); ++i)
        fs::remove(files[i].second, ec);
}

// A program from its file, or 0 (the file is then removed, unless there is none).
unsigned loadFile(const std::string& vertex, const std::string& fragment) {
    const uint64_t key = keyOf(vertex, fragment);
    const fs::path file = fileFor(key);
    std::error_code ec;
    if (fs::symlink_status(file, ec).type() == fs::file_type::not_found) return 0;
    // Read through the capped reader: a FIFO or a device under the name never blocks the start.
    auto bytes = readFileCapped(file, sizeof(Header) + kMaxBinary, file.string());
    if (!bytes) {
        discard(file, bytes.error().substr(file.string().size() + 2));
        return 0;
    }
    Header h{};
    if (bytes->size() < sizeof h) {
        discard(file, "shorter than its header");
        return 0;
    }
    std::memcpy(&h, bytes->data(), sizeof h);
    if (std::string why = check(h, key, vertex, fragment); !why.empty()) {
        discard(file, why);
        return 0;
    }
    if (bytes->size() != sizeof h + h.length) {
        discard(file, "binary length does not match the file");
        return 0;
    }
    const std::string_view binary(bytes->data() + sizeof h, h.length);
    if (fnv1a(binary.data(), binary.size()) != h.checksum) {
        discard(file, "damaged (checksum)");
        return 0;
    }
    GLuint p = glCreateProgram();
    glProgramBinary(p, GLenum(h.format), binary.data(), GLsizei(binary.size()));
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        // A driver update, typically: its binaries from before are no longer taken.
        glDeleteProgram(p);
        discard(file, "the driver no longer takes this binary");
        return 0;
    }
    ++counts_.loaded;
    // In use: the last to be pruned.
    fs::last_write_time(file, fs::file_time_type::clock::now(), ec);
    return p;
}

} // namespace

unsigned load(const std::string& vertex, const std::string& fragment) {
    if (!usable()) return 0;
    const unsigned program = loadFile(vertex, fragment);
    // After the load, which marks the file as in use.
    if (!pruned) pruneOldest();
    return program;
}

void setFolder(fs::path dir) {
    folder_ = std::move(dir);
    writeFailureLogged = false;
    pruned = false;
}

Counts counts() {
    return counts_;
}

fs::path defaultFolder(const fs::path& dataDir) {
    if (!dataDir.empty()) return dataDir / "programs";
    const fs::path cache = userFolder("XDG_CACHE_HOME", ".cache");
    return cache.empty() ? cache : cache / "programs";
}

bool usable() {
    if (folder_.empty() || !gl::hasContext()) return false;
    askContext();
    return offered;
}

void prepareLink(unsigned program) {
    if (usable()) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
}

void store(unsigned program, const std::string& vertex, const std::string& fragment) {
    if (!usable()) return;
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0 || uint32_t(length) > kMaxBinary) return;
    std::vector<char> binary(static_cast<size_t>(length));
    GLenum format = 0;
    GLsizei got = 0;
    glGetProgramBinary(program, length, &got, &format, binary.data());
    if (got <= 0) return;
    binary.resize(size_t(got));

    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.key = keyOf(vertex, fragment);
    h.vertexLength = uint32_t(vertex.size());
    h.fragmentLength = uint32_t(fragment.size());
    h.format = format;
    h.length = uint32_t(binary.size());
    h.checksum = fnv1a(binary.data(), binary.size());

    // Written aside and renamed, so a run that reads the folder meanwhile (another copy of the
    // game) sees a whole file or none.
    const fs::path file = fileFor(h.key);
    const fs::path temp = file.string() + ".tmp" + std::to_string(::getpid());
    std::error_code dirError;
    fs::create_directories(folder_, dirError);
    bool written = false;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(binary.data(), std::streamsize(binary.size()));
        written = bool(out.flush());
    }
    std::error_code ec;
    if (written) fs::rename(temp, file, ec);
    if (written && !ec) {
        ++counts_.stored;
        pruneOldest();
    } else {
        fs::remove(temp, ec);
        if (!writeFailureLogged)
            log("program cache: cannot write under ", folder_.string(),
                "; shaders are compiled at each start");
        writeFailureLogged = true;
    }
}

} // namespace pv::program_cache
