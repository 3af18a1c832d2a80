// Ten-pin scoring through the game's own recording path: each fall reported to
// fallTriggerOnExit, each ball resolved by resetBall, with game time stopped so that nothing
// else falls. Sheets (cells and totals) and the order of bowlers for one to four players, the
// progress of totals ball by ball, the test mode's early end, and the scorecard on top.
#include "game_fixture.h"
#include "support/sheet_cases.h"

#include "platform/core/node.h"
#include "platform/core/time.h"
#include "platform/ui/controls.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using pvtest::GameFixture;

namespace {

using pvtest::Cells;
using pvtest::framesOf;
using pvtest::kUnscored;
using pvtest::SheetCase;
using pvtest::sheetCases;

// Starts the match first and only then stops game time, so that after setup only the falls a test
// reports can change the score. Tests drive it through bowl, one call per ball.
struct ScoringFixture : GameFixture {
    explicit ScoringFixture(mainScript::GAME_MODES mode = mainScript::NORMAL, int players = 1) {
        startMatch(mode, players);
        engine.time().timeScale = 0;
    }
    // One ball of `pins` (the lowest-numbered standing pins fall); returns who bowled it.
    int bowl(int pins) {
        // Read before resetBall, which may pass the turn on; afterwards currentTurn could already
        // name the next bowler.
        const int bowler = game->currentTurn;
        // Pins already marked in fallenArray are skipped, so a second ball takes up where the
        // first stopped: bowl(7) fells 0 to 6, then bowl(2) fells 7 and 8. The loop also ends
        // after pin 9, so asking for more pins than are standing reports just those left.
        for (int i = 0, left = pins; i < 10 && left > 0; ++i)
            if (game->fallenArray[static_cast<size_t>(i)] == 0) {
                game->fallTriggerOnExit(i);
                --left;
            }
        // Runs even when no pin fell, which is how bowl(0) counts as a ball.
        game->resetBall();
        frames(1);
        playOutLastCard();
        return bowler;
    }
};

// Compares all 21 cells and ten totals of one player slot with the table. A sheet has two cells
// per frame for frames one to nine and three for the tenth, 9 * 2 + 3 = 21. Mismatches don't stop
// the loops, so one run lists every wrong cell.
void expectSheet(const mainScript& game, int slot, const SheetCase& c) {
    const size_t p = static_cast<size_t>(slot);
    for (size_t i = 0; i < 21; ++i)
        EXPECT_EQ(game.eachShotScoreString[p][i], c.cells[i])
            << c.name << ", player " << slot << ", cell " << i;
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(game.runningTotalScoreArray[p][i], c.totals[i])
            << c.name << ", player " << slot << ", frame " << i;
}

} // namespace

TEST(FrameScoring, OnePlayerSheets) {
    // Each case gets a fresh fixture, so no sheet carries over into the next.
    for (const SheetCase& c : sheetCases()) {
        ScoringFixture fx;
        for (int pins : c.balls)
            EXPECT_EQ(fx.bowl(pins), 0) << c.name;
        expectSheet(*fx.game, 0, c);
        EXPECT_TRUE(fx.game->bGameComplete) << c.name;
        // Ten is one past the last frame index, so no frame is still waiting for bonus balls.
        EXPECT_EQ(fx.game->nextFrameToCalculate[0], 10) << c.name;
        fx.settle();
    }
}

TEST(FrameScoring, SheetsAndTurnOrderForTwoToFourPlayers) {
    const auto& cases = sheetCases();
    for (int players = 2; players <= 4; ++players) {
        ScoringFixture fx(mainScript::NORMAL, players);
        // Player p bowls case (p + players) of the table; every frame goes round all players.
        std::vector<const SheetCase*> mine;
        std::vector<std::vector<std::vector<int>>> frames;
        for (int p = 0; p < players; ++p) {
            // The offset gives each group size different cases: two players bowl cases 2 and 3,
            // three bowl 3 to 5, four bowl 4 to 7, wrapping round at the end of the table. The
            // pointers refer into the table, which outlives them.
            mine.push_back(&cases[static_cast<size_t>(p + players) % cases.size()]);
            // Splits the flat list of balls by frame, because with several players a bowler's
            // balls are no longer consecutive across frames.
            frames.push_back(framesOf(mine.back()->balls));
        }
        // The loops nest as frame, player, ball: a bowler finishes the frame, the tenth's extra
        // balls included, before the next one starts.
        for (size_t f = 0; f < 10; ++f)
            for (int p = 0; p < players; ++p)
                for (int pins : frames[static_cast<size_t>(p)][f]) {
                    // Checked before every ball, the very last one included, so a game that ends
                    // too early stops the test at once.
                    ASSERT_FALSE(fx.game->bGameComplete);
                    EXPECT_EQ(fx.game->curFrame, static_cast<int>(f));
                    EXPECT_EQ(fx.bowl(pins), p) << players << " players, frame " << f + 1;
                }
        for (int p = 0; p < players; ++p)
            expectSheet(*fx.game, p, *mine[static_cast<size_t>(p)]);
        // Slots without a player must stay untouched by the scoring of the others.
        for (size_t p = static_cast<size_t>(players); p < 4; ++p) {
            EXPECT_EQ(fx.game->runningTotalScoreArray[p], kUnscored);
            EXPECT_EQ(fx.game->eachShotScoreString[p], Cells{});
        }
        EXPECT_TRUE(fx.game->bGameComplete) << players << " players";
    }
}

TEST(FrameScoring, StartingAGameClearsEverySheet) {
    ScoringFixture fx(mainScript::NORMAL, 2);
    // Player 0 throws a strike, player 1 takes 7 and 2, then player 0 opens the second frame with
    // 5. The restart thus meets a strike without its bonus, a finished frame and a half-played
    // one.
    for (int pins : {10, 7, 2, 5})
        fx.bowl(pins);
    fx.game->startGame();
    // All four slots are checked although two played.
    for (size_t p = 0; p < 4; ++p) {
        EXPECT_EQ(fx.game->eachShotScoreString[p], Cells{});
        EXPECT_EQ(fx.game->runningTotalScoreArray[p], kUnscored);
        // An empty entry is -1, since 0 is a valid result for a ball.
        for (int v : fx.game->eachShotScoreArray[p])
            EXPECT_EQ(v, -1);
        for (int v : fx.game->strikeSpareArray[p])
            EXPECT_EQ(v, -1);
        EXPECT_EQ(fx.game->throwNumber[p], 0);
        EXPECT_EQ(fx.game->nextFrameToCalculate[p], 0);
    }
    EXPECT_EQ(fx.game->currentTurn, 0);
    EXPECT_EQ(fx.game->curFrame, 0);
    EXPECT_EQ(fx.game->curShot, 0);
}

// The test mode ends a game once every player has one scored frame, while the tenth-frame
// totals are still unscored: what counts is the last scored total, never -1.
// A test-mode game ends after one scored frame and shows its last scored total, but it is no
// record of play: the statistics, the best score and the high-score table stay as they were.
TEST(FrameScoring, TestModeEndsEarlyShowsTheLastScoredTotalAndRecordsNothing) {
    struct Case {
        const char* name;
        std::vector<int> balls;
        int expectedScore;
    };
    // In the second case the first strike is worth 10 + 10 + 7 = 27 and gets its total only on the
    // third ball, while the second strike is still open. The gutter frame tells a real total of 0
    // from the unscored -1.
    const std::vector<Case> cases = {
        {"open first frame", {7, 2}, 9},
        {"strikes until the first is scored", {10, 10, 7}, 27},
        {"gutter frame", {0, 0}, 0},
    };
    for (const Case& c : cases) {
        ScoringFixture fx;
        fx.game->CHEAT_ENABLED = true;
        // These are static and keep their values between fixtures, so they are set again for each
        // case. A best score of 5 lies below 9 and 27, so recording either game would show.
        mainScript::totalGamesPlayed = 2;
        mainScript::totalScore = 100;
        mainScript::bestScore = 5;
        // A copy, taken before the first ball, to compare with the table after the game.
        const auto table = fx.game->highscoresArray;
        for (int pins : c.balls)
            fx.bowl(pins);
        EXPECT_TRUE(fx.game->bGameComplete) << c.name;
        EXPECT_EQ(fx.game->runningTotalScoreArray[0][9], -1) << c.name;
        EXPECT_EQ(mainScript::totalGamesPlayed, 2) << c.name;
        EXPECT_EQ(mainScript::totalScore, 100) << c.name;
        EXPECT_EQ(mainScript::bestScore, 5) << c.name;
        EXPECT_EQ(fx.game->highscoresArray, table) << c.name;
        EXPECT_FALSE(fx.game->gameOverSPNewBestScore->activeSelf()) << c.name;
        ASSERT_NE(fx.game->gameOverSinglePlayerScoreText, nullptr);
        EXPECT_EQ(fx.game->gameOverSinglePlayerScoreText->text, std::to_string(c.expectedScore)) << c.name;
    }
}

TEST(FrameScoring, TestModeWithSeveralPlayersRanksByTheLastScoredTotal) {
    ScoringFixture fx(mainScript::NORMAL, 3);
    fx.game->CHEAT_ENABLED = true;
    mainScript::playerNames = {"A", "B", "C", "D"};
    // One frame each: A gets 7 + 2 = 9, B 9 + 0 = 9 and C 3 + 3 = 6.
    for (int pins : {7, 2, 9, 0, 3, 3})
        fx.bowl(pins);
    ASSERT_TRUE(fx.game->bGameComplete);
    EXPECT_EQ(fx.game->passNPlayWinner, 1); // 9 and 9 tie: the later player
    ASSERT_NE(fx.game->gameOverPassNPlayAllScoresText, nullptr);
    EXPECT_EQ(fx.game->gameOverPassNPlayAllScoresText->text, "B :  9\nA :  9\nC :  6");
    EXPECT_EQ(fx.game->gameOverPassNPlayNameText->text, "B");
    // The names are static too and would otherwise stay A to D for later tests in the same
    // process.
    mainScript::playerNames = {"玩家1", "玩家2", "玩家3", "玩家4"};
}

// --- The scorecard on top of the sheets ---

namespace {
// Reads the card through its text and button components instead of the score arrays, so these
// tests also cover the step from sheet to screen.
struct CardFixture : ScoringFixture {
    using ScoringFixture::ScoringFixture;
    std::string cell(int i) { return game->scorecardScoreTexts[static_cast<size_t>(i)]->text; }
    std::string total(int i) { return game->scorecardTotalTexts[static_cast<size_t>(i)]->text; }
    pv::Button* tab(int i) {
        return game->scorecardNamesBtnsRectTransform[static_cast<size_t>(i)]
            ->node()
            .getComponent<pv::Button>();
    }
    // Leaves game time running once the card has arrived; a test that bowls afterwards with
    // nothing else moving has to stop it again.
    void slideIn() {
        game->showScorecard();
        engine.time().timeScale = 1;
        seconds(1.5f);
    }
};
} // namespace

TEST(Scorecard, ShowsTheSheetOfThePlayerWhoThrew) {
    CardFixture fx(mainScript::NORMAL, 2);
    // Player 0 makes a spare with 7 and 3, player 1 a strike.
    for (int pins : {7, 3, 10})
        fx.bowl(pins);
    fx.game->currentTurn = 0;
    fx.game->showScorecard();
    EXPECT_EQ(fx.cell(0), "7");
    EXPECT_EQ(fx.cell(1), "/");
    EXPECT_EQ(fx.cell(2), "");
    EXPECT_EQ(fx.total(0), ""); // the spare waits for player 0's next ball
    // The tab of the sheet on show is the disabled one; the others can be tapped.
    EXPECT_FALSE(fx.tab(0)->interactable);
    EXPECT_TRUE(fx.tab(1)->interactable);

    fx.game->scorecardNamesBtnsOnClick(1);
    EXPECT_EQ(fx.cell(0), "X");
    EXPECT_EQ(fx.cell(1), "-");
    EXPECT_TRUE(fx.tab(0)->interactable);
    EXPECT_FALSE(fx.tab(1)->interactable);

    // Later scoring refreshes the tab being shown, not the bowler's.
    fx.game->currentTurn = 1;
    // Player 1's strike filled cells 0 and 1, so this first ball of the second frame lands in cell
    // 2.
    fx.bowl(4);
    EXPECT_EQ(fx.cell(2), "4");
    EXPECT_EQ(fx.game->scorecardCurrentPlayer, 1);
}

TEST(Scorecard, OnePlayerHasOneInertTabAndNoTurnPlate) {
    CardFixture fx;
    fx.slideIn();
    EXPECT_FALSE(fx.tab(0)->interactable);
    fx.engine.time().timeScale = 0;
    for (int pins : {3, 4, 10, 5, 5})
        fx.bowl(pins);
    // For the turn plate 1 is away and 0 is on show. An open frame, a strike and a spare have all
    // ended without calling it in.
    EXPECT_EQ(fx.game->curTurnAnimTarget, 1.0f);
    EXPECT_EQ(fx.game->curTurnAnimValue, 1.0f);
}

TEST(Scorecard, TapsDismissOnlyTheLowerPartOfAFullyShownCard) {
    CardFixture fx;
    const float h = static_cast<float>(fx.engine.screenHeight());
    fx.game->showScorecard();
    fx.engine.time().timeScale = 1;
    fx.frames(3); // still sliding in
    // At 0.3 of the height this tap would be low enough to dismiss a settled card; only the
    // unfinished slide makes it count for nothing.
    fx.press({540, h * 0.3f});
    fx.release({540, h * 0.3f});
    EXPECT_EQ(fx.game->scorecardAnimTarget, 0.0f) << "a tap while the card slides in";
    fx.seconds(1.5f);
    // Screen y grows upwards, so 0.7 lies in the upper 40 % and 0.5 below its edge at 0.6.
    fx.press({540, h * 0.7f});
    fx.release({540, h * 0.7f});
    EXPECT_EQ(fx.game->scorecardAnimTarget, 0.0f) << "a tap in the upper 40 %";
    fx.press({540, h * 0.5f});
    fx.release({540, h * 0.5f});
    EXPECT_EQ(fx.game->scorecardAnimTarget, 1.0f);
    fx.seconds(1.5f);
    EXPECT_FALSE(fx.game->scorecardActive);
    EXPECT_FALSE(fx.game->scorecardObj->activeSelf());
}

TEST(Scorecard, ArrowOpensOnlyAnAbsentCardAndItsDismissalStartsNoTurn) {
    CardFixture fx(mainScript::NORMAL, 2);
    fx.game->onClickScorecardArrow();
    EXPECT_TRUE(fx.game->scorecardShowingFromArrow);
    // Cleared by hand so that a second click that wrongly took effect would show by setting it
    // again.
    fx.game->scorecardShowingFromArrow = false;
    fx.game->onClickScorecardArrow(); // already on screen: nothing
    EXPECT_FALSE(fx.game->scorecardShowingFromArrow);

    fx.game->scorecardShowingFromArrow = true;
    fx.game->curTurnAnimTarget = 1;
    fx.game->hideScorecard();
    EXPECT_EQ(fx.game->curTurnAnimTarget, 1.0f) << "no next-player announcement";
    EXPECT_FALSE(fx.game->scorecardShowingFromArrow);

    // The same dismissal without the arrow flag does bring in the plate, with the next bowler's
    // name.
    fx.game->showScorecard();
    fx.game->hideScorecard();
    EXPECT_EQ(fx.game->curTurnAnimTarget, 0.0f);
    EXPECT_EQ(fx.game->curTurnDisplayText->text, mainScript::playerNames[0]);
}

TEST(Scorecard, AgainstTheComputerTheHumansCardHidesItselfAfterThreeSeconds) {
    CardFixture fx(mainScript::VS_CPU);
    fx.engine.time().timeScale = 1;
    fx.game->showScorecard();
    fx.bowl(4);
    // 2.9 s and then 0.2 s more put the three-second limit between the two checks.
    fx.seconds(2.9f);
    EXPECT_EQ(fx.game->scorecardAnimTarget, 0.0f);
    fx.seconds(0.2f);
    EXPECT_EQ(fx.game->scorecardAnimTarget, 1.0f);
    EXPECT_FALSE(fx.game->aiPlaying) << "the human's second ball comes next";
}
