// Preferences store: reads from memory, and the write-through of every change as one committed
// upsert.
#include "platform/prefs/prefs_store.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_sqlite.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace pv {

using namespace prefsdb;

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
    set(key, std::string(value));
}

void PrefsStore::set(std::string_view key, Stored value) {
    values_.insert_or_assign(std::string(key), std::move(value));
    if (!db_) return;
    pending_.emplace(key);
    flush();
}

void PrefsStore::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    if (!db_) return;
    pending_.emplace(key);
    flush();
}

void PrefsStore::deleteAll() {
    values_.clear();
    if (!db_) return;
    pending_.clear();
    pendingClear_ = true;
    flush();
}

// Writes what is pending: normally the one key just set, in its own committed statement.
// After a failed write the backlog goes in one transaction with the next change.
void PrefsStore::flush() {
    std::string error;
    bool transaction = pendingClear_ || pending_.size() > 1;
    if (transaction && !exec(db_, "BEGIN IMMEDIATE", error)) {
        reportWriteFailure(error);
        return;
    }
    bool ok = true;
    if (pendingClear_) {
        ok = sqlite3_step(deleteAll_) == SQLITE_DONE;
        sqlite3_reset(deleteAll_);
    }
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it)
        ok = writeKey(*it);
    if (!ok) error = sqlite3_errmsg(db_);
    if (transaction) {
        if (ok) ok = exec(db_, "COMMIT", error);
        if (!ok) {
            std::string ignored;
            exec(db_, "ROLLBACK", ignored);
        }
    }
    if (!ok) {
        reportWriteFailure(error);
        return;
    }
    pending_.clear();
    pendingClear_ = false;
    writeFailed_ = false;
}

bool PrefsStore::writeKey(const std::string& key) {
    auto it = values_.find(key);
    sqlite3_stmt* stmt = it == values_.end() ? delete_ : upsert_;
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (it != values_.end()) {
        const Stored& v = it->second;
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
    bool ok = sqlite3_step(stmt) == SQLITE_DONE;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return ok;
}

void PrefsStore::reportWriteFailure(const std::string& error) {
    writeFailed_ = true;
    if (failureLogged_) return;
    failureLogged_ = true;
    log("preferences store: cannot write ", file_.string(), ": ", error,
        "; values are kept in memory for this run");
}

fs::path defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return fs::path(xdg) / "pinvale3d";
    const char* home = std::getenv("HOME");
    if (!home || !home[0]) {
        const passwd* pw = ::getpwuid(::getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    if (!home || !home[0]) return {};
    return fs::path(home) / ".local" / "share" / "pinvale3d";
}

PrefsStore& installPrefs(Engine& engine) {
    fs::path dir = engine.desc().dataDir.empty() ? defaultDataDir() : engine.desc().dataDir;
    return engine.setService(std::make_unique<PrefsStore>(dir.empty() ? fs::path() : dir / "prefs.sqlite"));
}

} // namespace pv
