// Opening the preferences store: checks of the file, creation under a temporary name, loading
// every row, and moving a broken file aside.
#include "platform/prefs/prefs_store.h"

#include "platform/core/log.h"
#include "platform/prefs/prefs_sqlite.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace pv {

using namespace prefsdb;

namespace {

// file: URI for a path, so any character in it survives.
std::string fileUri(const fs::path& path) {
    std::string out = "file:";
    for (unsigned char ch : path.string()) {
        if (std::isalnum(ch) || ch == '/' || ch == '.' || ch == '_' || ch == '-' || ch == '~') {
            out += static_cast<char>(ch);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", ch);
            out += buf;
        }
    }
    return out;
}

void syncPath(const fs::path& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void removeWithCompanions(const fs::path& path) {
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        fs::remove(path.string() + suffix, ec);
}

std::string timeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

} // namespace

PrefsStore::PrefsStore(fs::path file) : file_(std::move(file)) {
    open();
}

PrefsStore::~PrefsStore() {
    closeDb();
}

void PrefsStore::closeDb() {
    for (sqlite3_stmt** stmt : {&upsert_, &delete_, &deleteAll_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

void PrefsStore::open() {
    if (file_.empty()) {
        log("preferences store: no file (no data folder, or a headless run without --data-dir); values are "
            "kept in memory for this run");
        failureLogged_ = true;
        return;
    }
    std::error_code ec;
    if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
    if (ec) {
        log("preferences store: cannot create the folder ", file_.parent_path().string(), ": ", ec.message(),
            "; values are kept in memory for this run");
        failureLogged_ = true;
        return;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string error;
        bool broken = false;
        if (openFile(error, broken)) return;
        closeDb();
        values_.clear();
        if (broken && attempt == 0) {
            if (moveAside(error)) continue;
            failureLogged_ = true;
            return;
        }
        if (!broken) loadReadOnly();
        log("preferences store: cannot write ", file_.string(), ": ", error,
            "; values are kept in memory for this run");
        failureLogged_ = true;
        return;
    }
}

// Opens the file for writing, creating it when absent. On failure, broken tells whether the
// file itself is at fault (and should be moved aside).
bool PrefsStore::openFile(std::string& error, bool& broken) {
    struct stat st {};
    if (::stat(file_.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            error = std::strerror(errno);
            return false;
        }
        if (!createFresh(error)) return false;
    } else if (!S_ISREG(st.st_mode)) {
        error = "not a regular file";
        broken = true;
        return false;
    } else if (st.st_size == 0) {
        error = "empty file";
        broken = true;
        return false;
    } else {
        int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            error = std::string("cannot be read (") + std::strerror(errno) + ")";
            broken = true;
            return false;
        }
        ::close(fd);
    }

    int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        error = errorOf(db_, rc);
        broken = isDamage(rc);
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);
    if (sqlite3_db_readonly(db_, "main") == 1) {
        error = "the file is read-only";
        return false;
    }
    if (!loadRows(error, broken)) return false;
    std::string mode;
    if (!queryText(db_, "PRAGMA journal_mode = WAL", mode, error, rc)) {
        broken = isDamage(rc);
        return false;
    }
    if (mode != "wal") {
        error = "cannot switch to write-ahead logging (journal mode " + mode + ")";
        return false;
    }
    if (!exec(db_, "PRAGMA synchronous = FULL", error, &rc)) {
        broken = isDamage(rc);
        return false;
    }
    return prepareStatements(error);
}

// A new store is built under a temporary name and renamed into place, so a crash during
// creation never leaves a half-made file under the real name.
bool PrefsStore::createFresh(std::string& error) {
    fs::path temp = file_.string() + ".new";
    removeWithCompanions(temp);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    bool ok = rc == SQLITE_OK;
    if (!ok) error = errorOf(db, rc);
    ok = ok && exec(db, "PRAGMA synchronous = FULL", error);
    ok = ok && exec(db, kCreateSql, error);
    ok = ok && exec(db, "PRAGMA journal_mode = WAL", error);
    rc = sqlite3_close(db);
    if (ok && rc != SQLITE_OK) {
        error = sqlite3_errstr(rc);
        ok = false;
    }
    if (ok) {
        syncPath(temp, O_RDONLY);
        std::error_code ec;
        fs::rename(temp, file_, ec);
        if (ec) {
            error = ec.message();
            ok = false;
        }
    }
    if (!ok) {
        removeWithCompanions(temp);
        return false;
    }
    syncPath(file_.parent_path(), O_RDONLY | O_DIRECTORY);
    return true;
}

// Checks the file and reads every row into memory.
bool PrefsStore::loadRows(std::string& error, bool& broken) {
    int rc = SQLITE_OK;
    std::string check;
    if (!queryText(db_, "PRAGMA quick_check", check, error, rc)) {
        broken = isDamage(rc);
        return false;
    }
    if (check != "ok") {
        error = "damaged (" + check + ")";
        broken = true;
        return false;
    }
    std::string appId, layout, tables;
    if (!queryText(db_, "PRAGMA application_id", appId, error, rc) ||
        !queryText(db_, "PRAGMA user_version", layout, error, rc) ||
        !queryText(db_, "SELECT count(*) FROM sqlite_master", tables, error, rc)) {
        broken = isDamage(rc);
        return false;
    }
    if (std::atoi(appId.c_str()) != kApplicationId) {
        error = "not a preferences store of this game";
        broken = true;
        return false;
    }
    if (std::atoi(layout.c_str()) != kLayoutVersion) {
        error = "unknown layout (version " + layout + ")";
        broken = true;
        return false;
    }

    sqlite3_stmt* columns = nullptr;
    std::string names;
    rc = sqlite3_prepare_v2(db_, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid", -1, &columns,
                            nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        if ((rc = sqlite3_step(columns)) != SQLITE_ROW) break;
        names += std::string(reinterpret_cast<const char*>(sqlite3_column_text(columns, 0))) + ",";
    }
    sqlite3_finalize(columns);
    if (rc != SQLITE_DONE) {
        error = errorOf(db_, rc);
        broken = isDamage(rc);
        return false;
    }
    if (names != "key,type,value,") {
        error = "wrong table layout";
        broken = true;
        return false;
    }

    sqlite3_stmt* rows = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &rows, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        if ((rc = sqlite3_step(rows)) != SQLITE_ROW) break;
        const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
        std::string key(keyText ? keyText : "", sqlite3_column_bytes(rows, 0));
        int kind = sqlite3_column_int(rows, 1);
        int valueType = sqlite3_column_type(rows, 2);
        if (kind == KindInt && valueType == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(rows, 2);
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
                values_[key] = static_cast<int>(v);
                continue;
            }
        } else if (kind == KindFloat && (valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER)) {
            values_[key] = static_cast<float>(sqlite3_column_double(rows, 2));
            continue;
        } else if (kind == KindFloat && valueType == SQLITE_NULL) {
            values_[key] = std::numeric_limits<float>::quiet_NaN(); // SQLite keeps NaN as NULL
            continue;
        } else if (kind == KindString && valueType == SQLITE_TEXT) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(rows, 2));
            values_[key] = std::string(text ? text : "", sqlite3_column_bytes(rows, 2));
            continue;
        }
        log("preferences store: ", file_.string(), ": key '", key,
            "' holds a value of the wrong type; ignored");
    }
    sqlite3_finalize(rows);
    if (rc != SQLITE_DONE) {
        error = errorOf(db_, rc);
        broken = isDamage(rc);
        values_.clear();
        return false;
    }
    return true;
}

// When the file cannot be written, its values are still worth having for this run.
bool PrefsStore::loadReadOnly() {
    int rc = sqlite3_open_v2((fileUri(file_) + "?immutable=1").c_str(), &db_,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    std::string error;
    bool broken = false;
    bool ok = rc == SQLITE_OK && loadRows(error, broken);
    if (!ok) values_.clear();
    closeDb();
    return ok;
}

bool PrefsStore::prepareStatements(std::string& error) {
    const char* upsert = "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                         "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
    for (auto [sql, stmt] :
         {std::pair{upsert, &upsert_}, std::pair{"DELETE FROM prefs WHERE key = ?1", &delete_},
          std::pair{"DELETE FROM prefs", &deleteAll_}}) {
        int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        if (rc != SQLITE_OK) {
            error = errorOf(db_, rc);
            return false;
        }
    }
    return true;
}

bool PrefsStore::moveAside(const std::string& reason) {
    std::string base = file_.string() + ".broken-" + timeStamp();
    fs::path target = base;
    std::error_code ec;
    for (int n = 2; fs::symlink_status(target, ec).type() != fs::file_type::not_found; ++n)
        target = base + "-" + std::to_string(n);
    fs::rename(file_, target, ec);
    if (ec) {
        log("preferences store: ", file_.string(), ": ", reason, ", and it cannot be moved aside (",
            ec.message(), "); values are kept in memory for this run");
        return false;
    }
    // A stale log or journal must never be replayed into the fresh file.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        fs::path companion = file_.string() + suffix;
        if (fs::symlink_status(companion, ec).type() == fs::file_type::not_found) continue;
        fs::rename(companion, target.string() + suffix, ec);
        if (ec) fs::remove(companion, ec);
    }
    movedAside_ = target;
    log("preferences store: ", file_.string(), ": ", reason, "; moved aside to ", target.filename().string(),
        ", starting on defaults");
    return true;
}

} // namespace pv
