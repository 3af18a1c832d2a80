// Broken and unwritable store files: each broken kind is moved aside and the run goes on with a
// working store; a store that cannot be written keeps its values in memory.
#include "prefs_test_support.h"

#include "platform/prefs/prefs_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cctype>
#include <csignal>
#include <functional>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using prefstest::LogCatcher;
using prefstest::readAll;
using prefstest::ScratchDir;
using prefstest::writeAll;

// A good store with enough rows to span many pages.
void writeGoodStore(const fs::path& file, int rows = 60) {
    pv::PrefsStore s(file);
    // Sixty rows of 600 characters are 36,000 bytes, enough for the cases below to cut the file in
    // half or overwrite 12,288 bytes in its middle. The callers damage the file only after the
    // store has been closed at the end of this function.
    for (int i = 0; i < rows; ++i)
        s.setString("row" + std::to_string(i), std::string(600, char('a' + i % 26)));
    // The marker value: a store that was moved aside must not give 279 back, and one that can
    // still be read must.
    s.setInt("bestScore", 279);
}

// Goes to SQLite directly, past PrefsStore, to make files the store itself would not write. The
// file is created if it does not exist, and one call may run several statements.
void rawSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    // The message stays null on success, and sqlite3_free accepts null.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

// One way to break a store: make receives the path where the store will be opened, with nothing
// there yet, and leaves the broken thing in its place.
struct BrokenCase {
    const char* name;
    std::function<void(const fs::path& file)> make;
};

const BrokenCase kBroken[] = {
    {"garbage", [](const fs::path& f) { writeAll(f, std::string(8192, '\x5a')); }},
    {"text file", [](const fs::path& f) { writeAll(f, "startupCounter=3\nmusicVol=0.5\n"); }},
    {"zero length", [](const fs::path& f) { writeAll(f, ""); }},
    {"truncated to a header",
     [](const fs::path& f) {
         writeGoodStore(f);
         // SQLite's header is 100 bytes long, so this cut falls inside it.
         fs::resize_file(f, 60);
     }},
    {"truncated to half",
     [](const fs::path& f) {
         writeGoodStore(f);
         // Here the header survives and only later content is gone, so the start of the file alone
         // does not give the damage away.
         fs::resize_file(f, fs::file_size(f) / 2);
     }},
    {"pages overwritten",
     [](const fs::path& f) {
         writeGoodStore(f);
         std::string bytes = readAll(f);
         // The first 4096 bytes stay as they were, and bytes 4096 to 16383 become a repeating
         // pattern, the low byte of i * 7, so the file still begins like a good store.
         for (size_t i = 4096; i < bytes.size() && i < 4096 * 4; ++i)
             bytes[i] = static_cast<char>(i * 7);
         writeAll(f, bytes);
     }},
    {"folder in its place",
     [](const fs::path& f) {
         fs::create_directory(f);
         // The file inside lets the test check that the folder was moved with its content.
         writeAll(f / "inside", "x");
     }},
    {"another program's database",
     [](const fs::path& f) {
         // A sound database, but without the store's application id: it belongs to someone else
         // and has to survive unchanged.
         rawSql(f, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);");
     }},
    {"our id with a wrong table",
     [](const fs::path& f) {
         // The id and version are set, so only the columns of the table show that this is no
         // store.
         rawSql(f, "PRAGMA application_id = 1347826500; PRAGMA user_version = 1; CREATE TABLE prefs(k, v);");
     }},
    {"our id without the table",
     [](const fs::path& f) {
         rawSql(f, "PRAGMA application_id = 1347826500; PRAGMA user_version = 1; CREATE TABLE other(x);");
     }},
    {"a newer layout",
     [](const fs::path& f) {
         writeGoodStore(f, 3);
         // The rows are sound and only the version number is raised; such a file is put aside
         // rather than read.
         rawSql(f, "PRAGMA user_version = 7;");
     }},
};

// GoogleTest finds this overload through the type's namespace and prints the case's name instead
// of its raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}

class BrokenFile : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenFile, IsMovedAsideAndTheStoreStartsOnDefaults) {
    ScratchDir dir;
    fs::path file = dir / "prefs.sqlite";
    GetParam().make(file);
    // Both facts are taken before the store opens, because afterwards a fresh store stands at this
    // path.
    bool wasFolder = fs::is_directory(file);
    std::string before = wasFolder ? "" : readAll(file);

    // Catching starts only after the broken file is made, so log lines from making it are not
    // counted.
    LogCatcher logs;
    {
        pv::PrefsStore s(file);
        EXPECT_TRUE(s.persistent());
        ASSERT_FALSE(s.movedAside().empty());
        EXPECT_EQ(s.getInt("bestScore", -1), -1);
        EXPECT_EQ(s.size(), 0u);
        // The bad file is kept, unchanged, under a stamped name next to the store.
        EXPECT_EQ(s.movedAside().parent_path(), dir.path());
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // that the name begins with this prefix.
        EXPECT_EQ(s.movedAside().filename().string().rfind("prefs.sqlite.broken-", 0), 0u);
        if (wasFolder)
            EXPECT_TRUE(fs::is_regular_file(s.movedAside() / "inside"));
        else
            EXPECT_EQ(readAll(s.movedAside()), before);
        s.setInt("bestScore", 300);
    }
    ASSERT_EQ(logs.count("moved aside"), 1) << (logs.lines.empty() ? "" : logs.lines[0]);
    // The count has to equal the number of lines, so no line may leave out the store's name.
    EXPECT_EQ(logs.count("prefs.sqlite"), static_cast<int>(logs.lines.size()));

    logs.lines.clear();
    // The first store was closed at the end of its block, so the 300 has to come from disk. The
    // fresh file must open without a word and must not be moved aside in its turn.
    pv::PrefsStore again(file);
    EXPECT_TRUE(again.movedAside().empty());
    EXPECT_EQ(again.getInt("bestScore"), 300);
    EXPECT_TRUE(logs.lines.empty());
    EXPECT_EQ(dir.entries("prefs.sqlite.broken-").size(), 1u);
}

// GoogleTest allows only letters, digits and underscores in these names: "another program's
// database" becomes "another_program_s_database".
INSTANTIATE_TEST_SUITE_P(Kinds, BrokenFile, ::testing::ValuesIn(kBroken), [](const auto& info) {
    std::string n;
    for (char c : std::string(info.param.name))
        n += std::isalnum(c) ? c : '_';
    return n;
});

// A log left next to a broken file must never be replayed into the fresh one.
TEST(BrokenFiles, LogOfABrokenFileGoesAsideWithIt) {
    ScratchDir dir;
    fs::path file = dir / "prefs.sqlite";
    fs::path wal = dir / "prefs.sqlite-wal";
    std::string liveLog;
    {
        pv::PrefsStore s(file);
        for (int i = 0; i < 20; ++i)
            s.setInt("old" + std::to_string(i), i);
        liveLog = readAll(wal); // committed, not yet copied into the main file
    }
    // A write-ahead log begins with a 32-byte header; anything beyond that shows there are logged
    // pages that could be replayed.
    ASSERT_GT(liveLog.size(), 32u);
    std::string bytes = readAll(file);
    // Overwrites the whole 100-byte header, so the main file is no longer recognised as a
    // database.
    for (size_t i = 0; i < 100; ++i)
        bytes[i] = 'Z';
    writeAll(file, bytes);
    // SQLite normally removes the log when the last connection closes, so the saved copy is put
    // back beside the broken file.
    writeAll(wal, liveLog);
    {
        pv::PrefsStore s(file);
        ASSERT_FALSE(s.movedAside().empty());
        EXPECT_EQ(s.size(), 0u);
        s.setInt("x", 1);
    }
    pv::PrefsStore again(file);
    EXPECT_TRUE(again.movedAside().empty());
    // Only the new key may be there; any of the twenty old ones would mean that the log had been
    // replayed into the fresh file.
    EXPECT_EQ(again.size(), 1u);
    EXPECT_EQ(again.getInt("x"), 1);
    EXPECT_FALSE(again.hasKey("old3"));
}

TEST(BrokenFiles, TwoBreakagesInOneSecondKeepBothFiles) {
    ScratchDir dir;
    fs::path file = dir / "prefs.sqlite";
    writeAll(file, "first");
    { pv::PrefsStore s(file); }
    writeAll(file, "second");
    pv::PrefsStore s(file);
    auto aside = dir.entries("prefs.sqlite.broken-");
    ASSERT_EQ(aside.size(), 2u);
    // A set, because the order of the entries does not matter. Finding both texts shows that the
    // second move did not overwrite the first, even with the same time in the name.
    std::set<std::string> contents{readAll(aside[0]), readAll(aside[1])};
    EXPECT_EQ(contents, (std::set<std::string>{"first", "second"}));
}

// The lock file is truncated and written: one that is a symlink (to a player's document, say)
// or a folder is left alone, and the run keeps its values in memory after reading the store.
TEST(BrokenFiles, LockFileThatIsNoRegularFileIsLeftAlone) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& lock, const fs::path& victim)> make;
        const char* logged;
    };
    const Case cases[] = {
        {"a symlink to another file", [](const fs::path& l, const fs::path& v) { fs::create_symlink(v, l); },
         "prefs.sqlite.lock is a symbolic link; it is left alone"},
        {"a dangling symlink",
         [](const fs::path& l, const fs::path& v) { fs::create_symlink(v.string() + ".none", l); },
         "prefs.sqlite.lock is a symbolic link; it is left alone"},
        {"a folder", [](const fs::path& l, const fs::path&) { fs::create_directory(l); },
         "prefs.sqlite.lock is not a regular file of this user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        fs::path file = dir / "prefs.sqlite";
        writeGoodStore(file, 3);
        // The name has to be free, since neither a symlink nor a folder can be created over an
        // existing file. Removing a lock file that is not there does no harm.
        fs::remove(file.string() + ".lock");
        const fs::path victim = dir / "thesis.txt";
        writeAll(victim, "three years of work");
        c.make(file.string() + ".lock", victim);
        LogCatcher logs;
        {
            pv::PrefsStore s(file);
            // Without its lock the store does not write, but it still reads what is there and
            // takes new values in memory.
            EXPECT_FALSE(s.persistent());
            EXPECT_EQ(s.getInt("bestScore"), 279);
            s.setInt("bestScore", 1);
        }
        EXPECT_EQ(readAll(victim), "three years of work");
        EXPECT_EQ(logs.count(c.logged), 1) << (logs.lines.empty() ? "" : logs.lines[0]);
        // Opening the dangling link for writing could create its target, so the target must still
        // be missing.
        EXPECT_FALSE(fs::exists(victim.string() + ".none"));
    }
}

// The permission cases run in a child as an ordinary user, so they also hold when the tests
// run as root.
int childResult(const std::function<int()>& fn) {
    int code = prefstest::runInChild(fn, true);
    // The test bodies return 0 or a small positive number that tells which check failed, so -2
    // stands apart and the callers turn it into a skip.
    if (code == prefstest::kCannotDropRoot) return -2;
    return code;
}

TEST(BrokenFiles, UnreadableFileIsMovedAside) {
    ScratchDir dir;
    fs::path file = dir / "prefs.sqlite";
    writeGoodStore(file, 3);
    ::chmod(file.c_str(), 0);
    // Mode 0 forbids reading the file, but renaming it needs rights only on the folder, so it can
    // still be moved aside. Root would read it in spite of the mode.
    int code = childResult([&] {
        LogCatcher logs;
        pv::PrefsStore s(file);
        if (s.movedAside().empty() || !s.persistent()) return 1;
        if (s.hasKey("bestScore")) return 2;
        if (logs.count("cannot be read") != 1) return 3;
        s.setInt("bestScore", 12);
        return pv::PrefsStore(file).getInt("bestScore") == 12 ? 0 : 4;
    });
    if (code == -2) GTEST_SKIP() << "cannot switch to an ordinary user";
    EXPECT_EQ(code, 0);
}

TEST(UnwritableStore, ReadOnlyFolderKeepsTheStoredValuesAndNewOnesInMemory) {
    ScratchDir dir;
    fs::path folder = dir / "ro";
    fs::create_directory(folder);
    fs::path file = folder / "prefs.sqlite";
    writeGoodStore(file, 3);
    std::string before = readAll(file);
    ::chmod(folder.c_str(), 0555);
    int code = childResult([&] {
        LogCatcher logs;
        pv::PrefsStore s(file);
        // A store that cannot be written is not a broken one, so it has to stay where it is.
        if (s.persistent() || !s.movedAside().empty()) return 1;
        if (s.getInt("bestScore") != 279) return 2; // what was there is still read
        // Ten changes that cannot be saved must still lead to a single log line.
        for (int i = 0; i < 10; ++i)
            s.setInt("totalGamesPlayed", i);
        if (s.getInt("totalGamesPlayed") != 9) return 3;
        return logs.count("cannot write") == 1 && logs.lines.size() == 1 ? 0 : 4;
    });
    if (code == -2) GTEST_SKIP() << "cannot switch to an ordinary user";
    EXPECT_EQ(code, 0);
    // The file must be the same byte for byte after the child's attempts.
    EXPECT_EQ(readAll(file), before);
}

TEST(UnwritableStore, ReadOnlyFolderWithoutAStoreRunsOnDefaults) {
    ScratchDir dir;
    fs::path folder = dir / "ro";
    fs::create_directory(folder);
    ::chmod(folder.c_str(), 0555);
    int code = childResult([&] {
        LogCatcher logs;
        pv::PrefsStore s(folder / "prefs.sqlite");
        if (s.persistent()) return 1;
        s.setString("playerName0", "Ann");
        if (s.getString("playerName0") != "Ann") return 2;
        return logs.count("cannot write") == 1 && logs.lines.size() == 1 ? 0 : 3;
    });
    if (code == -2) GTEST_SKIP() << "cannot switch to an ordinary user";
    EXPECT_EQ(code, 0);
    // Not even a lock file or an empty database may be left behind.
    EXPECT_TRUE(fs::is_empty(folder));
}

// A full disk, made with a file-size limit: writes fail, values stay in memory, one log line,
// and the file keeps what was committed before.
TEST(UnwritableStore, FullDiskKeepsValuesInMemoryAndTheFileIntact) {
    ScratchDir dir;
    fs::path file = dir / "prefs.sqlite";
    int code = prefstest::runInChild(
        [&] {
            LogCatcher logs;
            pv::PrefsStore s(file);
            s.setInt("bestScore", 250);
            if (!s.persistent()) return 1;
            // Writing past the limit raises SIGXFSZ, which ends the process by default; once it is
            // ignored, the write fails with an error that the store can handle.
            std::signal(SIGXFSZ, SIG_IGN);
            // The limit holds for each file the process writes. It leaves 65,536 bytes above the
            // present size, while the loop below sets 40 * 20,000 = 800,000 bytes. It is set in
            // the child, so the test run itself stays unlimited.
            rlimit limit{static_cast<rlim_t>(fs::file_size(file) + 64 * 1024),
                         static_cast<rlim_t>(fs::file_size(file) + 64 * 1024)};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
            for (int i = 0; i < 40; ++i)
                s.setString("big" + std::to_string(i), std::string(20000, 'q'));
            if (s.persistent()) return 3;
            for (int i = 0; i < 40; ++i)
                if (s.getString("big" + std::to_string(i)).size() != 20000) return 4;
            s.setInt("bestScore", 260);
            if (s.getInt("bestScore") != 260) return 5;
            return logs.count("cannot write") == 1 && logs.lines.size() == 1 ? 0 : 6;
        },
        false);
    EXPECT_EQ(code, 0);
    LogCatcher logs;
    pv::PrefsStore s(file);
    EXPECT_TRUE(s.movedAside().empty());
    EXPECT_TRUE(s.persistent());
    int best = s.getInt("bestScore");
    // 250 was committed before the limit and must not be lost; 260 was set after writing had
    // failed, so it may or may not have reached the file.
    EXPECT_TRUE(best == 250 || best == 260) << best;
    EXPECT_TRUE(logs.lines.empty()) << logs.lines.front();
}

// When space comes back, the values held in memory are written with the next change.
TEST(UnwritableStore, BacklogIsWrittenOnceWritesWorkAgain) {
    ScratchDir dir;
    fs::path file = dir / "prefs.sqlite";
    int code = prefstest::runInChild(
        [&] {
            pv::PrefsStore s(file);
            s.setInt("a", 1);
            std::signal(SIGXFSZ, SIG_IGN);
            // Only the soft limit is lowered. An ordinary process cannot raise its hard limit
            // again, so that one stays open for lifting the soft one later. The 160,000 bytes
            // below do not fit in the 32,768 allowed.
            rlimit tight{static_cast<rlim_t>(fs::file_size(file) + 32 * 1024), RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &tight);
            for (int i = 0; i < 8; ++i)
                s.setString("big" + std::to_string(i), std::string(20000, 'q'));
            if (s.persistent()) return 1;
            rlimit open{RLIM_INFINITY, RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &open);
            // This one small change has to carry the whole backlog to disk with it.
            s.setInt("b", 2);
            return s.persistent() ? 0 : 2;
        },
        false);
    ASSERT_EQ(code, 0);
    pv::PrefsStore s(file);
    EXPECT_EQ(s.getInt("a"), 1);
    EXPECT_EQ(s.getInt("b"), 2);
    // Read by the parent from the file, so the values that failed at first must be there as well.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(s.getString("big" + std::to_string(i)).size(), 20000u) << i;
}

} // namespace
