/*
 * Stores bowled balls as rows in an SQLite file, or in a vector when no usable file is at hand.
 * The open connection decides which: appending, reading and clearing test it on each call, so
 * closing it moves the log into memory for the rest of the run. Opening checks the file, brings
 * its table up to the current version and prepares the insert; a file judged damaged is renamed
 * and opening is tried once more. A failed write first copies the readable rows into memory, then
 * closes.
 */
#include "records/ball_log.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <system_error>

namespace fs = std::filesystem;

namespace records {

namespace {
constexpr int kApplicationId = 0x50564231; // "PVB1" in the file header

// Each entry takes the table from version i to i + 1 (entry 0 makes it).
constexpr const char* kMigrations[] = {
    "CREATE TABLE balls (id INTEGER PRIMARY KEY, at INTEGER NOT NULL, mode TEXT NOT NULL, player TEXT NOT "
    "NULL, computer INTEGER NOT NULL, frame INTEGER NOT NULL, ball INTEGER NOT NULL, standing INTEGER NOT "
    "NULL, knocked INTEGER NOT NULL);"
    "CREATE INDEX balls_player ON balls (player, computer);",
};
// migrate() indexes the table up to kVersion - 1, so raising the version without adding an entry
// must not compile.
static_assert(std::size(kMigrations) == BallLog::kVersion, "one migration per version");

bool isDamage(int rc) {
    // SQLite keeps the primary code in the low byte of an extended one: SQLITE_CORRUPT_VTAB is
    // 267, and 267 & 0xff gives 11, SQLITE_CORRUPT.
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool exec(sqlite3* db, const char* sql, std::string& error, int& rc) {
    char* message = nullptr;
    rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc == SQLITE_OK) return true;
    error = message ? message : sqlite3_errstr(rc);
    // The message was allocated by SQLite, so it is freed here after the copy into error; freeing
    // null does nothing.
    sqlite3_free(message);
    return false;
}

// Reads the first column of the first row. A query without a row leaves SQLITE_DONE in rc, which
// counts as failure, and out keeps its old value.
bool queryInt(sqlite3* db, const char* sql, int64_t& out, std::string& error, int& rc) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            out = sqlite3_column_int64(stmt, 0);
            rc = SQLITE_OK;
        }
    }
    if (rc != SQLITE_OK) error = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    return rc == SQLITE_OK;
}

std::string text(sqlite3_stmt* stmt, int column) {
    const unsigned char* t = sqlite3_column_text(stmt, column);
    // A NULL column gives a null pointer, from which a std::string must not be built.
    return t ? reinterpret_cast<const char*>(t) : "";
}

// The in-memory twin of the WHERE clause in rows(): an empty name takes every row, the computer's
// too, while a given name takes human rows only. Change both together.
bool matches(const BallRow& row, std::string_view player) {
    return player.empty() || (!row.computer && row.player == player);
}
} // namespace

BallLog::BallLog(fs::path file) : file_(std::move(file)) {
    if (file_.empty()) return;
    std::string error;
    bool damaged = false;
    if (open(error, damaged)) return;
    close();
    // Only a damaged file is moved. Other failures, such as a newer layout, leave it in place and
    // go straight to memory.
    if (damaged && moveAside(error)) {
        if (open(error, damaged)) return;
        close();
    }
    pv::log("ball log: ", file_.string(), ": ", error, "; this run's balls are kept in memory");
}

BallLog::~BallLog() {
    close();
}

// The statement goes first, because sqlite3_close refuses a connection that still has one. Both
// calls accept null and the pointers are reset, so closing twice is harmless.
void BallLog::close() {
    sqlite3_finalize(insert_);
    insert_ = nullptr;
    sqlite3_close(db_);
    db_ = nullptr;
}

// On false the connection may still be open and the caller must close it; damaged then says
// whether the file should be moved aside.
bool BallLog::open(std::string& error, bool& damaged) {
    damaged = false;
    int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        damaged = isDamage(rc);
        return false;
    }
    // Another connection holding the log is waited for this long (ms) before a statement gives up.
    constexpr int kBusyMilliseconds = 2000;
    sqlite3_busy_timeout(db_, kBusyMilliseconds);
    std::string check;
    sqlite3_stmt* stmt = nullptr;
    // quick_check answers with a single row "ok" when it finds nothing wrong; otherwise its first
    // row describes a problem and becomes part of the error.
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &stmt, nullptr);
    if (rc == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) check = text(stmt, 0);
    rc = rc == SQLITE_OK ? sqlite3_errcode(db_) : rc;
    sqlite3_finalize(stmt);
    if (check != "ok") {
        error = "damaged (" + (check.empty() ? std::string(sqlite3_errstr(rc)) : check) + ")";
        damaged = true;
        return false;
    }
    // With a write-ahead log, FULL syncs at every commit, so a ball once written should outlast a
    // power cut.
    if (!exec(db_, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;", error, rc)) {
        damaged = isDamage(rc);
        return false;
    }
    if (!migrate(error, damaged)) return false;
    // The statement is kept for the whole connection and reused by each append, hence the
    // persistent hint.
    rc = sqlite3_prepare_v3(db_,
                            "INSERT INTO balls (at, mode, player, computer, frame, ball, standing, knocked) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                            -1, SQLITE_PREPARE_PERSISTENT, &insert_, nullptr);
    if (rc != SQLITE_OK) {
        // The version said ours but the table is not what that version makes.
        error = std::string("not a ball log (") + sqlite3_errmsg(db_) + ")";
        damaged = true;
        return false;
    }
    return true;
}

bool BallLog::migrate(std::string& error, bool& damaged) {
    int rc = SQLITE_OK;
    int64_t app = 0, version = 0, tables = 0;
    if (!queryInt(db_, "PRAGMA application_id", app, error, rc) ||
        !queryInt(db_, "PRAGMA user_version", version, error, rc) ||
        !queryInt(db_, "SELECT count(*) FROM sqlite_master", tables, error, rc)) {
        damaged = isDamage(rc);
        return false;
    }
    // A file just created has both numbers at 0 and no tables. One with both at 0 but three tables
    // belongs to something else and is refused below.
    const bool fresh = app == 0 && version == 0 && tables == 0;
    if (!fresh && app != kApplicationId) {
        error = "not a ball log";
        damaged = true;
        return false;
    }
    if (version > kVersion) {
        // A newer game's log: left as it is for that game.
        error = "written by a newer version of the game (layout " + std::to_string(version) + ")";
        return false;
    }
    if (version == kVersion) return true;
    if (!exec(db_, "BEGIN IMMEDIATE", error, rc)) {
        damaged = isDamage(rc);
        return false;
    }
    // A fresh file starts at version 0, so with kVersion 1 only entry 0 runs.
    for (int64_t v = version; v < kVersion; ++v)
        if (!exec(db_, kMigrations[v], error, rc)) {
            // The rollback gets its own string so that error keeps the message of the migration
            // that failed.
            std::string ignored;
            exec(db_, "ROLLBACK", ignored, rc);
            damaged = true;
            return false;
        }
    // The stamp commits in the same transaction as the tables, so a file never carries a version
    // whose migrations did not finish. If this fails, closing the connection rolls everything
    // back.
    const std::string stamp = "PRAGMA application_id = " + std::to_string(kApplicationId) +
                              "; PRAGMA user_version = " + std::to_string(kVersion) + "; COMMIT;";
    if (!exec(db_, stamp.c_str(), error, rc)) {
        damaged = isDamage(rc);
        return false;
    }
    return true;
}

bool BallLog::moveAside(const std::string& reason) {
    // The connection must let go of the file before the rename, as it would otherwise keep using
    // the moved one or block the move.
    close();
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const fs::path target = file_.string() + ".broken-" +
                            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
    std::error_code ec;
    fs::rename(file_, target, ec);
    if (ec) {
        pv::log("ball log: ", file_.string(), ": ", reason, ", and it cannot be moved aside (", ec.message(),
                ")");
        return false;
    }
    // The journal files belonged to the broken file.
    for (const char* suffix : {"-wal", "-shm"})
        fs::remove(file_.string() + suffix, ec);
    // Set only once the rename has worked, so movedAside() stays empty after a failed move.
    movedAside_ = target;
    pv::log("ball log: ", file_.string(), ": ", reason, "; moved aside to ", target.filename().string(),
            " and a new log started (the preferences are untouched)");
    return true;
}

void BallLog::clear() {
    memory_.clear();
    if (!db_) return;
    std::string error;
    int rc = SQLITE_OK;
    if (exec(db_, "DELETE FROM balls", error, rc)) return;
    // A file that takes no delete keeps its rows; the run goes on with an empty log in memory.
    pv::log("ball log: cannot clear ", file_.string(), ": ", error, "; this run's balls are kept in memory");
    // Without the connection, rows() reads the vector emptied above instead of the rows still in
    // the file.
    close();
}

void BallLog::append(const BallRow& row) {
    if (!db_) {
        memory_.push_back(row);
        return;
    }
    sqlite3_bind_int64(insert_, 1, row.when);
    // SQLITE_STATIC makes no copy: the strings in row must live until the step is done, and the
    // bindings are cleared before returning so no pointer to them stays behind.
    sqlite3_bind_text(insert_, 2, row.mode.data(), static_cast<int>(row.mode.size()), SQLITE_STATIC);
    sqlite3_bind_text(insert_, 3, row.player.data(), static_cast<int>(row.player.size()), SQLITE_STATIC);
    sqlite3_bind_int(insert_, 4, row.computer ? 1 : 0);
    sqlite3_bind_int(insert_, 5, row.frame);
    sqlite3_bind_int(insert_, 6, row.ball);
    sqlite3_bind_int(insert_, 7, row.standing);
    sqlite3_bind_int(insert_, 8, row.knocked);
    const int rc = sqlite3_step(insert_);
    sqlite3_reset(insert_);
    sqlite3_clear_bindings(insert_);
    if (rc == SQLITE_DONE) return;
    // The file stopped taking rows: the run goes on in memory with what the file holds.
    pv::log("ball log: cannot write ", file_.string(), ": ", sqlite3_errmsg(db_),
            "; this run's balls are kept in memory");
    // Must come before close(), since rows() reads the file only while the connection is open.
    // With 5 rows on file and a failed sixth, memory ends up with all 6.
    memory_ = rows();
    memory_.push_back(row);
    close();
}

std::vector<BallRow> BallLog::rows(std::string_view player) const {
    std::vector<BallRow> out;
    if (!db_) {
        for (const BallRow& r : memory_)
            if (matches(r, player)) out.push_back(r);
        return out;
    }
    sqlite3_stmt* stmt = nullptr;
    const char* sql =
        player.empty()
            ? "SELECT at, mode, player, computer, frame, ball, standing, knocked FROM balls ORDER BY id"
            : "SELECT at, mode, player, computer, frame, ball, standing, knocked FROM balls WHERE "
              "player = ? AND computer = 0 ORDER BY id";
    // A failed read is logged and gives an empty list, the same result as a log without rows.
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        pv::log("ball log: cannot read ", file_.string(), ": ", sqlite3_errmsg(db_));
        return out;
    }
    if (!player.empty())
        sqlite3_bind_text(stmt, 1, player.data(), static_cast<int>(player.size()), SQLITE_STATIC);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        BallRow r;
        // Result columns count from 0, whereas the bound parameters in append() count from 1.
        r.when = sqlite3_column_int64(stmt, 0);
        r.mode = text(stmt, 1);
        r.player = text(stmt, 2);
        r.computer = sqlite3_column_int(stmt, 3) != 0;
        r.frame = sqlite3_column_int(stmt, 4);
        r.ball = sqlite3_column_int(stmt, 5);
        // Keeps bits 0 to 9, one for each of the ten pins; a stored 0x7ff comes back as 0x3ff.
        r.standing = static_cast<uint16_t>(sqlite3_column_int(stmt, 6) & 0x3ff);
        r.knocked = static_cast<uint16_t>(sqlite3_column_int(stmt, 7) & 0x3ff);
        out.push_back(std::move(r));
    }
    sqlite3_finalize(stmt);
    return out;
}

std::vector<std::string> BallLog::players() const {
    std::vector<std::string> names;
    // Reads the whole log on each call. Rows by A, the computer, B and A again give A, B.
    for (const BallRow& r : rows())
        if (!r.computer && std::find(names.begin(), names.end(), r.player) == names.end())
            names.push_back(r.player);
    return names;
}

BallLog& ballLogOf(pv::Engine& engine) {
    if (BallLog* log = engine.service<BallLog>()) return *log;
    const pv::PrefsStore* store = engine.service<pv::PrefsStore>();
    fs::path file;
    // When any of these tests fails the path stays empty, which BallLog takes as memory only. The
    // choice is made once, when the log is created.
    if (store && store->persistent() && !store->heldByAnotherCopy() && !store->file().empty())
        file = store->file().parent_path() / "balls.sqlite";
    return engine.setService(std::make_unique<BallLog>(file));
}

} // namespace records
