// Crash safety: a child writing in a loop is killed with SIGKILL at random moments, many times.
// Every reopen must find a readable store in which each key holds an old or a new value, and
// nothing committed before may be lost.
#include "prefs_test_support.h"

#include "platform/prefs/prefs_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <iostream>
#include <random>
#include <thread>

namespace {

namespace fs = std::filesystem;

constexpr int kIntKeys = 8;

std::string textFor(int round) {
    return "round " + std::to_string(round) + " " + std::string(round % 300, '#');
}

// One round writes, in this order, k0..k7, "s", "f" and finally "round", each its own set.
[[noreturn]] void writeForever(const fs::path& file, int signalFd) {
    pv::setLogSink([](std::string_view) {});
    pv::PrefsStore s(file);
    int round = s.getInt("round", 0);
    bool signalled = false;
    for (;;) {
        ++round;
        for (int i = 0; i < kIntKeys; ++i)
            s.setInt("k" + std::to_string(i), round);
        s.setString("s", textFor(round));
        s.setFloat("f", static_cast<float>(round) * 0.5f);
        s.setInt("round", round);
        if (!signalled) {
            char one = 1;
            (void)!::write(signalFd, &one, 1);
            signalled = true;
        }
    }
}

// The round each written key belongs to, in write order; 0 for a key never written.
std::vector<int> roundsInOrder(const pv::PrefsStore& s, std::string& problem) {
    std::vector<int> rounds;
    for (int i = 0; i < kIntKeys; ++i)
        rounds.push_back(s.getInt("k" + std::to_string(i), 0));
    int textRound = 0;
    if (s.hasKey("s")) {
        std::string text = s.getString("s");
        textRound = std::atoi(text.c_str() + 6);
        if (text != textFor(textRound)) problem = "string value is torn: '" + text.substr(0, 40) + "'";
    }
    rounds.push_back(textRound);
    float f = s.getFloat("f", 0.0f);
    rounds.push_back(static_cast<int>(f * 2.0f));
    if (f * 2.0f != static_cast<float>(rounds.back())) problem = "float value is torn";
    rounds.push_back(s.getInt("round", 0));
    return rounds;
}

TEST(PrefsCrash, KilledWriterAlwaysLeavesAReadableStoreWithOldOrNewValues) {
    prefstest::ScratchDir dir;
    fs::path file = dir / "prefs.sqlite";
    std::mt19937 rng(20240611);
    int lastRound = 0;
    int killsMidRound = 0;
    for (int kill = 0; kill < 40; ++kill) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            writeForever(file, fds[1]);
        }
        ::close(fds[1]);
        // Every fifth kill lands early, while the child may still be opening or creating the
        // file; the others after it has written a while.
        if (kill % 5 != 0) {
            char one;
            ASSERT_EQ(::read(fds[0], &one, 1), 1);
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % 15000));
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended on its own";

        prefstest::LogCatcher logs;
        pv::PrefsStore s(file);
        ASSERT_TRUE(s.movedAside().empty()) << "kill " << kill << ": " << logs.lines.front();
        ASSERT_TRUE(s.persistent()) << "kill " << kill;
        ASSERT_TRUE(logs.lines.empty()) << "kill " << kill << ": " << logs.lines.front();

        std::string problem;
        std::vector<int> rounds = roundsInOrder(s, problem);
        ASSERT_TRUE(problem.empty()) << "kill " << kill << ": " << problem;
        // Keys are written in order, so read in that order they step down from the round in
        // progress to the last finished one, and never below what an earlier reopen saw.
        int finished = rounds.back();
        EXPECT_GE(finished, lastRound) << "kill " << kill << ": a committed round was lost";
        for (size_t i = 0; i < rounds.size(); ++i) {
            EXPECT_TRUE(rounds[i] == finished || rounds[i] == finished + 1)
                << "kill " << kill << ": key " << i << " holds round " << rounds[i] << ", last finished "
                << finished;
            if (i > 0) {
                EXPECT_LE(rounds[i], rounds[i - 1]) << "kill " << kill << ": key " << i;
            }
        }
        killsMidRound += rounds.front() != finished;
        lastRound = finished;
    }
    EXPECT_GT(lastRound, 10) << "the writer hardly wrote anything";
    EXPECT_TRUE(dir.entries("prefs.sqlite.broken-").empty());
    // Not required, but shows the kills really hit the middle of rounds.
    std::cout << "last round " << lastRound << ", kills in the middle of a round: " << killsMidRound
              << "/40\n";
}

// Creation is the other fragile moment: a kill while the file is being made must not leave a
// half-made store that the next start has to throw away.
TEST(PrefsCrash, KillDuringCreationNeverLeavesABrokenFile) {
    prefstest::ScratchDir dir;
    fs::path file = dir / "prefs.sqlite";
    std::mt19937 rng(7);
    int created = 0;
    for (int kill = 0; kill < 30; ++kill) {
        for (const auto& e : fs::directory_iterator(dir.path()))
            fs::remove_all(e.path());
        pid_t pid = ::fork();
        if (pid == 0) {
            pv::setLogSink([](std::string_view) {});
            pv::PrefsStore s(file);
            s.setInt("a", 1);
            for (;;)
                ::pause();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 25000));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        created += fs::exists(file);

        prefstest::LogCatcher logs;
        pv::PrefsStore s(file);
        ASSERT_TRUE(s.movedAside().empty()) << "kill " << kill << ": " << logs.lines.front();
        ASSERT_TRUE(s.persistent());
        EXPECT_EQ(s.getInt("a", 1), 1);
    }
    std::cout << "kills that found the file already in place: " << created << "/30\n";
}

// Replacing a damaged store is the third: killed at any moment of it, the next start must find
// the player's values, in the old file or in the new one, never a fresh store on defaults with
// the values only in the file moved aside.
TEST(PrefsCrash, KillDuringTheReplacementOfADamagedStoreKeepsTheValues) {
    prefstest::ScratchDir dir;
    fs::path file = dir / "prefs.sqlite";
    std::mt19937 rng(31);
    int replaced = 0;
    for (int kill = 0; kill < 40; ++kill) {
        for (const auto& e : fs::directory_iterator(dir.path()))
            fs::remove_all(e.path());
        fs::copy_file(PV_SOURCE_DIR "/tests/fixtures/prefs/damaged_index.sqlite", file);
        pid_t pid = ::fork();
        if (pid == 0) {
            pv::setLogSink([](std::string_view) {});
            pv::PrefsStore s(file);
            for (;;)
                ::pause();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 20000));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        replaced += !dir.entries("prefs.sqlite.broken-").empty();

        prefstest::LogCatcher logs;
        pv::PrefsStore s(file);
        ASSERT_TRUE(s.persistent()) << "kill " << kill;
        ASSERT_EQ(s.getInt("totalGamesPlayed"), 12) << "kill " << kill;
        ASSERT_EQ(s.getString("playerName0"), "Ann") << "kill " << kill;
    }
    std::cout << "kills after the damaged file was moved aside: " << replaced << "/40\n";
}

} // namespace
