// The ball log on disk: a data folder from before the log (only the preferences store) gains
// the log and keeps every preference; a damaged or foreign log is moved aside and nothing else
// is lost; a newer game's log is left alone; names reach the table only as bound values.
#include "game_fixture.h"

#include "platform/prefs/prefs_store.h"
#include "records/ball_log.h"
#include "records/leave_stats.h"
#include "support/log_capture.h"

#include <sqlite3.h>

#include <fstream>
#include <gtest/gtest.h>

using pvtest::GameFixture;
namespace fs = std::filesystem;

namespace {

// A folder for the running test, named after it and deleted at both ends, so a run that crashed
// leaves nothing to the next. Declare it before any store, log or game that uses it: locals are
// destroyed in reverse order, so the files are closed before the folder goes.
struct DataDir {
    DataDir() {
        path = fs::path(PV_BINARY_DIR) / "test-data" /
               (std::string("ball_log_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~DataDir() { fs::remove_all(path); }
    fs::path prefs() const { return path / "prefs.sqlite"; }
    fs::path balls() const { return path / "balls.sqlite"; }
    std::vector<fs::path> movedAside() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(path))
            if (e.path().filename().string().rfind("balls.sqlite.broken-", 0) == 0) out.push_back(e.path());
        return out;
    }
    fs::path path;
};

// Runs one real game ball in the game on this folder's store and returns the log's rows.
std::vector<records::BallRow> bowlOneBall(const DataDir& dir) {
    // Only the preferences store is given a path; the log opens as balls.sqlite in the same
    // folder.
    GameFixture f(5489u, 1080, 1920,
                  [&](pv::Engine& e) { e.setService(std::make_unique<pv::PrefsStore>(dir.prefs())); });
    f.startMatch();
    ThrowShape fast;
    fast.rise = 1.5f;
    EXPECT_TRUE(f.game->launchBall(fast));
    // EXPECT and not ASSERT, because a failed ASSERT returns without a value and this function has
    // to give one.
    EXPECT_TRUE(f.runUntil([&] { return f.game->throwNumber[0] == 1; }, 8.0f)) << "the ball was not resolved";
    // The result is filled before the fixture is destroyed, so callers may use the rows after the
    // game has gone.
    return records::ballLogOf(f.engine).rows();
}

// Gives the first column of the first row, or -1 when there is none. It reads through a connection
// of its own, not the log's code, and read-only, so that the check can neither create nor change
// the file.
int64_t pragma(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    const int64_t v = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    // The statement has to go first: sqlite3_close refuses to close a connection that still has
    // one.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return v;
}

TEST(BallLog, AFolderFromBeforeTheLogGainsItAndKeepsEveryPreference) {
    DataDir dir;
    {
        // Today's store, as a player's folder holds it.
        pv::PrefsStore store(dir.prefs());
        // The store closes at the end of this block, before the game opens the same file.
        store.setString("playerName0", "Mia");
        store.setInt("totalGamesPlayed", 12);
        store.setInt("highscoresVal0", 187);
        store.setFloat("musicVol", 0.3f);
    }
    ASSERT_FALSE(fs::exists(dir.balls()));
    const auto rows = bowlOneBall(dir);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].player, "Mia");
    EXPECT_EQ(rows[0].mode, "single");
    EXPECT_EQ(rows[0].frame, 1);
    EXPECT_EQ(rows[0].ball, 1);
    EXPECT_EQ(rows[0].standing, records::kFullRack);
    // The moment of the throw cannot be predicted, so only a lower limit is checked.
    EXPECT_GT(rows[0].when, 1700000000);
    EXPECT_EQ(pragma(dir.balls(), "PRAGMA user_version"), records::BallLog::kVersion);

    pv::PrefsStore store(dir.prefs());
    EXPECT_EQ(store.getString("playerName0", ""), "Mia");
    EXPECT_EQ(store.getInt("totalGamesPlayed", 0), 12);
    EXPECT_EQ(store.getInt("highscoresVal0", 0), 187);
    EXPECT_FLOAT_EQ(store.getFloat("musicVol", 0), 0.3f);
    // This one was not stored above, so it counts from 0 and the single ball makes it 1.
    EXPECT_EQ(store.getInt("totalThrowsVal", 0), 1);
    // The log's rows outlive the run.
    records::BallLog again(dir.balls());
    EXPECT_EQ(again.rows("Mia").size(), 1u);
    EXPECT_TRUE(dir.movedAside().empty());
}

TEST(BallLog, ADamagedOrForeignLogIsMovedAsideAndNothingElseIsLost) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> spoil;
    };
    const Case cases[] = {
        {"not a database", [](const fs::path& p) { std::ofstream(p) << std::string(5000, 'x'); }},
        {"another program's database",
         [](const fs::path& p) {
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             // SQLite leaves application_id and user_version at 0 unless they are set, so this is
             // a sound database without the log's marks.
             sqlite3_exec(db, "CREATE TABLE notes (t TEXT); INSERT INTO notes VALUES ('keep me')", nullptr,
                          nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"our version but another table",
         [](const fs::path& p) {
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             // Both marks are set here, so it is the shape of the table that shows the log cannot
             // be used.
             sqlite3_exec(
                 db, "PRAGMA application_id = 1347830321; PRAGMA user_version = 1; CREATE TABLE balls (x)",
                 nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataDir dir;
        {
            pv::PrefsStore store(dir.prefs());
            store.setInt("bestScore", 222);
        }
        c.spoil(dir.balls());
        const auto before = fs::file_size(dir.balls());
        pvtest::LogCapture log;
        const auto rows = bowlOneBall(dir);
        EXPECT_EQ(log.count("moved aside"), 1);
        ASSERT_EQ(dir.movedAside().size(), 1u);
        EXPECT_EQ(fs::file_size(dir.movedAside()[0]), before) << "the broken file was changed";
        EXPECT_EQ(rows.size(), 1u) << "the fresh log took no row";
        // Counted in the file itself, which shows that the fresh log is on disk and not just in
        // memory.
        EXPECT_EQ(pragma(dir.balls(), "SELECT count(*) FROM balls"), 1);
        EXPECT_EQ(pv::PrefsStore(dir.prefs()).getInt("bestScore", 0), 222);
    }
}

TEST(BallLog, ANewerGamesLogIsLeftAsItIs) {
    DataDir dir;
    {
        sqlite3* db = nullptr;
        sqlite3_open(dir.balls().c_str(), &db);
        // The application id is the one used above; only the version, 7, is beyond what this game
        // writes.
        sqlite3_exec(db,
                     "PRAGMA application_id = 1347830321; PRAGMA user_version = 7; CREATE TABLE future (x)",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    pvtest::LogCapture log;
    records::BallLog ballLog(dir.balls());
    EXPECT_FALSE(ballLog.persistent());
    EXPECT_EQ(log.count("newer version"), 1);
    ballLog.append(records::BallRow{});
    EXPECT_EQ(ballLog.rows().size(), 1u) << "the run's balls are kept in memory";
    EXPECT_TRUE(dir.movedAside().empty());
    // The append above must not have reached the file, which keeps its name and its version.
    EXPECT_EQ(pragma(dir.balls(), "PRAGMA user_version"), 7);
}

TEST(BallLog, NamesAreValuesNotSql) {
    DataDir dir;
    // Pasted into a statement, this name would close the quoted text and drop the table.
    const std::string tricky = "Bo'); DROP TABLE balls; --";
    {
        records::BallLog ballLog(dir.balls());
        records::BallRow row;
        row.player = tricky;
        row.mode = "single";
        row.standing = records::kFullRack;
        // Ten bits with the lowest one clear: nine pins down, one left.
        row.knocked = 0x3fe;
        ballLog.append(row);
        row.player = "Ann";
        ballLog.append(row);
    }
    records::BallLog ballLog(dir.balls());
    ASSERT_EQ(ballLog.rows(tricky).size(), 1u);
    EXPECT_EQ(ballLog.rows(tricky)[0].knocked, 0x3fe);
    EXPECT_EQ(ballLog.rows("Ann").size(), 1u);
    // The names do not come in alphabetical order: Ann was logged second and is listed second.
    EXPECT_EQ(ballLog.players(), (std::vector<std::string>{tricky, "Ann"}));
}

} // namespace

// The statistics reset empties the page of leaves with the counters: the rows are gone from the
// file itself, which stays in place and goes on taking balls.
TEST(BallLog, TheStatisticsResetEmptiesTheLogOnDisk) {
    DataDir dir;
    {
        GameFixture f(5489u, 540, 960,
                      [&](pv::Engine& e) { e.setService(std::make_unique<pv::PrefsStore>(dir.prefs())); });
        records::BallLog& ballLog = records::ballLogOf(f.engine);
        // A log kept only in memory would pass the checks inside this block too, so its use of the
        // file is settled first.
        ASSERT_TRUE(ballLog.persistent());
        // Knocking 0x1ff out of the full rack 0x3ff leaves 0x200, which is what the second ball
        // finds standing and misses.
        ballLog.append(records::BallRow{1, "single", "Ann", false, 1, 1, 0x3ff, 0x1ff});
        ballLog.append(records::BallRow{2, "single", "Ann", false, 1, 2, 0x200, 0});
        ASSERT_EQ(ballLog.rows().size(), 2u);
        f.game->askResetStats();
        f.settle();
        // Asking only opens the message box; the reset itself waits for Yes.
        ASSERT_EQ(mainScript::curScreen, "MessageBox");
        f.game->messageBoxOnYes();
        f.settle();
        EXPECT_TRUE(ballLog.rows().empty());
        // The same log object goes on being used after the reset. The 3 marks this row, so the
        // check on the reopened file can tell it from the two that had to go.
        ballLog.append(records::BallRow{3, "single", "Ann", false, 1, 1, 0x3ff, 0x3ff});
    }
    records::BallLog reopened(dir.balls());
    EXPECT_TRUE(reopened.persistent());
    ASSERT_EQ(reopened.rows().size(), 1u);
    EXPECT_EQ(reopened.rows()[0].when, 3);
    EXPECT_TRUE(dir.movedAside().empty());
}
