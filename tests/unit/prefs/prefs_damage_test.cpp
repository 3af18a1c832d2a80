// Damage that the quick check does not see, or that appears while the game runs: the file is
// moved aside and the values read so far go into a fresh store, so later games are kept.
#include "prefs_test_support.h"

#include "platform/prefs/prefs_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cctype>
#include <fstream>
#include <functional>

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

namespace {

void rawSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK)
        << sql << ": " << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

// A store of this game made by hand with the given table, holding two of a player's values.
void storeWithTable(const fs::path& file, const std::string& table) {
    rawSql(file, "PRAGMA application_id = 1347826500; PRAGMA user_version = 1; " + table +
                     "; INSERT INTO prefs VALUES ('bestScore', 1, 279), ('playerName0', 3, 'Ann');");
}

void ourStore(const fs::path& file) {
    pv::PrefsStore s(file);
    s.setInt("bestScore", 279);
    s.setString("playerName0", "Ann");
}

struct SchemaCase {
    const char* name;
    std::function<void(const fs::path& file)> make;
    bool carried; // the player's values were readable and go into the fresh store
};

// Stores whose every write failed, on every run, without ever being moved aside; and a value so
// large that each start took gigabytes.
const SchemaCase kUnwritable[] = {
    {"a table without its key",
     [](const fs::path& f) {
         storeWithTable(f, "CREATE TABLE prefs (key TEXT NOT NULL, type INTEGER NOT NULL, value)");
     },
     true},
    {"a view named prefs",
     [](const fs::path& f) {
         storeWithTable(f, "CREATE TABLE data (key TEXT, type INTEGER, value); "
                           "CREATE VIEW prefs AS SELECT key, type, value FROM data; "
                           "CREATE TRIGGER fill INSTEAD OF INSERT ON prefs BEGIN "
                           "INSERT INTO data VALUES (new.key, new.type, new.value); END");
     },
     true},
    {"a trigger that refuses inserts",
     [](const fs::path& f) {
         ourStore(f);
         rawSql(f, "CREATE TRIGGER refuse BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'no'); END;"
                   "CREATE TRIGGER refuse2 BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, 'no'); END;");
     },
     true},
    {"a CHECK on the value",
     [](const fs::path& f) {
         storeWithTable(f, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                           "value CHECK (typeof(value) != 'real'))");
     },
     true},
    {"an index of its own",
     [](const fs::path& f) {
         ourStore(f);
         rawSql(f, "CREATE UNIQUE INDEX one_each ON prefs (type)");
     },
     true},
    {"its shared-memory file a folder",
     [](const fs::path& f) {
         ourStore(f);
         fs::create_directory(f.string() + "-shm");
     },
     true},
    {"a value of 2 MB",
     [](const fs::path& f) {
         ourStore(f);
         rawSql(f, "INSERT INTO prefs VALUES ('huge', 3, hex(zeroblob(1000000)))");
     },
     true},
    {"its temporary name a folder, and no store yet",
     [](const fs::path& f) { fs::create_directories(f.string() + ".new/inside"); }, false},
};

class UnwritableSchema : public ::testing::TestWithParam<SchemaCase> {};

TEST_P(UnwritableSchema, IsMovedAsideWithTheValuesCarriedOverAndWritesWork) {
    ScratchDir dir;
    const fs::path file = dir / "prefs.sqlite";
    const SchemaCase& c = GetParam();
    c.make(file);
    LogCatcher logs;
    {
        pv::PrefsStore s(file);
        EXPECT_TRUE(s.persistent());
        EXPECT_EQ(s.movedAside().empty(), !c.carried);
        if (c.carried) {
            EXPECT_EQ(s.getInt("bestScore"), 279);
            EXPECT_EQ(s.getString("playerName0"), "Ann");
        }
        EXPECT_FALSE(s.hasKey("huge"));
        s.setInt("totalGamesPlayed", 5);
        s.setFloat("musicVol", 0.5f);
        s.setInt("bestScore", 280);
        EXPECT_TRUE(s.persistent());
    }
    for (const std::string& line : logs.lines)
        EXPECT_EQ(line.find("cannot write"), std::string::npos) << line;
    logs.lines.clear();
    pv::PrefsStore again(file);
    EXPECT_TRUE(again.movedAside().empty());
    EXPECT_EQ(again.getInt("totalGamesPlayed"), 5);
    EXPECT_EQ(again.getFloat("musicVol"), 0.5f);
    EXPECT_EQ(again.getInt("bestScore"), 280);
    EXPECT_TRUE(logs.lines.empty()) << logs.lines.front();
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnwritableSchema, ::testing::ValuesIn(kUnwritable), [](const auto& info) {
    std::string n;
    for (char ch : std::string(info.param.name))
        n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return n;
});

// A run killed after it moved a damaged file aside and before the fresh store took its name
// leaves the fresh store (with the carried values) under its temporary name: the next start
// puts it in place instead of starting on defaults.
TEST(DamagedStore, AReplacementLeftUnfinishedIsCompletedAtTheNextStart) {
    ScratchDir dir;
    const fs::path file = dir / "prefs.sqlite";
    ourStore(dir / "built.sqlite");
    fs::rename(dir / "built.sqlite", file.string() + ".new");
    { std::ofstream(file.string() + ".broken-20260101-000000") << "the damaged one"; }
    LogCatcher logs;
    {
        pv::PrefsStore s(file);
        EXPECT_TRUE(s.persistent());
        EXPECT_EQ(s.getInt("bestScore"), 279);
        EXPECT_EQ(s.getString("playerName0"), "Ann");
    }
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_NE(logs.lines[0].find("an earlier run was stopped while it replaced a damaged file"),
              std::string::npos)
        << logs.lines[0];
    EXPECT_FALSE(fs::exists(file.string() + ".new"));
    // A half-built one (no table yet) is no store: thrown away, the run starts on defaults.
    fs::remove(file);
    rawSql(file.string() + ".new", "PRAGMA application_id = 1347826500;");
    pv::PrefsStore fresh(file);
    EXPECT_TRUE(fresh.persistent());
    EXPECT_EQ(fresh.size(), 0u);
}

} // namespace
