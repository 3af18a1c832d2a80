// Damage that the quick check does not see, or that appears while the game runs: the file is
// moved aside and the values read so far go into a fresh store, so later games are kept.
#include "prefs_test_support.h"

#include "platform/prefs/prefs_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

namespace fs = std::filesystem;
using prefstest::LogCatcher;
using prefstest::ScratchDir;

std::string sqlText(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

TEST(DamagedStore, IndexDamageIsFoundAtOpenAndTheRowsAreCarriedOver) {
    ScratchDir dir;
    fs::path file = dir / "prefs.sqlite";
    fs::copy_file(PV_SOURCE_DIR "/tests/fixtures/prefs/damaged_index.sqlite", file);
    LogCatcher logs;
    {
        pv::PrefsStore s(file);
        ASSERT_FALSE(s.movedAside().empty());
        EXPECT_TRUE(s.persistent());
        EXPECT_EQ(s.getInt("totalGamesPlayed"), 12);
        EXPECT_EQ(s.getInt("bestScore"), 279);
        EXPECT_EQ(s.getString("playerName0"), "Ann");
        EXPECT_EQ(s.getFloat("musicVol"), 0.5f);
        EXPECT_EQ(s.getInt("ballIndex"), 3);
        s.setInt("totalGamesPlayed", 13);
    }
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_NE(logs.lines[0].find("damaged (row 2 missing from index sqlite_autoindex_prefs_1)"),
              std::string::npos)
        << logs.lines[0];
    EXPECT_NE(logs.lines[0].find("carrying the values read from it into a fresh store"), std::string::npos)
        << logs.lines[0];
    EXPECT_EQ(sqlText(file, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(sqlText(file, "SELECT count(*) FROM prefs WHERE key = 'totalGamesPlayed'"), "1");
    logs.lines.clear();
    pv::PrefsStore again(file);
    EXPECT_TRUE(again.movedAside().empty());
    EXPECT_EQ(again.getInt("totalGamesPlayed"), 13);
    EXPECT_EQ(again.size(), 5u);
    EXPECT_TRUE(logs.lines.empty()) << logs.lines.front();
}

// The index is pointed at the table's pages by another connection while the store is open:
// every write now fails as "malformed". The first failed write moves the file aside and this
// run's values go on in a fresh store.
TEST(DamagedStore, DamageFoundWhileWritingMovesTheFileAsideAndKeepsTheRun) {
    ScratchDir dir;
    fs::path file = dir / "prefs.sqlite";
    LogCatcher logs;
    {
        pv::PrefsStore s(file);
        for (int i = 0; i < 5; ++i)
            s.setInt("k" + std::to_string(i), i);
        s.setInt("totalGamesPlayed", 12);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        ASSERT_EQ(sqlite3_exec(db,
                               "PRAGMA writable_schema = ON;"
                               "UPDATE sqlite_master SET rootpage = (SELECT rootpage FROM sqlite_master "
                               "WHERE name = 'prefs') WHERE name = 'sqlite_autoindex_prefs_1';"
                               "PRAGMA schema_version = 1000;",
                               nullptr, nullptr, &err),
                  SQLITE_OK)
            << (err ? err : "");
        sqlite3_close(db);
        ASSERT_TRUE(s.movedAside().empty());
        s.setInt("totalGamesPlayed", 13);
        EXPECT_FALSE(s.movedAside().empty());
        EXPECT_TRUE(s.persistent());
        s.setInt("totalGamesPlayed", 14);
        EXPECT_TRUE(s.persistent());
    }
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_NE(logs.lines[0].find("malformed"), std::string::npos) << logs.lines[0];
    EXPECT_NE(logs.lines[0].find("carrying the values of this run into a fresh store"), std::string::npos)
        << logs.lines[0];
    logs.lines.clear();
    pv::PrefsStore again(file);
    EXPECT_TRUE(again.movedAside().empty());
    EXPECT_EQ(again.getInt("totalGamesPlayed"), 14);
    EXPECT_EQ(again.getInt("k4"), 4);
    EXPECT_TRUE(logs.lines.empty()) << logs.lines.front();
}

} // namespace
