// Saved data: every key of the preferences store, read at start-up into the controller's
// fields and written at the moment it changes; the statistics with their reset, and the
// five-row high-score table with its insertion rule and its text.
#include "match/mainScript.h"

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/catalogue.h"
#include "platform/ui/text.h"
#include "records/ball_log.h"
#include "records/store_keys.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {
std::string indexed(const char* stem, size_t i) {
    return stem + std::to_string(i);
}
} // namespace

// The store is looked up at each call and may be absent. Reads then give the default and writes do
// nothing, so callers need no test of their own.
int mainScript::readInt(const std::string& key, int def) {
    pv::PrefsStore* store = engine().service<pv::PrefsStore>();
    return store ? store->getInt(key, def) : def;
}

std::string mainScript::readString(const std::string& key, const std::string& def) {
    pv::PrefsStore* store = engine().service<pv::PrefsStore>();
    return store ? store->getString(key, def) : def;
}

// False without a store as well, so callers then treat the key as never written.
bool mainScript::storeHas(const std::string& key) {
    pv::PrefsStore* store = engine().service<pv::PrefsStore>();
    return store && store->hasKey(key);
}

void mainScript::storeInt(const std::string& key, int value) {
    if (pv::PrefsStore* store = engine().service<pv::PrefsStore>()) store->setInt(key, value);
}

void mainScript::storeString(const std::string& key, const std::string& value) {
    if (pv::PrefsStore* store = engine().service<pv::PrefsStore>()) store->setString(key, value);
}

int mainScript::saturatingAdd(int a, int b) {
    // Lifetime counters stop at the largest int instead of wrapping to a negative number.
    const long long sum = static_cast<long long>(a) + b;
    // The sum is made in long long because int overflow is undefined. 2147483647 + 1 is 2147483648
    // there, and comes back as INT_MAX.
    return sum > INT_MAX ? INT_MAX : (sum < INT_MIN ? INT_MIN : static_cast<int>(sum));
}

// Changes the field and the stored value together, so the two agree after each count.
void mainScript::countUp(int& counter, const char* key, int by) {
    counter = saturatingAdd(counter, by);
    storeInt(key, counter);
}

std::string mainScript::defaultPlayerName(size_t i) {
    return pv::tr(engine(), "player.defaultName", {std::to_string(i + 1)});
}

// Changes the fields only; the stored names stay as they were until savePlayersData writes them.
void mainScript::renameDefaultPlayers() {
    // A name the game gave in one language ("玩家1") reads as the player's default in another.
    pv::Catalogue& texts = pv::Catalogue::of(engine());
    std::vector<std::string> patterns = texts.inEveryLanguage("player.defaultName");
    for (const std::string& p : texts.inEveryLanguage("player.blankName"))
        patterns.push_back(p);
    for (size_t i = 0; i < playerNames.size(); ++i) {
        const std::string slot = std::to_string(i + 1);
        // Each pattern is filled with the slot's own number, so the default name of player 2 typed
        // into the first slot is kept. A later pattern that matches the new default just assigns
        // it again.
        for (const std::string& p : patterns)
            if (playerNames[i] == pv::Catalogue::fill(p, {slot})) playerNames[i] = defaultPlayerName(i);
    }
}

// The order matters in two places: the names must be read before renameDefaultPlayers compares
// them, and the totals before updateAverageScore divides them.
void mainScript::loadSavedData() {
    startupCounter = saturatingAdd(readInt(store_keys::kStartupCounter, 0), 1);
    storeInt(store_keys::kStartupCounter, startupCounter);
    for (size_t i = 0; i < playerNames.size(); ++i)
        playerNames[i] = readString(indexed(store_keys::kPlayerName, i), defaultPlayerName(i));
    renameDefaultPlayers();
    // A missing key means on. Of the stored numbers only 1 means on; the same holds for the other
    // switches read this way.
    soundEnabled = readInt(store_keys::kSoundEnabled, 1) == 1;
    soundCheersEnabled = readInt(store_keys::kSoundCheersEnabled, 1) == 1;
    pv::PrefsStore* store = engine().service<pv::PrefsStore>();
    // The volume is a float and has no read helper here, so the test for a missing store is made
    // in place.
    musicVol =
        store ? store->getFloat(store_keys::kMusicVol, menu::kDefaultMusicVolume) : menu::kDefaultMusicVolume;
    spinAfterThrow = readInt(store_keys::kSpinAfterThrow, 1) == 1;
    cpuLevel = cpuLevelFromInt(readInt(store_keys::kCpuLevel, static_cast<int>(kDefaultCpuLevel)));
    totalStrikesVal = readInt(store_keys::kTotalStrikesVal, 0);
    totalSparesVal = readInt(store_keys::kTotalSparesVal, 0);
    totalThrowsVal = readInt(store_keys::kTotalThrowsVal, 0);
    totalGamesPlayed = readInt(store_keys::kTotalGamesPlayed, 0);
    totalScore = readInt(store_keys::kTotalScore, 0);
    bestScore = readInt(store_keys::kBestScore, 0);
    for (size_t i = 0; i < curSelectedBall.size(); ++i) {
        // Slots 1 to 3 that never chose a ball get a random one at each read.
        const std::string key = indexed(store_keys::kCurSelectedBall, i);
        // storeHas tells a saved choice of ball 0 from no choice at all, which readInt with a
        // default could not. The random pick is not written back here. Slot 0 starts with ball 0
        // instead of a random one.
        curSelectedBall[i] = storeHas(key) || i == 0 ? readInt(key, 0) : engine().random().range(0, 8);
        ballSelectionGroup[i] = readInt(indexed(store_keys::kBallSelectionGroup, i), 0);
        randomBallEnabled[i] = readInt(indexed(store_keys::kRandomBallEnabled, i), 1);
    }
    readHighScores();
    updateAverageScore();
}

// Integer division drops the fraction: 299 over 2 games shows "149". The test on the number of
// games also keeps the division from a zero divisor, and a total of zero shows the dashes even
// after games were played.
void mainScript::updateAverageScore() {
    averageScore =
        totalScore <= 0 || totalGamesPlayed < 1 ? "- -" : std::to_string(totalScore / totalGamesPlayed);
}

void mainScript::savePlayersData() {
    for (size_t i = 0; i < playerNames.size(); ++i)
        storeString(indexed(store_keys::kPlayerName, i), playerNames[i]);
}

// Switches are written as 1 or 0, the form in which loadSavedData compares them with 1.
void mainScript::saveSettings() {
    storeInt(store_keys::kSoundEnabled, soundEnabled ? 1 : 0);
    storeInt(store_keys::kSoundCheersEnabled, soundCheersEnabled ? 1 : 0);
    if (pv::PrefsStore* store = engine().service<pv::PrefsStore>())
        store->setFloat(store_keys::kMusicVol, musicVol);
    storeInt(store_keys::kSpinAfterThrow, spinAfterThrow ? 1 : 0);
    storeInt(store_keys::kReducedMotion, reducedMotion ? 1 : 0);
}

void mainScript::readHighScores() {
    // An empty row's name, moved down the table and stored, is the empty row's name in any language.
    const std::string& noName = pv::tr(engine(), "highScores.noName");
    const std::vector<std::string> noNames = pv::Catalogue::of(engine()).inEveryLanguage("highScores.noName");
    for (size_t i = 0; i < highscoresArray.size(); ++i) {
        highscoresNamesArray[i] = readString(indexed(store_keys::kHighscoresName, i), noName);
        // Compares with the placeholder of each language, because saveHighScore may have stored
        // one under a language chosen earlier. Only the field is changed here, not the store.
        if (std::find(noNames.begin(), noNames.end(), highscoresNamesArray[i]) != noNames.end())
            highscoresNamesArray[i] = noName;
        highscoresArray[i] = readInt(indexed(store_keys::kHighscoresVal, i), 0);
    }
}

// Works on the store row by row, carrying a candidate: a row that gives way is written with the
// candidate, and its old content becomes the next one. With 200, 150, 120 stored, a new 150 passes
// the 200, takes the second row and pushes the old 150 to the third and the 120 to the fourth, so
// far unwritten. In a full table the row carried past the end is dropped.
void mainScript::saveHighScore(const std::string& name, int score) {
    // A score enters above every stored score it equals or beats; the rows below move down.
    std::string candName = name;
    int candScore = score;
    for (size_t i = 0; i < highscoresArray.size(); ++i) {
        const std::string valKey = indexed(store_keys::kHighscoresVal, i),
                          nameKey = indexed(store_keys::kHighscoresName, i);
        if (storeHas(valKey)) {
            const int stored = readInt(valKey, 0);
            if (stored > candScore) continue;
            // The old name has to be read before the two writes below replace it, or it would be
            // lost on the way down.
            const std::string storedName = readString(nameKey, "");
            storeInt(valKey, candScore);
            storeString(nameKey, candName);
            candName = storedName;
            candScore = stored;
        } else {
            // A score below 1 never opens a new row. This also ends the cascade: once the
            // candidate has been placed in an unwritten row it becomes 0, and later unwritten rows
            // are skipped.
            if (candScore < 1) continue;
            storeInt(valKey, candScore);
            storeString(nameKey, candName);
            candName.clear();
            candScore = 0;
        }
    }
    // The loop changed only the store, so the fields are read again before the text is made from
    // them.
    readHighScores();
    setHighScoresText();
}

// A row with no score above 0 shows "--" after its name, so the text has a line for each row even
// in an empty table.
void mainScript::setHighScoresText() {
    std::string lines;
    for (size_t i = 0; i < highscoresArray.size(); ++i) {
        if (i) lines += "\n";
        lines += highscoresNamesArray[i] + " :  " +
                 (highscoresArray[i] > 0 ? std::to_string(highscoresArray[i]) : std::string("--"));
    }
    highScoreText->setText(lines);
}

void mainScript::onClickGameOverStats() {
    gameOverParticlesParent->setActive(false);
    switchScreen(std::string(screens::kStats));
}

// Only asks; nothing is reset here. The callback is passed as text, so this string and the
// method's name have to change together.
void mainScript::askResetStats() {
    messageBoxCancelYes(pv::tr(engine(), "message.resetStats"), "", "callbackResetStats", cancelYesTexts());
}

// Clears the lifetime counters and the ball log. Names, settings, ball choices and the high-score
// table are left alone. The average gets the same text updateAverageScore gives for a zero total.
void mainScript::callbackResetStats() {
    totalSparesVal = totalStrikesVal = totalThrowsVal = totalGamesPlayed = totalScore = bestScore = 0;
    averageScore = "- -";
    for (const char* key :
         {store_keys::kTotalSparesVal, store_keys::kTotalStrikesVal, store_keys::kTotalThrowsVal,
          store_keys::kTotalGamesPlayed, store_keys::kTotalScore, store_keys::kBestScore})
        storeInt(key, 0);
    // The page of leaves is statistics too: it starts again with the counters.
    records::ballLogOf(engine()).clear();
    // Has to follow the clearing of the log, or the page would be redrawn with the old figures.
    // The index of the shown player is not reset, because showLeaveStats clamps it.
    showLeaveStats();
}
