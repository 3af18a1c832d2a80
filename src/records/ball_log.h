// The ball log: every ball of every mode, one row each, in its own SQLite file beside the
// preferences store (balls.sqlite), so that a damaged log costs only the log. Rows say when,
// the mode ("single", "vs-cpu", "pass:N", "practice"), the bowler's name and whether the
// computer bowled, the frame (1-10) and the ball in it (1-3), and two pin masks (bit i is pin
// i + 1): the pins standing before the ball and the pins it knocked down.
//
// Like the preferences store it never stops the game: a file that is damaged or not ours is
// moved aside (renamed with a time stamp, said in the log) and a fresh log starts; a file from
// a newer game, or one that cannot be written, leaves the log in memory for the run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace pv {
class Engine;
}

namespace records {

// The name the computer's rows carry (its display name changes with the language).
inline constexpr const char* kComputerName = "CPU";

struct BallRow {
    int64_t when = 0; // seconds since 1970 (UTC)
    std::string mode;
    std::string player;
    bool computer = false;
    int frame = 1;
    int ball = 1;
    uint16_t standing = 0;
    uint16_t knocked = 0;
};

class BallLog {
public:
    // The table's layout version, in the file's user_version. Each step up is one entry of the
    // migrations in ball_log.cpp.
    static constexpr int kVersion = 1;

    // An empty path keeps the log in memory.
    explicit BallLog(std::filesystem::path file);
    ~BallLog();
    BallLog(const BallLog&) = delete;
    BallLog& operator=(const BallLog&) = delete;

    void append(const BallRow& row);
    // Forgets every row (the statistics reset): the file stays, empty.
    void clear();
    // Every row in the order bowled; with a name, only that bowler's (the computer's excluded).
    std::vector<BallRow> rows(std::string_view player = {}) const;
    // The human bowlers' names, in the order they first bowled.
    std::vector<std::string> players() const;

    const std::filesystem::path& file() const { return file_; }
    bool persistent() const { return db_ != nullptr; }
    // Where a broken file went when this log opened; empty when none did.
    const std::filesystem::path& movedAside() const { return movedAside_; }

private:
    bool open(std::string& error, bool& damaged);
    bool migrate(std::string& error, bool& damaged);
    bool moveAside(const std::string& reason);
    void close();

    std::filesystem::path file_;
    std::filesystem::path movedAside_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    // Rows of a log kept in memory (no file, or one that could not be used).
    std::vector<BallRow> memory_;
};

// The engine's ball log, opened on first use beside its preferences store (in memory when the
// store is, or when another copy of the game owns the store).
BallLog& ballLogOf(pv::Engine& engine);

} // namespace records
