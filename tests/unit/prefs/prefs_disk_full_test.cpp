// A really full disk: a small tmpfs, filled up and then freed. CTest mounts it in a private mount
// namespace (see tests/CMakeLists.txt, prefs_disk_full) and names it in PV_SMALL_DISK; without
// it these tests are skipped.
#include "prefs_test_support.h"

#include "platform/prefs/prefs_store.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using prefstest::LogCatcher;

class DiskFull : public ::testing::Test {
protected:
    void SetUp() override {
        const char* dir = std::getenv("PV_SMALL_DISK");
        if (!dir || !*dir)
            GTEST_SKIP() << "needs a small file system in PV_SMALL_DISK (ctest -R prefs_disk_full)";
        disk_ = dir;
        for (const auto& e : fs::directory_iterator(disk_))
            fs::remove_all(e.path());
    }
    // Writes a filler file until the file system has no room left.
    void fill() {
        int fd = ::open((disk_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        std::string block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        for (size_t n = 512; n > 0; n /= 2) // the last part of a block
            while (::write(fd, block.data(), n) > 0) {
            }
        ASSERT_EQ(errno, ENOSPC);
        ::close(fd);
    }
    void freeSpace() { fs::remove(disk_ / "filler"); }
    fs::path disk_;
};

// Six games' worth of statistics while the disk is full, then space comes back: every later
// write lands, the backlog with it, and the log said the disk was full.
TEST_F(DiskFull, WritesResumeOnceSpaceIsFreedAndTheLogSaysWhy) {
    fs::path file = disk_ / "prefs.sqlite";
    LogCatcher logs;
    {
        pv::PrefsStore s(file);
        ASSERT_TRUE(s.persistent());
        s.setInt("totalGamesPlayed", 10);
        fill();
        for (int game = 1; game <= 6; ++game) {
            s.setInt("totalGamesPlayed", 10 + game);
            s.setString("lastGame" + std::to_string(game), std::string(3000, 'g'));
        }
        EXPECT_FALSE(s.persistent());
        EXPECT_EQ(logs.count("disk is full"), 1) << (logs.lines.empty() ? "" : logs.lines[0]);
        freeSpace();
        s.setInt("afterSpaceCameBack", 1);
        EXPECT_TRUE(s.persistent());
        s.setInt("totalGamesPlayed", 17);
        EXPECT_TRUE(s.persistent());
    }
    EXPECT_EQ(logs.count("written again"), 1);
    logs.lines.clear();
    pv::PrefsStore again(file);
    EXPECT_TRUE(again.movedAside().empty());
    EXPECT_EQ(again.getInt("totalGamesPlayed"), 17);
    EXPECT_EQ(again.getInt("afterSpaceCameBack"), 1);
    for (int game = 1; game <= 6; ++game)
        EXPECT_EQ(again.getString("lastGame" + std::to_string(game)).size(), 3000u) << game;
    EXPECT_TRUE(logs.lines.empty()) << logs.lines.front();
}

// A store made while the disk is full starts in memory; once there is room, the next change
// creates the file with everything set so far.
TEST_F(DiskFull, StoreThatCouldNotBeCreatedIsCreatedLater) {
    fs::path file = disk_ / "prefs.sqlite";
    fill();
    LogCatcher logs;
    {
        pv::PrefsStore s(file);
        EXPECT_FALSE(s.persistent());
        s.setInt("bestScore", 200);
        EXPECT_EQ(logs.count("disk is full"), 1) << (logs.lines.empty() ? "" : logs.lines[0]);
        freeSpace();
        s.setInt("totalGamesPlayed", 1);
        EXPECT_TRUE(s.persistent());
    }
    pv::PrefsStore again(file);
    EXPECT_EQ(again.getInt("bestScore"), 200);
    EXPECT_EQ(again.getInt("totalGamesPlayed"), 1);
}

// The game started on a full disk with its store already there: the stored values are read,
// and the store is written again as soon as there is room.
TEST_F(DiskFull, ExistingStoreOpenedOnAFullDiskKeepsItsValues) {
    fs::path file = disk_ / "prefs.sqlite";
    {
        pv::PrefsStore s(file);
        s.setInt("totalGamesPlayed", 40);
        s.setString("playerName0", "Ann");
    }
    fill();
    LogCatcher logs;
    {
        pv::PrefsStore s(file);
        EXPECT_EQ(s.getInt("totalGamesPlayed"), 40);
        EXPECT_EQ(s.getString("playerName0"), "Ann");
        s.setInt("totalGamesPlayed", 41);
        EXPECT_FALSE(s.persistent());
        freeSpace();
        s.setInt("totalGamesPlayed", 42);
        EXPECT_TRUE(s.persistent());
    }
    EXPECT_EQ(logs.count("disk is full"), 1) << (logs.lines.empty() ? "" : logs.lines[0]);
    pv::PrefsStore again(file);
    EXPECT_EQ(again.getInt("totalGamesPlayed"), 42);
    EXPECT_EQ(again.getString("playerName0"), "Ann");
}

} // namespace
