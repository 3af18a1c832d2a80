// Preferences store: reads from memory, and the write-through of every change as one committed
// upsert.
#include "platform/prefs/prefs_store.h"
#include "platform/prefs/store_persist.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/user_folder.h"
#include "platform/prefs/prefs_sqlite.h"

#include <cerrno>

namespace fs = std::filesystem;

namespace pv {

using namespace prefsdb;

// A key that holds another type gives the fallback, with no conversion: after setFloat("a", 2),
// getInt("a", 7) returns 7, because get_if yields null for a type the variant does not hold.
int PrefsStore::getInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : fallback;
}

float PrefsStore::getFloat(std::string_view key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

std::string PrefsStore::getString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(fallback);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(fallback);
}

bool PrefsStore::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

std::vector<PrefsStore::Entry> PrefsStore::entries() const {
    return {values_.begin(), values_.end()};
}

void PrefsStore::setInt(std::string_view key, int value) {
    set(key, value);
}
void PrefsStore::setFloat(std::string_view key, float value) {
    set(key, value);
}
void PrefsStore::setString(std::string_view key, std::string_view value) {
    // SQLite would refuse the row, and a store is not the place for megabytes.
    if (key.size() + value.size() > size_t(kMaxRowBytes) - 64) {
        log("preferences store: key '", key, "': a value of ", value.size(),
            " bytes is past the store's limit of ", kMaxRowBytes, " bytes; not kept");
        // Leaving before set() keeps the key's earlier value, in memory and in the file alike.
        return;
    }
    set(key, std::string(value));
}

void PrefsStore::set(std::string_view key, Stored value) {
    values_.insert_or_assign(std::string(key), std::move(value));
    // With no open database and no retry due, the change lives in memory only; queueing it would
    // grow pending_ with keys that no flush writes.
    if (!db_ && !retryOpen_) return;
    // Only the key is queued. flush() looks its value up when it writes, so values_ must be
    // updated first, and a key set three times during an outage costs one row with the last value.
    pending_.emplace(key);
    flush();
}

void PrefsStore::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    if (!db_ && !retryOpen_) return;
    // The key is queued although it has left values_: writeKey() finds it missing there and runs
    // the delete statement.
    pending_.emplace(key);
    flush();
}

void PrefsStore::deleteAll() {
    values_.clear();
    if (!db_ && !retryOpen_) return;
    // Clearing the table covers the keys queued so far. Keys set later queue up again and are
    // written after the clear.
    pending_.clear();
    pendingClear_ = true;
    flush();
}

PrefsStore::Fault PrefsStore::faultOf(int rc) const {
    // The low byte of an extended result code is its primary code: SQLITE_IOERR_WRITE is 778, and
    // 778 & 0xff gives 10, SQLITE_IOERR.
    int primary = rc & 0xff;
    if (isDamage(rc)) return Fault::Damage;
    // A quota or file size limit can surface as a plain I/O or open error, so the system's errno
    // tells lack of room from other causes. Without a handle, 0 matches none of them.
    int os = db_ ? sqlite3_system_errno(db_) : 0;
    if (primary == SQLITE_FULL || ((primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) &&
                                   (os == ENOSPC || os == EDQUOT || os == EFBIG)))
        return Fault::DiskFull;
    return Fault::Other;
}

// Writes what is pending: normally the one key just set, in its own committed statement.
// After a failed write the backlog goes in one transaction with the next change.
void PrefsStore::flush() {
    if (!db_ && !reopen()) return;
    std::string error;
    int rc = SQLITE_OK;
    // A lone statement commits by itself. A clear or several keys need a transaction, or a crash
    // midway could leave the table emptied with only some rows back.
    bool transaction = pendingClear_ || pending_.size() > 1;
    if (transaction && !exec(db_, "BEGIN IMMEDIATE", error, &rc)) {
        reportWriteFailure(error, faultOf(rc));
        return;
    }
    // The clear must come before the keys, or it would delete the rows just written.
    if (pendingClear_) {
        rc = sqlite3_step(deleteAll_);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
        sqlite3_reset(deleteAll_);
    }
    for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it)
        rc = writeKey(*it);
    // Taken before the ROLLBACK below, which runs on the same connection and would replace
    // SQLite's last error.
    if (rc != SQLITE_OK) error = errorOf(db_, rc);
    Fault fault = faultOf(rc);
    if (transaction) {
        // COMMIT can fail as well, for example for want of room; rc then carries its code into the
        // rollback and the failure handling.
        if (rc == SQLITE_OK && !exec(db_, "COMMIT", error, &rc)) fault = faultOf(rc);
        if (rc != SQLITE_OK) {
            std::string ignored;
            exec(db_, "ROLLBACK", ignored);
        }
    }
    if (rc != SQLITE_OK) {
        // A write the file refuses (a constraint, a schema that changed under us) fails again on
        // every run; it is damage like a broken page. Room, locks and the disk's own I/O are not.
        const int primary = rc & 0xff;
        const bool transient = primary == SQLITE_BUSY || primary == SQLITE_LOCKED ||
                               primary == SQLITE_IOERR || primary == SQLITE_NOMEM ||
                               primary == SQLITE_INTERRUPT;
        if (fault == Fault::Other && !transient) fault = Fault::Damage;
        // Successful recovery ends the flush without a report. Otherwise the failure is reported
        // and the keys stay in pending_ for the next change.
        if (fault == Fault::Damage && recoverFromDamage(error)) return;
        reportWriteFailure(error, fault);
        return;
    }
    // writeFailed_ still tells how the previous flush ended, so this is logged once after an
    // outage; it has to run before the flag is reset.
    if (writeFailed_) log("preferences store: ", file_.string(), " is written again");
    persistStore();
    pending_.clear();
    pendingClear_ = false;
    writeFailed_ = false;
    failureLogged_ = false;
}

// The whole of memory replaces what the file holds (after it was out of reach for a while).
void PrefsStore::writeEverything() {
    // The clear removes rows whose keys memory no longer has; flush() then rewrites every key in
    // the same transaction.
    pendingClear_ = true;
    for (const auto& [key, value] : values_)
        pending_.insert(key);
    flush();
}

int PrefsStore::writeKey(const std::string& key) {
    auto it = values_.find(key);
    return it == values_.end() ? bindAndStep(delete_, key, nullptr) : bindAndStep(upsert_, key, &it->second);
}

// Runs an insert (key, type, value) or, without a value, a delete (key), and resets it.
int PrefsStore::bindAndStep(sqlite3_stmt* stmt, const std::string& key, const Stored* value) {
    // SQLITE_STATIC means SQLite keeps the pointer without copying, so key and value must stay
    // unchanged until the step is done. The bindings are cleared before returning, so no pointer
    // outlives the call.
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (value) {
        const Stored& v = *value;
        if (const int* i = std::get_if<int>(&v)) {
            sqlite3_bind_int(stmt, 2, KindInt);
            sqlite3_bind_int64(stmt, 3, *i);
        } else if (const float* f = std::get_if<float>(&v)) {
            sqlite3_bind_int(stmt, 2, KindFloat);
            sqlite3_bind_double(stmt, 3, *f);
        } else {
            const std::string& s = std::get<std::string>(v);
            sqlite3_bind_int(stmt, 2, KindString);
            sqlite3_bind_text(stmt, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
    }
    int rc = sqlite3_step(stmt);
    // Reset after failure too, since a stepped statement cannot be bound again until it is.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void PrefsStore::reportWriteFailure(const std::string& error, Fault fault) {
    // Set on each failure, so persistent() turns false, while the log gets one line per outage: a
    // successful flush() clears both flags.
    writeFailed_ = true;
    if (failureLogged_) return;
    failureLogged_ = true;
    if (fault == Fault::DiskFull)
        log("preferences store: cannot write ", file_.string(), ": the disk is full (", error,
            "); values are kept in memory and written once there is room");
    else
        log("preferences store: cannot write ", file_.string(), ": ", error,
            "; values are kept in memory and written with the next change that gets through");
}

fs::path defaultDataDir() {
    return userFolder("XDG_DATA_HOME", ".local/share");
}

PrefsStore& installPrefs(Engine& engine) {
    fs::path dir = engine.desc().dataDir.empty() ? defaultDataDir() : engine.desc().dataDir;
    // An empty folder has to stay an empty path, which gives a memory-only store; joined with the
    // name it would become a file in the working directory.
    return engine.setService(std::make_unique<PrefsStore>(dir.empty() ? fs::path() : dir / "prefs.sqlite"));
}

} // namespace pv
