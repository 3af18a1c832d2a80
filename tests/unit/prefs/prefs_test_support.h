// Helpers for the store tests: a scratch folder, a log catcher and a forked child runner.
#pragma once

#include "platform/core/log.h"
#include "support/read_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace prefstest {

namespace fs = std::filesystem;

// A fresh folder under the temp folder, removed afterwards (made writable first so a test that
// locked it down does not leave it behind).
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "pv-prefs-XXXXXX").string();
        char* made = ::mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr);
        path_ = pattern;
        fs::permissions(path_, fs::perms::all);
    }
    ~ScratchDir() {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(path_, ec); it != fs::recursive_directory_iterator();
             it.increment(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

    // Names in the folder that start with prefix.
    std::vector<fs::path> entries(const std::string& prefix) const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(path_))
            if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
        return out;
    }

private:
    fs::path path_;
};

// Collects log lines while alive.
class LogCatcher {
public:
    LogCatcher() {
        pv::setLogSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~LogCatcher() { pv::setLogSink({}); }
    int count(const std::string& part) const {
        int n = 0;
        for (const std::string& l : lines)
            n += l.find(part) != std::string::npos;
        return n;
    }
    std::vector<std::string> lines;
};

using pvtest::readAll;

inline void writeAll(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

constexpr int kCannotDropRoot = 97;

// Runs fn in a forked child and returns its exit code (-1 when it died by a signal). With
// unprivileged set, a child of root first becomes "nobody" so that file permissions apply.
inline int runInChild(const std::function<int()>& fn, bool unprivileged) {
    pid_t pid = ::fork();
    if (pid == 0) {
        if (unprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(kCannotDropRoot);
        int code = 100;
        try {
            code = fn();
        } catch (...) {
            code = 101;
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace prefstest
