// Preferences store: ints, floats and strings by key, kept in one SQLite table.
//
// Every set is written through at once as one committed upsert (WAL, synchronous=FULL), so
// nothing needs saving at exit and a crash loses at most the set that was under way. Reads are
// served from a copy in memory that is filled when the store opens.
//
// The store never stops the game. A file that is damaged, unreadable or not ours is moved aside
// (renamed with a time stamp) and the run starts on defaults; a store that cannot be written
// (read-only folder, disk full) keeps its values in memory and says so once in the log.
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
    // True while sets reach the file; false once the store fell back to memory.
    bool persistent() const { return db_ != nullptr && !writeFailed_; }
    // Where a broken file was put when this store opened; empty when none was.
    const std::filesystem::path& movedAside() const { return movedAside_; }
    size_t size() const { return values_.size(); }

    // Every key with its typed value, in key order (state dumps, session recordings).
    using Entry = std::pair<std::string, std::variant<int, float, std::string>>;
    std::vector<Entry> entries() const;

private:
    using Stored = std::variant<int, float, std::string>;

    void open();
    bool openFile(std::string& error, bool& broken);
    bool createFresh(std::string& error);
    bool loadRows(std::string& error, bool& broken);
    bool loadReadOnly();
    bool prepareStatements(std::string& error);
    bool moveAside(const std::string& reason);
    void closeDb();
    void set(std::string_view key, Stored value);
    void flush();
    bool writeKey(const std::string& key);
    void reportWriteFailure(const std::string& error);

    std::filesystem::path file_;
    std::filesystem::path movedAside_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    std::map<std::string, Stored, std::less<>> values_;
    // Keys changed in memory but not yet on disk (only non-empty after a failed write).
    std::set<std::string, std::less<>> pending_;
    bool pendingClear_ = false;
    bool writeFailed_ = false;
    bool failureLogged_ = false;
};

// The user's data folder: $XDG_DATA_HOME/pinvale3d, else ~/.local/share/pinvale3d; empty when
// neither can be found.
std::filesystem::path defaultDataDir();

// Creates the store in the engine's data folder (EngineDesc::dataDir, else defaultDataDir())
// as the engine's PrefsStore service.
PrefsStore& installPrefs(Engine& engine);

} // namespace pv
