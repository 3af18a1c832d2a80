// Saved data: the player names, the settings and the statistics, read from the preferences
// store at start-up; statistics are written one key at a time as they change.
#include "match/mainScript.h"

#include "platform/core/engine.h"
#include "platform/prefs/prefs_store.h"

void mainScript::loadSavedData() {
    pv::PrefsStore* store = engine().service<pv::PrefsStore>();
    if (!store) return;
    for (int i = 0; i < 4; ++i)
        playerNames[i] = store->getString("playerName" + std::to_string(i), "玩家" + std::to_string(i + 1));
    soundEnabled = store->getInt("soundEnabled", 1) == 1;
    soundCheersEnabled = store->getInt("soundCheersEnabled", 1) == 1;
    musicVol = store->getFloat("musicVol", 0.55f);
    spinAfterThrow = store->getInt("spinAfterThrow", 1) == 1;
    totalStrikesVal = store->getInt("totalStrikesVal", 0);
    totalSparesVal = store->getInt("totalSparesVal", 0);
    totalThrowsVal = store->getInt("totalThrowsVal", 0);
    totalGamesPlayed = store->getInt("totalGamesPlayed", 0);
    totalScore = store->getInt("totalScore", 0);
    bestScore = store->getInt("bestScore", 0);
    averageScore =
        totalScore < 1 || totalGamesPlayed < 1 ? "- -" : std::to_string(totalScore / totalGamesPlayed);
}

void mainScript::storeInt(const char* key, int value) {
    if (pv::PrefsStore* store = engine().service<pv::PrefsStore>()) store->setInt(key, value);
}

void mainScript::saveSettings() {
    storeInt("soundEnabled", soundEnabled ? 1 : 0);
    storeInt("soundCheersEnabled", soundCheersEnabled ? 1 : 0);
    if (pv::PrefsStore* store = engine().service<pv::PrefsStore>()) store->setFloat("musicVol", musicVol);
    storeInt("spinAfterThrow", spinAfterThrow ? 1 : 0);
}
