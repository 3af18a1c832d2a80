// Opening the preferences store: checks of the file, creation under a temporary name, loading
// every row, and moving a broken file aside.
#include "platform/prefs/prefs_store.h"

#include "platform/core/log.h"
#include "platform/prefs/prefs_sqlite.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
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

// For names that only the store itself makes (the ".new" under construction): whatever is in
// the way goes, a folder included.
void removeWithCompanions(const fs::path& path) {
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        fs::remove_all(path.string() + suffix, ec);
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
    if (lockFd_ >= 0) ::close(lockFd_);
}

void PrefsStore::closeDb() {
    for (sqlite3_stmt** stmt : {&upsert_, &delete_, &deleteAll_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

// Takes the lock that makes this copy the store's one writer. A copy that is just closing holds
// it for a moment more, so a busy lock is asked again for a while before giving up. A lock file
// that cannot be made (a read-only folder) leaves nothing to protect: the open then fails anyway.
// The lock file is written (truncated, then the PID), so it is never followed through a symlink
// and must be a regular file of this user: anything else is left alone.
PrefsStore::LockState PrefsStore::lock() {
    fs::path lockFile = file_.string() + ".lock";
    lockFd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (lockFd_ < 0 && errno == ELOOP) {
        log("preferences store: ", lockFile.string(),
            " is a symbolic link; it is left alone, and values are kept in memory for this run");
        return LockState::Refused;
    }
    // No lock file can be made (a read-only folder): there is nothing to protect, the open fails.
    if (lockFd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM || errno == ENOENT))
        return LockState::Locked;
    struct stat st {};
    if (lockFd_ < 0 || ::fstat(lockFd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        log("preferences store: ", lockFile.string(),
            " is not a regular file of this user; it is left alone, and values are kept in memory for this "
            "run");
        if (lockFd_ >= 0) ::close(lockFd_);
        lockFd_ = -1;
        return LockState::Refused;
    }
    for (int wait = 0; ::flock(lockFd_, LOCK_EX | LOCK_NB) != 0; ++wait) {
        if (errno != EWOULDBLOCK || wait >= 20)
            return errno != EWOULDBLOCK ? LockState::Locked : LockState::HeldElsewhere;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Who holds it, for the message a second copy gives.
    std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(lockFd_, 0) == 0) (void)!::pwrite(lockFd_, pid.data(), pid.size(), 0);
    return LockState::Locked;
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
    const LockState locked = lock();
    if (locked == LockState::Refused) {
        loadReadOnly();
        failureLogged_ = true;
        return;
    }
    if (locked == LockState::HeldElsewhere) {
        heldElsewhere_ = true;
        loadReadOnly();
        char holder[32] = {};
        (void)!::pread(lockFd_, holder, sizeof holder - 1, 0);
        std::string pid = holder;
        while (!pid.empty() && !std::isdigit(static_cast<unsigned char>(pid.back())))
            pid.pop_back();
        log("preferences store: ", file_.string(), " is in use by another copy of the game",
            pid.empty() ? std::string() : " (process " + pid + ")",
            "; this copy reads it but keeps its own changes in memory");
        failureLogged_ = true;
        return;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string error;
        Fault fault = Fault::None;
        if (openFile(error, fault)) return;
        closeDb();
        if (fault == Fault::Damage && attempt == 0) {
            // A damaged index leaves the rows readable: what was read goes into the fresh store.
            // Where nothing could be read (SQLite's own files in the way), the file as it is.
            // Read as it is, so that SQLite makes no files of its own beside it.
            if (values_.empty()) loadReadOnly(true);
            const char* carrying = values_.empty() ? nullptr : "the values read from it";
            std::string why;
            if (replaceDamaged(error, carrying, why, fault)) continue;
            retryOpen_ = fault == Fault::DiskFull;
            failureLogged_ = true;
            return;
        }
        // The stored values are still worth having for this run.
        values_.clear();
        loadReadOnly();
        if (fault == Fault::DiskFull) {
            log("preferences store: cannot write ", file_.string(), ": the disk is full (", error,
                "); values are kept in memory and written once there is room");
            retryOpen_ = true;
        } else {
            log("preferences store: cannot write ", file_.string(), ": ", error,
                "; values are kept in memory for this run");
        }
        failureLogged_ = true;
        return;
    }
}

// After the disk was full: opens the file again, and memory, which saw every change of the run,
// replaces what the file holds.
bool PrefsStore::reopen() {
    auto kept = std::move(values_);
    values_.clear();
    std::string error;
    Fault fault = Fault::None;
    bool ok = openFile(error, fault);
    if (!ok && fault == Fault::Damage) {
        closeDb();
        values_ = kept;
        const std::string reason = error;
        ok = replaceDamaged(reason, "the values of this run", error, fault) && openFile(error, fault);
    }
    values_ = std::move(kept);
    if (!ok) {
        closeDb();
        if (fault != Fault::DiskFull) {
            retryOpen_ = false;
            log("preferences store: cannot write ", file_.string(), ": ", error,
                "; values are kept in memory for this run");
        }
        return false;
    }
    retryOpen_ = false;
    writeFailed_ = true; // until the backlog is in, which the flush under way reports
    pendingClear_ = true;
    for (const auto& [key, value] : values_)
        pending_.insert(key);
    return true;
}

// A file found damaged while writing (after it passed the checks at open) is moved aside and
// this run's values go into a fresh one, once per run.
bool PrefsStore::recoverFromDamage(const std::string& error) {
    if (recovered_) return false;
    recovered_ = true;
    closeDb();
    auto kept = values_;
    std::string why;
    Fault fault = Fault::None;
    bool moved = replaceDamaged("damaged (" + error + ")", "the values of this run", why, fault);
    bool ok = moved && openFile(why, fault);
    values_ = std::move(kept);
    if (!ok) {
        closeDb();
        if (moved)
            log("preferences store: cannot write ", file_.string(), ": ", why,
                "; values are kept in memory for this run");
        retryOpen_ = moved && fault == Fault::DiskFull;
        writeFailed_ = true;
        failureLogged_ = true;
        return true;
    }
    writeFailed_ = false;
    pending_.clear();
    writeEverything();
    return true;
}

// Opens the file for writing, creating it when absent. On failure, fault tells whether the
// file itself is at fault (and should be moved aside) or the disk is full.
bool PrefsStore::openFile(std::string& error, Fault& fault) {
    struct stat st {};
    if (::stat(file_.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            error = std::strerror(errno);
            fault = Fault::Other;
            return false;
        }
        // A replacement that an earlier run left between its two renames is finished first.
        if (!adoptUnfinished() && !createFresh(error, fault)) return false;
    } else if (!S_ISREG(st.st_mode)) {
        error = "not a regular file";
        fault = Fault::Damage;
        return false;
    } else if (st.st_size == 0) {
        error = "empty file";
        fault = Fault::Damage;
        return false;
    } else {
        int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            error = std::string("cannot be read (") + std::strerror(errno) + ")";
            fault = Fault::Damage;
            return false;
        }
        ::close(fd);
    }
    // A folder or a FIFO where SQLite keeps its log would fail every write of every run.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const fs::path companion = file_.string() + suffix;
        std::error_code ec;
        const auto type = fs::symlink_status(companion, ec).type();
        if (type != fs::file_type::not_found && type != fs::file_type::regular) {
            error = companion.filename().string() + " is not a regular file";
            fault = Fault::Damage;
            return false;
        }
    }

    int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        error = errorOf(db_, rc);
        fault = faultOf(rc);
        return false;
    }
    limitRows(db_);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);
    if (sqlite3_db_readonly(db_, "main") == 1) {
        error = "the file is read-only";
        fault = Fault::Other;
        return false;
    }
    if (!loadRows(error, fault)) return false;
    std::string mode;
    if (!queryText(db_, "PRAGMA journal_mode = WAL", mode, error, rc)) {
        fault = faultOf(rc);
        return false;
    }
    if (mode != "wal") {
        error = "cannot switch to write-ahead logging (journal mode " + mode + ")";
        fault = Fault::Other;
        return false;
    }
    if (!exec(db_, "PRAGMA synchronous = FULL", error, &rc)) {
        fault = faultOf(rc);
        return false;
    }
    return prepareStatements(error, fault);
}

// A new store is built under a temporary name, with the values in memory (those carried over
// from a damaged file), and renamed into place, so a crash at any point leaves either the old
// file or a complete new one under the real name, never a store on defaults.
bool PrefsStore::buildNew(std::string& error, Fault& fault) {
    fs::path temp = file_.string() + ".new";
    removeWithCompanions(temp);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    bool ok = rc == SQLITE_OK;
    if (!ok) error = errorOf(db, rc);
    limitRows(db);
    ok = ok && exec(db, "PRAGMA synchronous = FULL", error, &rc);
    ok = ok && exec(db, "BEGIN", error, &rc);
    ok = ok && exec(db, kCreateSql, error, &rc);
    sqlite3_stmt* insert = nullptr;
    if (ok && !values_.empty()) {
        rc = sqlite3_prepare_v2(db, "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3)", -1, &insert,
                                nullptr);
        ok = rc == SQLITE_OK;
        for (auto it = values_.begin(); ok && it != values_.end(); ++it) {
            rc = bindAndStep(insert, it->first, &it->second);
            ok = rc == SQLITE_OK;
        }
        if (!ok) error = errorOf(db, rc);
        sqlite3_finalize(insert);
    }
    ok = ok && exec(db, "COMMIT", error, &rc);
    ok = ok && exec(db, "PRAGMA journal_mode = WAL", error, &rc);
    int os = db ? sqlite3_system_errno(db) : 0;
    int closed = sqlite3_close(db);
    if (ok && closed != SQLITE_OK) {
        error = sqlite3_errstr(closed);
        rc = closed;
        ok = false;
    }
    if (ok) syncPath(temp, O_RDONLY);
    if (!ok) {
        removeWithCompanions(temp);
        fault = (rc & 0xff) == SQLITE_FULL || os == ENOSPC || os == EDQUOT ? Fault::DiskFull : Fault::Other;
    }
    return ok;
}

bool PrefsStore::installNew(std::string& error, Fault& fault) {
    std::error_code ec;
    fs::rename(file_.string() + ".new", file_, ec);
    if (ec) {
        error = ec.message();
        fault = ec.value() == ENOSPC || ec.value() == EDQUOT ? Fault::DiskFull : Fault::Other;
        removeWithCompanions(file_.string() + ".new");
        return false;
    }
    syncPath(file_.parent_path().empty() ? fs::path(".") : file_.parent_path(), O_RDONLY | O_DIRECTORY);
    return true;
}

bool PrefsStore::createFresh(std::string& error, Fault& fault) {
    return buildNew(error, fault) && installNew(error, fault);
}

// The store's file is missing and a complete ".new" is there: a run was killed after it moved a
// damaged file aside and before the new one, which holds the carried values, took its name.
bool PrefsStore::adoptUnfinished() {
    const fs::path temp = file_.string() + ".new";
    std::error_code ec;
    if (fs::symlink_status(temp, ec).type() != fs::file_type::regular) return false;
    std::string error;
    Fault fault = Fault::None;
    bool ok = sqlite3_open_v2(temp.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    limitRows(db_);
    ok = ok && loadRows(error, fault);
    closeDb();
    values_.clear();
    if (!ok || !installNew(error, fault)) return false;
    // A first start killed before its rename leaves one too; only a replacement is worth a word.
    bool replacing = false;
    const std::string aside = file_.filename().string() + ".broken-";
    const fs::path folder = file_.parent_path().empty() ? fs::path(".") : file_.parent_path();
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator() && !replacing;
         it.increment(ec))
        replacing = it->path().filename().string().starts_with(aside);
    if (replacing)
        log("preferences store: ", file_.string(),
            ": an earlier run was stopped while it replaced a damaged file; the replacement, with the values "
            "carried over, is now in place");
    return true;
}

// Builds the fresh store with the values in memory beside the damaged file, moves the damaged
// one aside, and renames the fresh one into its place.
bool PrefsStore::replaceDamaged(const std::string& reason, const char* carrying, std::string& error,
                                Fault& fault) {
    closeDb();
    if (!buildNew(error, fault)) {
        log("preferences store: ", file_.string(), ": ", reason,
            ", and no fresh store can be made beside it (", error,
            "); values are kept in memory for this run");
        return false;
    }
    if (!moveAside(reason, carrying)) {
        removeWithCompanions(file_.string() + ".new");
        fault = Fault::Other;
        return false;
    }
    if (!installNew(error, fault)) {
        log("preferences store: cannot put the fresh store in place of ", file_.string(), ": ", error,
            "; values are kept in memory for this run");
        return false;
    }
    return true;
}

// Checks the file and reads every row into memory.
bool PrefsStore::loadRows(std::string& error, Fault& fault) {
    int rc = SQLITE_OK;
    std::string check;
    if (!queryText(db_, "PRAGMA quick_check", check, error, rc)) {
        fault = faultOf(rc);
        return false;
    }
    if (check != "ok") {
        error = "damaged (" + check + ")";
        fault = Fault::Damage;
        return false;
    }
    std::string appId, layout, tables;
    if (!queryText(db_, "PRAGMA application_id", appId, error, rc) ||
        !queryText(db_, "PRAGMA user_version", layout, error, rc) ||
        !queryText(db_, "SELECT count(*) FROM sqlite_master", tables, error, rc)) {
        fault = faultOf(rc);
        return false;
    }
    if (std::atoi(appId.c_str()) != kApplicationId) {
        error = "not a preferences store of this game";
        fault = Fault::Damage;
        return false;
    }
    if (std::atoi(layout.c_str()) != kLayoutVersion) {
        error = "unknown layout (version " + layout + ")";
        fault = Fault::Damage;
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
        fault = faultOf(rc);
        return false;
    }
    if (names != "key,type,value,") {
        error = "wrong table layout";
        fault = Fault::Damage;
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
    // A row that fails to read leaves the rows before it in memory, to be carried over.
    if ((rc & 0xff) == SQLITE_TOOBIG) {
        error = "a value longer than " + std::to_string(kMaxRowBytes) + " bytes";
        fault = Fault::Damage;
        return false;
    }
    if (rc != SQLITE_DONE) {
        error = errorOf(db_, rc);
        fault = faultOf(rc);
        return false;
    }
    // The quick check does not compare indexes with their table; a store that passes it can
    // still fail every write. The rows were read from the table itself, so they are good.
    if (!queryText(db_, "PRAGMA integrity_check", check, error, rc)) {
        fault = faultOf(rc);
        return false;
    }
    if (check != "ok") {
        error = "damaged (" + check + ")";
        fault = Fault::Damage;
        return false;
    }
    // Only the table as the store makes it, and its key's index: a view, a trigger, a CHECK, an
    // index or a table without its key would make every write fail, on every run.
    std::string schema;
    if (!queryText(db_,
                   "SELECT group_concat(type || ' ' || name || ' ' || ifnull(sql, ''), '; ') FROM "
                   "(SELECT type, name, sql FROM sqlite_master ORDER BY type, name)",
                   schema, error, rc)) {
        fault = faultOf(rc);
        return false;
    }
    if (schema != std::string("index sqlite_autoindex_prefs_1 ; table prefs ") + kTableSql) {
        error = "wrong table layout (" + schema.substr(0, 200) + (schema.size() > 200 ? "..." : "") + ")";
        fault = Fault::Damage;
        return false;
    }
    return true;
}

// When the file cannot be written, its values are still worth having for this run.
// Read-only, seeing what another copy has committed; where the log cannot be shared (a read-only
// folder), the file as it is.
bool PrefsStore::loadReadOnly(bool asIs) {
    for (const char* options : {"", "?immutable=1"}) {
        if (asIs && options[0] == '\0') continue;
        int rc = sqlite3_open_v2((fileUri(file_) + options).c_str(), &db_,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        limitRows(db_);
        std::string error;
        Fault fault = Fault::None;
        bool ok = rc == SQLITE_OK && loadRows(error, fault);
        closeDb();
        if (ok) return true;
        values_.clear();
    }
    return false;
}

bool PrefsStore::prepareStatements(std::string& error, Fault& fault) {
    const char* upsert = "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                         "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
    for (auto [sql, stmt] :
         {std::pair{upsert, &upsert_}, std::pair{"DELETE FROM prefs WHERE key = ?1", &delete_},
          std::pair{"DELETE FROM prefs", &deleteAll_}}) {
        int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        if (rc != SQLITE_OK) {
            error = errorOf(db_, rc);
            fault = faultOf(rc);
            return false;
        }
    }
    return true;
}

bool PrefsStore::moveAside(const std::string& reason, const char* carrying) {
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
        carrying ? std::string(", carrying ") + carrying + " into a fresh store"
                 : std::string(", starting on defaults"));
    return true;
}

} // namespace pv
