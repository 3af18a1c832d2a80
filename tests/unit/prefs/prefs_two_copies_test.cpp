// Two copies of the game on one data folder: the first owns the store, the second reads it and
// keeps its own changes in memory, and says so. No game is lost without a word, and the file is
// never missing or damaged.
#include "prefs_test_support.h"

#include "platform/prefs/prefs_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using prefstest::LogCatcher;
using prefstest::ScratchDir;

TEST(TwoCopies, SecondStoreReadsTheFileAndKeepsItsChangesInMemory) {
    ScratchDir dir;
    fs::path file = dir / "prefs.sqlite";
    LogCatcher logs;
    auto owner = std::make_unique<pv::PrefsStore>(file);
    owner->setInt("totalGamesPlayed", 10);
    owner->setString("playerName0", "Ann");
    {
        pv::PrefsStore second(file);
        EXPECT_TRUE(second.heldByAnotherCopy());
        EXPECT_FALSE(second.persistent());
        EXPECT_EQ(second.getInt("totalGamesPlayed"), 10); // committed by the owner, still in its log
        EXPECT_EQ(second.getString("playerName0"), "Ann");
        second.setInt("totalGamesPlayed", 11);
        EXPECT_EQ(second.getInt("totalGamesPlayed"), 11);
        owner->setInt("totalGamesPlayed", 12);
    }
    ASSERT_EQ(logs.count("is in use by another copy of the game (process " + std::to_string(::getpid()) +
                         "); this copy reads it but keeps its own changes in memory"),
              1)
        << (logs.lines.empty() ? "" : logs.lines[0]);
    EXPECT_EQ(logs.lines.size(), 1u);
    owner.reset();
    // Once the owner is gone, the next copy owns the file and finds the owner's last value.
    pv::PrefsStore next(file);
    EXPECT_FALSE(next.heldByAnotherCopy());
    EXPECT_TRUE(next.persistent());
    EXPECT_EQ(next.getInt("totalGamesPlayed"), 12);
}

// Starts the game bowling `games` games on the data folder; its log goes to logFile.
pid_t startGame(const char* game, const fs::path& dataDir, int games, int seed, const fs::path& logFile) {
    pid_t pid = ::fork();
    if (pid == 0) {
        int fd = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        std::string gamesText = std::to_string(games), seedText = std::to_string(seed),
                    dir = dataDir.string();
        ::execl(game, game, "--headless", "--autoplay", "single", "--games", gamesText.c_str(), "--seed",
                seedText.c_str(), "--data-dir", dir.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

// Two game processes started together, on an empty folder and on an existing store. Each copy
// either owns the store (its games are all counted) or says that it does not (its games are not),
// so the count is exact either way. CTest runs it as prefs_two_game_copies, which names the game.
TEST(TwoCopies, TwoGameProcessesOnOneFolderLoseNothingSilently) {
    const char* game = std::getenv("PV_GAME_BINARY");
    if (!game || !*game) GTEST_SKIP() << "needs the game in PV_GAME_BINARY (ctest -R prefs_two_game_copies)";
    constexpr int kGames = 2;
    int refusals = 0;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ScratchDir dir;
        int before = 0;
        if (round % 2 == 1) {
            pv::PrefsStore seed(dir / "prefs.sqlite");
            seed.setInt("totalGamesPlayed", before = 10);
        }
        pid_t a = startGame(game, dir.path(), kGames, 100 + round, dir / "a.log");
        pid_t b = startGame(game, dir.path(), kGames, 200 + round, dir / "b.log");
        int owners = 0;
        for (auto [pid, name] : {std::pair{a, "a.log"}, std::pair{b, "b.log"}}) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            std::string log = prefstest::readAll(dir / name);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
            bool refused = log.find("is in use by another copy of the game") != std::string::npos;
            owners += !refused;
            refusals += refused;
        }
        ASSERT_TRUE(fs::is_regular_file(dir / "prefs.sqlite"));
        LogCatcher logs;
        pv::PrefsStore s(dir / "prefs.sqlite");
        EXPECT_TRUE(s.movedAside().empty()) << logs.lines.front();
        EXPECT_TRUE(logs.lines.empty()) << logs.lines.front();
        EXPECT_GE(owners, 1);
        EXPECT_EQ(s.getInt("totalGamesPlayed"), before + owners * kGames);
    }
    // Not required, but shows that the copies really ran at the same time.
    std::cout << "rounds in which the second copy was refused: " << refusals << "/2\n";
}

} // namespace
