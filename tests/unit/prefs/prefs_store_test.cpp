// Preferences store: values and types, reopening, how it is written, and where it lives.
#include "prefs_test_support.h"

#include "platform/core/engine.h"
#include "platform/prefs/prefs_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <limits>
#include <optional>

namespace {

using prefstest::LogCatcher;
using prefstest::ScratchDir;

// Gives each test its own folder and a file path in it, but opens no store, so a test decides when
// to open, close and reopen. The folder must be declared before the path, because members are
// initialised in that order and the path is built from it. Stores local to a test body are gone
// before the folder is removed.
class PrefsStoreTest : public ::testing::Test {
protected:
    ScratchDir dir;
    std::filesystem::path file = dir / "prefs.sqlite";
};

struct IntCase {
    const char* key;
    int value;
};
struct FloatCase {
    const char* key;
    float value;
};

// None of these values equals 12345, the default that expectAll passes, so a lost key cannot pass
// as a stored one.
const IntCase kInts[] = {
    {"zero", 0}, {"minusOne", -1}, {"max", INT_MAX}, {"min", INT_MIN}, {"startupCounter", 17}};
// NaN is not in this table because it never compares equal to itself; the tests store and check it
// separately.
const FloatCase kFloats[] = {{"musicVol", 0.55f},
                             {"negZero", -0.0f},
                             {"tiny", 1e-30f},
                             {"big", 3.4e38f},
                             {"inf", std::numeric_limits<float>::infinity()}};

// The explicit lengths 3 and 7 keep the zero byte and what follows it; built from the bare
// literals, the strings would end at "a" and "key".
std::vector<std::pair<std::string, std::string>> stringCases() {
    return {{"empty", ""},
            {"playerName0", "玩家1"},
            {"withNul", std::string("a\0b", 3)},
            {"quote", "it's \"quoted\"; DROP TABLE prefs;--"},
            {"long", std::string(200 * 1024, 'x')},
            // Keys go in as parameters, so SQL in a key is just a name.
            {"k'); DELETE FROM prefs; --", "still here"},
            {std::string("key\0nul", 7), "nul in key"}};
}

void expectAll(const pv::PrefsStore& s) {
    for (const IntCase& c : kInts)
        EXPECT_EQ(s.getInt(c.key, 12345), c.value) << c.key;
    for (const FloatCase& c : kFloats) {
        float got = s.getFloat(c.key, 9.0f);
        EXPECT_EQ(got, c.value) << c.key;
        // -0.0f == 0.0f is true, so the comparison above would not notice a lost sign.
        EXPECT_EQ(std::signbit(got), std::signbit(c.value)) << c.key;
    }
    for (const auto& [k, v] : stringCases())
        EXPECT_EQ(s.getString(k, "default"), v) << k;
    // The default is 1.0f, so NaN can only come from the stored value.
    EXPECT_TRUE(std::isnan(s.getFloat("nan", 1.0f)));
}

TEST_F(PrefsStoreTest, ValuesRoundTripInMemoryAndAfterReopening) {
    {
        // The block closes this store before the file is opened again; a second store on a file
        // still held by the first would not be persistent.
        pv::PrefsStore s(file);
        ASSERT_TRUE(s.persistent());
        for (const IntCase& c : kInts)
            s.setInt(c.key, c.value);
        for (const FloatCase& c : kFloats)
            s.setFloat(c.key, c.value);
        for (const auto& [k, v] : stringCases())
            s.setString(k, v);
        s.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
        expectAll(s);
    }
    // Installed only now, so the check for no log lines covers the reopening alone.
    LogCatcher logs;
    pv::PrefsStore again(file);
    EXPECT_TRUE(again.persistent());
    EXPECT_TRUE(again.movedAside().empty());
    expectAll(again);
    // The extra 1 is the "nan" key: 5 ints + 5 floats + 7 strings + 1 = 18.
    EXPECT_EQ(again.size(), std::size(kInts) + std::size(kFloats) + stringCases().size() + 1);
    EXPECT_TRUE(logs.lines.empty()) << logs.lines.front();
}

TEST_F(PrefsStoreTest, AbsentKeysGiveTheDefault) {
    pv::PrefsStore s(file);
    EXPECT_FALSE(s.hasKey("soundEnabled"));
    EXPECT_EQ(s.getInt("soundEnabled", 1), 1);
    EXPECT_EQ(s.getFloat("musicVol", 0.55f), 0.55f);
    EXPECT_EQ(s.getString("playerName2", "玩家3"), "玩家3");
    EXPECT_EQ(s.getInt("soundEnabled"), 0);
    EXPECT_EQ(s.getString("x"), "");
}

TEST_F(PrefsStoreTest, AKeyHasOneTypeAndOtherTypesReadAsDefault) {
    {
        pv::PrefsStore s(file);
        s.setInt("a", 1);
        s.setFloat("b", 2.5f);
        s.setString("c", "7");
        // Changing the type of a key replaces the old value.
        s.setInt("d", 3);
        s.setString("d", "three");
    }
    pv::PrefsStore s(file);
    EXPECT_EQ(s.getFloat("a", -1.0f), -1.0f);
    EXPECT_EQ(s.getString("a", "def"), "def");
    EXPECT_EQ(s.getInt("b", -1), -1);
    EXPECT_EQ(s.getString("b", "def"), "def");
    EXPECT_EQ(s.getInt("c", -1), -1); // no parsing of "7"
    EXPECT_EQ(s.getFloat("c", -1.0f), -1.0f);
    EXPECT_EQ(s.getInt("d", -1), -1);
    EXPECT_EQ(s.getString("d"), "three");
    // A read with the wrong type gives the default, yet the key still counts as present.
    for (const char* k : {"a", "b", "c", "d"})
        EXPECT_TRUE(s.hasKey(k)) << k;
}

TEST_F(PrefsStoreTest, LatestValueWinsAndDeletesSurviveReopening) {
    {
        pv::PrefsStore s(file);
        for (int i = 0; i < 50; ++i)
            s.setInt("totalThrowsVal", i);
        s.setInt("gone", 1);
        s.setInt("kept", 2);
        s.deleteKey("gone");
        // Deleting an absent key must leave the others alone, which the check of "kept" after
        // reopening confirms.
        s.deleteKey("never there");
    }
    {
        pv::PrefsStore s(file);
        EXPECT_EQ(s.getInt("totalThrowsVal"), 49);
        EXPECT_FALSE(s.hasKey("gone"));
        EXPECT_EQ(s.getInt("kept"), 2);
        s.deleteAll();
        s.setString("after", "clear");
    }
    pv::PrefsStore s(file);
    // Exactly one key shows both that deleteAll reached the file and that a set made after it was
    // kept.
    EXPECT_EQ(s.size(), 1u);
    EXPECT_EQ(s.getString("after"), "clear");
}

// Another connection sees each set as soon as it returns: it was committed, not buffered.
TEST_F(PrefsStoreTest, EverySetIsCommittedAtOnceInWriteAheadMode) {
    pv::PrefsStore s(file);
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // Returns the row as "type:value", so 187 stored as an int reads "1:187", or "absent" when
    // there is no row. Finalizing the statement each time ends its read; one left open would hold
    // its old snapshot and hide later commits.
    auto peek = [&](const char* key) -> std::string {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(reader, "SELECT type, value FROM prefs WHERE key = ?1", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
        std::string out = "absent";
        if (sqlite3_step(st) == SQLITE_ROW)
            out = std::to_string(sqlite3_column_int(st, 0)) + ":" +
                  reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        sqlite3_finalize(st);
        return out;
    };
    EXPECT_EQ(peek("bestScore"), "absent");
    s.setInt("bestScore", 187);
    EXPECT_EQ(peek("bestScore"), "1:187");
    s.setString("bestScore", "x");
    EXPECT_EQ(peek("bestScore"), "3:x");
    s.deleteKey("bestScore");
    EXPECT_EQ(peek("bestScore"), "absent");

    sqlite3_stmt* st = nullptr;
    // Write-ahead mode is recorded in the database file, so this separate connection reports it
    // too.
    sqlite3_prepare_v2(reader, "PRAGMA journal_mode", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
    sqlite3_finalize(st);
    sqlite3_close(reader);
}

TEST_F(PrefsStoreTest, CreatesMissingFoldersAndLeavesNoTemporaryFiles) {
    std::filesystem::path deep = dir / "a/b/c/prefs.sqlite";
    {
        pv::PrefsStore s(deep);
        EXPECT_TRUE(s.persistent());
        s.setInt("x", 1);
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(deep));
    EXPECT_FALSE(std::filesystem::exists(deep.string() + ".new"));
    // The first store was closed with its block, so this value comes from the file.
    EXPECT_EQ(pv::PrefsStore(deep).getInt("x"), 1);
}

TEST_F(PrefsStoreTest, EmptyPathKeepsValuesInMemory) {
    LogCatcher logs;
    pv::PrefsStore s({});
    EXPECT_FALSE(s.persistent());
    s.setInt("a", 5);
    EXPECT_EQ(s.getInt("a"), 5);
    // Counted after a set, so the message must not be repeated when values change.
    EXPECT_EQ(logs.count("in memory"), 1);
}

// The folder cannot be created (a file sits where a parent folder should be).
TEST_F(PrefsStoreTest, FolderThatCannotBeMadeKeepsValuesInMemoryAndLogsOnce) {
    // A regular file as parent stops folder creation even for root, which permissions would not.
    prefstest::writeAll(dir / "blocker", "x");
    LogCatcher logs;
    pv::PrefsStore s(dir / "blocker/sub/prefs.sqlite");
    EXPECT_FALSE(s.persistent());
    for (int i = 0; i < 5; ++i)
        s.setInt("n", i);
    EXPECT_EQ(s.getInt("n"), 4);
    // One line must cover the failed opening and all five sets.
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_NE(logs.lines[0].find("blocker"), std::string::npos) << logs.lines[0];
}

// Sets a variable, or unsets it for a null value, and puts the earlier state back on destruction.
// Only the name's pointer is kept, so the name must outlive the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied because the text getenv points to may not survive setenv; an empty optional means
        // the variable was unset, which differs from set but empty.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(PrefsLocation, DefaultDataFolderFollowsXdgThenHome) {
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/tmp/xdg-data");
        EXPECT_EQ(pv::defaultDataDir(), std::filesystem::path("/tmp/xdg-data/pinvale3d"));
    }
    ScopedEnv home("HOME", "/home/bowler");
    // Unset, empty and relative values must all fall back to HOME. The cast gives the list one
    // element type, since a bare nullptr would not deduce as const char*.
    for (const char* unusable : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
        ScopedEnv xdg("XDG_DATA_HOME", unusable);
        EXPECT_EQ(pv::defaultDataDir(), std::filesystem::path("/home/bowler/.local/share/pinvale3d"));
    }
}

TEST(PrefsLocation, InstallUsesTheDataDirOfTheEngine) {
    // Declared before the engine, so the folder outlives it.
    ScratchDir dir;
    pv::EngineDesc desc;
    desc.headless = true;
    desc.dataDir = dir / "data";
    pv::Engine engine(desc);
    pv::PrefsStore& s = pv::installPrefs(engine);
    // Comparing addresses shows that the engine hands out the installed store itself, not a second
    // one.
    EXPECT_EQ(engine.service<pv::PrefsStore>(), &s);
    EXPECT_EQ(s.file(), dir / "data/prefs.sqlite");
    s.setInt("startupCounter", 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "data/prefs.sqlite"));
}

} // namespace
