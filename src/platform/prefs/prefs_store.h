// Preferences store: ints, floats and strings by key, kept in one SQLite table.
//
// Every set is written through at once as one committed upsert (WAL, synchronous=FULL), so
// nothing needs saving at exit and a crash loses at most the set that was under way. Reads are
// served from a copy in memory that is filled when the store opens.
//
// The store never stops the game. A file that is damaged, unreadable or not ours is moved aside
// (renamed with a time stamp) and the run starts on defaults, or on the values that could still
// be read from it (a damaged index leaves the rows readable). A store that cannot be written
// keeps its values in memory and says so once in the log; when the cause was a full disk, every
// later change tries again and the backlog is written once there is room.
//
// One copy of the game owns a data folder's store at a time (a lock held for the store's
// lifetime, released by the system even when the copy is killed). A second copy on the same
// folder reads the values but keeps its own changes in memory, and says so: a key-value store
// cannot add two copies' statistics together, and last-writer-wins would lose games silently.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace pv {

class Engine;

class PrefsStore {
public:
    // Opens or creates the store file. An empty path gives a store that lives in memory only.
    explicit PrefsStore(std::filesystem::path file);
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // A key holds one type; reading it as another type (or an absent key) gives the default.
    int getInt(std::string_view key, int fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0.0f) const;
    std::string getString(std::string_view key, std::string_view fallback = {}) const;
    bool hasKey(std::string_view key) const;

    // Setting a key replaces its value and its type.
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    void deleteKey(std::string_view key);
    void deleteAll();

    const std::filesystem::path& file() const { return file_; }
    // True while sets reach the file; false while the store keeps them in memory.
    bool persistent() const { return db_ != nullptr && !writeFailed_; }
    // True when another copy of the game holds the store (this one keeps its changes in memory).
    bool heldByAnotherCopy() const { return heldElsewhere_; }
    // Where a broken file was put when this store opened; empty when none was.
    const std::filesystem::path& movedAside() const { return movedAside_; }
    size_t size() const { return values_.size(); }

    // Every key with its typed value, in key order (state dumps, session recordings).
    using Entry = std::pair<std::string, std::variant<int, float, std::string>>;
    std::vector<Entry> entries() const;

private:
    using Stored = std::variant<int, float, std::string>;
    // Why an open or a write failed: the file itself (moved aside), no room on the disk (tried
    // again later), or anything else (the folder, permissions).
    enum class Fault { None, Damage, DiskFull, Other };

    void open();
    enum class LockState { Locked, HeldElsewhere, Refused };
    LockState lock();
    bool openFile(std::string& error, Fault& fault);
    bool createFresh(std::string& error, Fault& fault);
    bool buildNew(std::string& error, Fault& fault);
    bool installNew(std::string& error, Fault& fault);
    bool adoptUnfinished();
    bool replaceDamaged(const std::string& reason, const char* carrying, std::string& error, Fault& fault);
    bool loadRows(std::string& error, Fault& fault);
    // asIs: only the file as it lies (no log, no shared-memory file made beside it).
    bool loadReadOnly(bool asIs = false);
    bool prepareStatements(std::string& error, Fault& fault);
    bool moveAside(const std::string& reason, const char* carrying);
    bool reopen();
    bool recoverFromDamage(const std::string& error);
    void closeDb();
    void set(std::string_view key, Stored value);
    void flush();
    void writeEverything();
    int writeKey(const std::string& key);
    static int bindAndStep(sqlite3_stmt* stmt, const std::string& key, const Stored* value);
    Fault faultOf(int rc) const;
    void reportWriteFailure(const std::string& error, Fault fault);

    std::filesystem::path file_;
    std::filesystem::path movedAside_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    int lockFd_ = -1;
    std::map<std::string, Stored, std::less<>> values_;
    // Keys changed in memory but not yet on disk (only non-empty after a failed write).
    std::set<std::string, std::less<>> pending_;
    bool pendingClear_ = false;
    bool writeFailed_ = false;
    bool failureLogged_ = false;
    bool retryOpen_ = false;     // the file could not be opened for want of room; try on each change
    bool heldElsewhere_ = false; // another copy owns the file
    bool recovered_ = false;     // a file found damaged while writing was replaced once this run
};

// The user's data folder: $XDG_DATA_HOME/pinvale3d, else ~/.local/share/pinvale3d; empty when
// neither can be found.
std::filesystem::path defaultDataDir();

// Creates the store in the engine's data folder (EngineDesc::dataDir, else defaultDataDir())
// as the engine's PrefsStore service.
PrefsStore& installPrefs(Engine& engine);

} // namespace pv
