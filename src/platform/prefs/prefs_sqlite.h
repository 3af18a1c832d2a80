// SQLite helpers shared by the opening and the writing side of the preferences store.
#pragma once

#include <sqlite3.h>

#include <string>

namespace pv::prefsdb {

constexpr int kApplicationId = 0x50563344; // "PV3D" in the file header
constexpr int kLayoutVersion = 1;
enum Kind { KindInt = 1, KindFloat = 2, KindString = 3 };

// The table exactly as the store makes it; sqlite_master keeps this text, and a store whose
// schema says anything else (a view, a trigger, a CHECK, an index, no key) is not ours.
#define PV_PREFS_TABLE_SQL "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"
inline constexpr const char* kTableSql = PV_PREFS_TABLE_SQL;
inline constexpr const char* kCreateSql = "PRAGMA application_id = 1347826500;"
                                          "PRAGMA user_version = 1;" PV_PREFS_TABLE_SQL ";";
#undef PV_PREFS_TABLE_SQL

// The longest row (key and value) a store may hold. The game's values are names and numbers
// of at most a few hundred bytes; a value of hundreds of MB would take gigabytes to load at
// every start. SQLite refuses longer rows (SQLITE_TOOBIG) before it allocates them.
constexpr int kMaxRowBytes = 1 << 20;

// Every connection to a store refuses rows past kMaxRowBytes.
inline void limitRows(sqlite3* db) {
    if (db) sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kMaxRowBytes);
}
static_assert(kApplicationId == 1347826500, "the id in kCreateSql must match");

// Errors that mean the file itself is bad, as opposed to the folder, the disk or a lock.
inline bool isDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_TOOBIG;
}

inline std::string errorOf(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (text.empty()) text = sqlite3_errstr(rc);
    return text;
}

inline bool exec(sqlite3* db, const char* sql, std::string& error, int* rcOut = nullptr) {
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rcOut) *rcOut = rc;
    if (rc == SQLITE_OK) return true;
    error = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return false;
}

// Runs a statement that yields one value in its first row, as text.
inline bool queryText(sqlite3* db, const char* sql, std::string& out, std::string& error, int& rc) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        error = errorOf(db, rc);
        return false;
    }
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        out = text ? reinterpret_cast<const char*>(text) : "";
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        out.clear();
        rc = SQLITE_OK;
    } else {
        error = errorOf(db, rc);
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_OK;
}

} // namespace pv::prefsdb
