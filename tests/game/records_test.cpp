// Saved data on the real scene: the first run's defaults, the high-score insertion rule and its
// text, the end-of-game statistics in every mode, the statistics reset, and counters that stop
// at the largest int instead of wrapping.
#include "game_fixture.h"

#include "platform/prefs/prefs_store.h"
#include "platform/ui/text.h"

#include <climits>
#include <gtest/gtest.h>

using pvtest::GameFixture;

namespace {

// Checks the saved-data side of the game object through both the static values in mainScript and
// the keys in a store of the fixture's own. The constructor puts that store in place and then
// loads, so each test starts without earlier records even though the statics outlive a fixture.
// Tests either call a save or load method directly or go through finishWith, which sets up a
// nearly finished score sheet and lets the game's own end-of-game path do the saving.
struct RecordsFixture : GameFixture {
    RecordsFixture() {
        // The engine takes ownership and hands back a reference, so store is valid only as long as
        // the engine. The load on the next line must come second, or it would read the previous
        // store.
        store = &engine.setService(std::make_unique<pv::PrefsStore>(std::filesystem::path()));
        game->loadSavedData();
    }
    std::string tableText() { return game->highScoreText->text; }
    // A finished game with this final score for every player.
    void finishWith(mainScript::GAME_MODES mode, int players, int score) {
        startMatch(mode, players);
        for (int p = 0; p < players; ++p) {
            game->runningTotalScoreArray[static_cast<size_t>(p)][9] = score;
            // Frames are indexed from 0 to 9, so 10 marks a player with nothing left to score.
            game->nextFrameToCalculate[static_cast<size_t>(p)] = 10;
        }
        // Player one is put back to just before the last frame: the total through index 8 is
        // already the wanted score, index 9 is still open at -1, and no pins fell. With 150 the
        // calculation gives 150 + 0 = 150 and finds the game over.
        game->currentTurn = 0;
        game->nextFrameToCalculate[0] = 9;
        game->strikeSpareArray[0][9] = 0;
        game->runningTotalScoreArray[0][9] = -1;
        game->runningTotalScoreArray[0][8] = score;
        game->totalFallenPins = 0;
        game->calculateFrameScores();
        playOutLastCard();
        settle();
    }
    pv::PrefsStore* store = nullptr;
};

TEST(Records, AFirstRunStartsOnTheDefaultsAndCountsTheLaunch) {
    RecordsFixture f;
    EXPECT_EQ(mainScript::startupCounter, 1);
    EXPECT_EQ(f.store->getInt("startupCounter", 0), 1);
    EXPECT_EQ(mainScript::playerNames[3], "玩家4");
    EXPECT_FLOAT_EQ(mainScript::musicVol, 0.55f);
    EXPECT_EQ(mainScript::averageScore, "- -");
    f.game->setHighScoresText();
    EXPECT_EQ(f.tableText(), "玩家 :  --\n玩家 :  --\n玩家 :  --\n玩家 :  --\n玩家 :  --");
    // Loading again on the same store acts as the next launch: the stored 1 is read and becomes 2.
    f.game->loadSavedData();
    EXPECT_EQ(mainScript::startupCounter, 2);
}

TEST(Records, AScoreEntersAboveEveryScoreItEqualsOrBeats) {
    RecordsFixture f;
    for (auto [name, score] : std::vector<std::pair<std::string, int>>{
             {"a", 90}, {"b", 120}, {"c", 80}, {"d", 200}, {"e", 100}, {"f", 95}, {"g", 0}, {"h", 120}})
        f.game->saveHighScore(name, score);
    // After e the table is 200, 120, 100, 90, 80. The 95 pushes out 80, the 0 does not enter, and
    // h's 120 goes above b's equal score and pushes out 90.
    EXPECT_EQ(f.tableText(), "d :  200\nh :  120\nb :  120\ne :  100\nf :  95");
    EXPECT_EQ(f.store->getString("highscoresName1", ""), "h");
}

TEST(Records, EveryModeCountsPlayerOnesScoreButOnlyOnePlayerGamesEnterTheTable) {
    struct Case {
        mainScript::GAME_MODES mode;
        int players;
        bool inTable;
    };
    for (const Case& c : {Case{mainScript::NORMAL, 1, true}, Case{mainScript::VS_CPU, 2, false},
                          Case{mainScript::NORMAL, 3, false}}) {
        // A new fixture for each case, because the counters would otherwise add up across the
        // modes.
        RecordsFixture f;
        f.finishWith(c.mode, c.players, 150);
        EXPECT_EQ(mainScript::totalGamesPlayed, 1);
        EXPECT_EQ(f.store->getInt("totalScore", 0), 150);
        EXPECT_EQ(f.store->getInt("bestScore", 0), 150);
        EXPECT_EQ(mainScript::averageScore, "150");
        EXPECT_EQ(f.game->highscoresArray[0], c.inTable ? 150 : 0) << c.players << " players";
    }
}

TEST(Records, TheResetClearsTheCountersButKeepsTheTable) {
    RecordsFixture f;
    f.finishWith(mainScript::NORMAL, 1, 170);
    f.game->askResetStats();
    f.settle();
    ASSERT_EQ(mainScript::curScreen, "MessageBox");
    f.game->messageBoxOnYes();
    f.settle();
    EXPECT_EQ(mainScript::totalGamesPlayed, 0);
    // The default of -1 tells a stored 0 from a key that was removed.
    EXPECT_EQ(f.store->getInt("bestScore", -1), 0);
    EXPECT_EQ(mainScript::averageScore, "- -");
    EXPECT_EQ(f.game->highscoresArray[0], 170);
}

TEST(Records, LifetimeCountersStopAtTheLargestInt) {
    RecordsFixture f;
    f.store->setInt("totalGamesPlayed", INT_MAX);
    // Adding 150 would pass INT_MAX by 140, so the sum has to stop at the limit.
    f.store->setInt("totalScore", INT_MAX - 10);
    f.game->loadSavedData();
    f.finishWith(mainScript::NORMAL, 1, 150);
    EXPECT_EQ(f.store->getInt("totalGamesPlayed", 0), INT_MAX);
    EXPECT_EQ(f.store->getInt("totalScore", 0), INT_MAX);
    // A wrapped total or game count would show up here as a negative average.
    EXPECT_GT(std::stoll(mainScript::averageScore), 0);
}

TEST(Records, TheResultScreensStatisticsButtonHidesTheConfettiAndBackReturns) {
    RecordsFixture f;
    f.finishWith(mainScript::NORMAL, 1, 120);
    ASSERT_EQ(mainScript::curScreen, "GameOver");
    f.game->onClickGameOverStats();
    f.settle();
    EXPECT_EQ(mainScript::curScreen, "Stats");
    EXPECT_FALSE(f.game->gameOverParticlesParent->activeSelf());
    f.game->backButtonFunctions();
    f.settle();
    EXPECT_EQ(mainScript::curScreen, "GameOver");
}

} // namespace
