#include "harness/autoplay.h"

#include "harness/bowler_bot.h"
#include "harness/sheet_json.h"
#include "match/mainScript.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "startup/match_setup.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace pvgame {

namespace {
constexpr float kFrame = pv::kHeadlessFrameStep;
// A game that has not ended after this much game time is stuck (a ball that never reaches the
// end of the lane, say); a real game takes a few minutes.
constexpr int kMaxFramesPerGame = static_cast<int>(30 * 60 / kFrame + 0.5f);
} // namespace

AutoplayResult runAutoplay(pv::Engine& engine, const std::string& mode, int games, uint32_t seed,
                           std::ostream& out, std::ostream& err) {
    AutoplayResult result;
    auto kind = parseMatchKind(mode);
    if (!kind) {
        err << "pinvale3d: --autoplay: " << kind.error() << "\n";
        result.exitCode = 2;
        return result;
    }
    std::string error;
    mainScript* game = loadGameScene(engine, error);
    if (!game) {
        err << "pinvale3d: --autoplay: " << error << "\n";
        result.exitCode = 1;
        return result;
    }
    engine.time().timeScale = 1;
    BowlerBot bot(engine, *game, seed ^ 0x9e3779b9u);
    using Clock = std::chrono::steady_clock;

    for (int g = 0; g < games; ++g) {
        if (g == 0) {
            startMatch(*game, *kind);
        } else {
            // Replay from the game-over screen once its buttons are up, as a player would.
            for (int i = 0;
                 i < 600 && !(game->gameOverButtonsParent && game->gameOverButtonsParent->activeSelf()); ++i)
                engine.frame(kFrame);
            game->startGame();
        }
        bot.resetGutters();
        const auto wallStart = Clock::now();
        int frames = 0;
        // A game is over once its result is shown (and its statistics stored), a little after
        // the last ball is recorded.
        while (!game->bGameComplete || game->isInvoking(&mainScript::gameCompleteEvent)) {
            if (++frames > kMaxFramesPerGame || engine.quitRequested()) {
                err << "pinvale3d: --autoplay: game " << g + 1 << " did not finish (frame "
                    << game->curFrame + 1 << ", player " << game->currentTurn + 1 << ", ball at z "
                    << game->node().position().z << ")\n";
                result.exitCode = 1;
                return result;
            }
            bot.beforeFrame();
            engine.frame(kFrame);
            bot.afterFrame();
        }
        GameFigures figures;
        figures.gutters = bot.gutters();
        figures.simSeconds = frames * static_cast<double>(kFrame);
        figures.wallSeconds = std::chrono::duration<double>(Clock::now() - wallStart).count();
        out << sheetJson(*game, kind->label, &figures) << "\n";
        out.flush();

        result.games += 1;
        result.simSeconds += figures.simSeconds;
        result.wallSeconds += figures.wallSeconds;
        for (int p = 0; p < kind->playerCount; ++p) {
            if (kind->gameMode == mainScript::VS_CPU && p == 1) continue;
            result.scoreSum += game->runningTotalScoreArray[static_cast<size_t>(p)][9];
            result.humanSheets += 1;
        }
    }
    const BotFigures& f = bot.figures();
    result.firstBalls = f.firstBalls;
    result.firstBallPins = f.firstBallPins;
    result.pocketBalls = f.pocketBalls;
    result.pocketStrikes = f.pocketStrikes;
    for (int style = 0; style < 2; ++style)
        if (f.aimedBalls[style] > 0)
            result.aimSpread[style] =
                static_cast<float>(std::sqrt(f.missSquares[style] / f.aimedBalls[style]));
    char line[400];
    std::snprintf(line, sizeof line,
                  "bot: %d games, average score %.1f; first balls %d, average pins %.2f; pocket hits %d, "
                  "strikes %d (%.0f%%); hook %d, steered %d; spread at the rack %.2f hook, %.2f steered; "
                  "%.1f sim s per wall s\n",
                  result.games, result.humanSheets ? double(result.scoreSum) / result.humanSheets : 0.0,
                  f.firstBalls, f.firstBalls ? double(f.firstBallPins) / f.firstBalls : 0.0, f.pocketBalls,
                  f.pocketStrikes, f.pocketBalls ? 100.0 * f.pocketStrikes / f.pocketBalls : 0.0, f.hookBalls,
                  f.steeredBalls, result.aimSpread[0], result.aimSpread[1],
                  result.wallSeconds > 0 ? result.simSeconds / result.wallSeconds : 0.0);
    err << line;
    return result;
}

} // namespace pvgame
