// The log's levels and its file: what reaches the terminal and the file at each level, the file
// staying bounded across many lines, and the tests' own sink still seeing every line.
#include "platform/core/log.h"
#include "support/read_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using pvtest::readAll;

// The log's sink, level and open file are shared by the whole process, so the fixture sets them
// before each test and puts the level and file back after it. The process id in the folder name
// keeps runs in parallel processes apart.
class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("pv_log_test_" + std::to_string(::getpid()));
        // Only clears leftovers; the folder is not made here, so openLogFile has to create it.
        fs::remove_all(dir_);
        // The test_main sink would take every line; these tests look at the real outputs.
        pv::setLogSink({});
    }
    // Runs even when an ASSERT ends the test early, so an open file or a changed level does not
    // reach the next test.
    void TearDown() override {
        pv::closeLogFile();
        pv::setLogLevel(pv::LogLevel::Info);
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(LogFileTest, EachLevelReachesTheTerminalAndTheFileAsItShould) {
    struct Case {
        pv::LogLevel level;
        bool terminalInfo, terminalDebug, fileInfo, fileDebug;
    };
    int run = 0;
    for (const Case& c : {Case{pv::LogLevel::Info, true, false, true, false},
                          Case{pv::LogLevel::Debug, true, true, true, true},
                          Case{pv::LogLevel::Error, false, false, true, false}}) {
        SCOPED_TRACE(static_cast<int>(c.level));
        // A fresh folder for each case, so lines from an earlier level cannot satisfy or spoil the
        // searches below.
        const fs::path file = dir_ / ("run" + std::to_string(++run)) / "pinvale3d.log";
        ASSERT_TRUE(pv::openLogFile(file)) << "its folder is made";
        pv::setLogLevel(c.level);
        ::testing::internal::CaptureStderr();
        pv::logError("the error");
        pv::log("the info");
        pv::logDebug("the debug");
        const std::string terminal = ::testing::internal::GetCapturedStderr();
        pv::closeLogFile();
        const std::string written = readAll(file);
        EXPECT_NE(terminal.find("the error"), std::string::npos) << "errors always show";
        // The file puts the level's name before the message; the terminal checks look for the
        // message alone.
        EXPECT_NE(written.find("error: the error"), std::string::npos);
        EXPECT_EQ(terminal.find("the info") != std::string::npos, c.terminalInfo);
        EXPECT_EQ(terminal.find("the debug") != std::string::npos, c.terminalDebug);
        EXPECT_EQ(written.find("info: the info") != std::string::npos, c.fileInfo);
        EXPECT_EQ(written.find("debug: the debug") != std::string::npos, c.fileDebug);
    }
}

TEST_F(LogFileTest, TheFileStaysBoundedAndKeepsTheLatestLines) {
    const fs::path file = dir_ / "pinvale3d.log";
    const size_t cap = 4096;
    ASSERT_TRUE(pv::openLogFile(file, cap));
    ::testing::internal::CaptureStderr();
    // The messages alone come to 44,890 bytes, over ten times the cap, so the file must roll over
    // repeatedly.
    for (int i = 0; i < 2000; ++i)
        pv::log("line ", i, " of a long run");
    ::testing::internal::GetCapturedStderr();
    pv::closeLogFile();
    const fs::path older = dir_ / "pinvale3d.log.1";
    ASSERT_TRUE(fs::exists(older));
    // Room for one line that crosses the cap: each file may reach 4096 + 64 = 4160 bytes.
    const size_t longest = 64;
    EXPECT_LE(fs::file_size(file), cap + longest);
    EXPECT_LE(fs::file_size(older), cap + longest);
    EXPECT_NE(readAll(file).find("line 1999 of a long run"), std::string::npos);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2)
        << "two files, no more";

    // Reopened on a later start, the file goes on from its size rather than growing past it.
    ASSERT_TRUE(pv::openLogFile(file, cap));
    ::testing::internal::CaptureStderr();
    // At least 2,690 more bytes: on top of, say, 3,000 left from before, a count restarted at zero
    // would let the file reach 5,690.
    for (int i = 0; i < 200; ++i)
        pv::log("later line ", i);
    ::testing::internal::GetCapturedStderr();
    pv::closeLogFile();
    EXPECT_LE(fs::file_size(file), cap + longest);
}

TEST_F(LogFileTest, AFileThatCannotBeOpenedLeavesTheTerminal) {
    // On Linux /proc refuses new folders even to root, so the open fails whatever the user's
    // rights.
    ASSERT_FALSE(pv::openLogFile("/proc/no-such-folder/pinvale3d.log"));
    EXPECT_TRUE(pv::logFilePath().empty());
    ::testing::internal::CaptureStderr();
    pv::log("still shown");
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("still shown"), std::string::npos);
}

TEST(LogSink, SeesEveryLevelWhateverTheTerminalShows) {
    std::vector<std::string> seen;
    pv::setLogSink([&](std::string_view l) { seen.emplace_back(l); });
    pv::setLogLevel(pv::LogLevel::Error);
    pv::logDebug("host detail");
    pv::logWarning("a warning");
    pv::setLogLevel(pv::LogLevel::Info);
    // The sink holds a reference to seen, so it must go before seen does.
    pv::setLogSink({});
    EXPECT_EQ(seen, (std::vector<std::string>{"host detail", "a warning"}));
}

} // namespace
