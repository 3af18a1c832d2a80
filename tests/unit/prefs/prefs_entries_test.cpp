// Listing the store: every key with the type it holds now, the same after reopening the file.
#include "prefs_test_support.h"

#include "platform/prefs/prefs_store.h"

#include <gtest/gtest.h>

namespace {

using Entry = pv::PrefsStore::Entry;

TEST(PrefsEntries, ListEveryKeyWithItsCurrentTypeInKeyOrder) {
    prefstest::ScratchDir dir;
    const std::vector<Entry> expected = {
        {"bestScore", 187}, {"musicVol", 0.25f}, {"playerName0", std::string("玩家1")}, {"spin", 2.5f}};
    {
        pv::PrefsStore store(dir / "prefs.sqlite");
        store.setString("spin", "hook");
        store.setFloat("spin", 2.5f); // a new type replaces the old one
        store.setInt("bestScore", 187);
        store.setString("playerName0", "玩家1");
        store.setFloat("musicVol", 0.25f);
        store.setInt("gone", 1);
        store.deleteKey("gone");
        EXPECT_EQ(store.entries(), expected);
    }
    pv::PrefsStore reopened(dir / "prefs.sqlite");
    EXPECT_EQ(reopened.entries(), expected);
    EXPECT_TRUE(pv::PrefsStore(std::filesystem::path()).entries().empty());
}

} // namespace
