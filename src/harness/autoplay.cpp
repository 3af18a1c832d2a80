#include "harness/autoplay.h"

#include "harness/bowler_bot.h"
#include "harness/sheet_json.h"
#include "match/mainScript.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "records/ball_log.h"
#include "records/leave_stats.h"
#include "scoring/sheet.h"
#include "startup/match_setup.h"

#include <algorithm>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>

namespace pvgame {

namespace {
constexpr float kFrame = pv::kHeadlessFrameStep;
// A game that has not ended after this much game time is stuck (a ball that never reaches the
// end of the lane, say); a real game takes a few minutes.
constexpr int kMaxFramesPerGame = static_cast<int>(30 * 60 / kFrame + 0.5f);
// A finished game's buttons come up within this many frames (10 s).
constexpr int kMaxFramesToGameOverButtons = 600;
using Clock = std::chrono::steady_clock;

// The first game starts from the menus as a player's would; the next from the game-over
// screen's replay once its buttons are up.
void startNextGame(pv::Engine& engine, mainScript& game, const MatchKind& kind, int g) {
    if (g == 0) {
        startMatch(game, kind);
        return;
    }
    for (int i = 0; i < kMaxFramesToGameOverButtons &&
                    !(game.gameOverButtonsParent && game.gameOverButtonsParent->activeSelf());
         ++i)
        engine.frame(kFrame);
    game.startGame();
}

// One whole game, until it is over: its result shown (and its statistics stored) a little after
// the last ball is recorded; nothing, with a line on err, when it never ends.
std::optional<GameFigures> playOneGame(pv::Engine& engine, mainScript& game, BowlerBot& bot, int g,
                                       std::ostream& err) {
    bot.resetGutters();
    const auto wallStart = Clock::now();
    int frames = 0;
    while (!game.bGameComplete || game.isInvoking(&mainScript::gameCompleteEvent)) {
        if (++frames > kMaxFramesPerGame || engine.quitRequested()) {
            err << "pinvale3d: --autoplay: game " << g + 1 << " did not finish (frame " << game.curFrame + 1
                << ", player " << game.currentTurn + 1 << ", ball at z " << game.node().position().z << ")\n";
            return std::nullopt;
        }
        bot.beforeFrame();
        engine.frame(kFrame);
        bot.afterFrame();
    }
    GameFigures figures;
    figures.gutters = bot.gutters();
    figures.simSeconds = frames * static_cast<double>(kFrame);
    figures.wallSeconds = std::chrono::duration<double>(Clock::now() - wallStart).count();
    return figures;
}

// The game scene ready for the bot, at the run's level; null, with the reason on err, when it
// does not load.
mainScript* loadForAutoplay(pv::Engine& engine, std::optional<CpuLevel> level, std::ostream& err) {
    std::string error;
    mainScript* game = loadGameScene(engine, error);
    if (!game) {
        err << "pinvale3d: --autoplay: " << error << "\n";
        return nullptr;
    }
    engine.time().timeScale = 1;
    if (level) game->setCpuLevel(*level);
    return game;
}

// The game's JSON line, and its totals into the run's.
void reportGame(const mainScript& game, const MatchKind& kind, const GameFigures& figures, std::ostream& out,
                AutoplayResult& result) {
    out << sheetJson(game, kind.label, &figures) << "\n";
    out.flush();
    result.games += 1;
    result.simSeconds += figures.simSeconds;
    result.wallSeconds += figures.wallSeconds;
    constexpr size_t kTenth = scoring::kFrames - 1;
    for (int p = 0; p < kind.playerCount; ++p) {
        if (kind.gameMode == mainScript::VS_CPU && p == 1) {
            result.cpuScoreSum += game.runningTotalScoreArray[1][kTenth];
            result.cpuSheets += 1;
            continue;
        }
        result.scoreSum += game.runningTotalScoreArray[static_cast<size_t>(p)][kTenth];
        result.humanSheets += 1;
    }
}

// The computer's strikes and spares from the ball log's rows of this run (from logStart).
void reportComputer(pv::Engine& engine, size_t logStart, AutoplayResult& result, std::ostream& err) {
    const std::vector<records::BallRow> rows = records::ballLogOf(engine).rows();
    const std::vector<records::BallRow> run(rows.begin() + static_cast<long>(std::min(logStart, rows.size())),
                                            rows.end());
    const records::PlayerFigures cpu = records::playerFigures(run, records::kComputerName, true);
    result.cpuRackBalls = cpu.strikes.tries;
    result.cpuStrikes = cpu.strikes.made;
    result.cpuLeaveBalls = cpu.spares.tries;
    result.cpuSpares = cpu.spares.made;
    char cpuLine[200];
    std::snprintf(cpuLine, sizeof cpuLine,
                  "computer (%s): average %.1f, strikes %.0f%% of %d racks, spares %.0f%% of %d leaves\n",
                  std::string(cpuLevelName(mainScript::cpuLevel)).c_str(),
                  result.cpuSheets ? double(result.cpuScoreSum) / result.cpuSheets : 0.0,
                  cpu.strikes.tries ? 100.0 * cpu.strikes.value() : 0.0, cpu.strikes.tries,
                  cpu.spares.tries ? 100.0 * cpu.spares.value() : 0.0, cpu.spares.tries);
    err << cpuLine;
}

// The bot's figures over the run, and their summary line.
void reportBot(const BotFigures& f, AutoplayResult& result, std::ostream& err) {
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
}
} // namespace

AutoplayResult runAutoplay(pv::Engine& engine, const std::string& mode, int games, uint32_t seed,
                           std::ostream& out, std::ostream& err, std::optional<CpuLevel> level) {
    AutoplayResult result;
    auto kind = parseMatchKind(mode);
    if (!kind) {
        err << "pinvale3d: --autoplay: " << kind.error() << "\n";
        result.exitCode = 2;
        return result;
    }
    mainScript* game = loadForAutoplay(engine, level, err);
    if (!game) {
        result.exitCode = 1;
        return result;
    }
    BowlerBot bot(engine, *game, seed ^ computer::bot::kSeedMix);
    // The computer's balls of this run (a log on disk also holds earlier runs').
    const size_t logStart = records::ballLogOf(engine).rows().size();
    for (int g = 0; g < games; ++g) {
        startNextGame(engine, *game, *kind, g);
        const std::optional<GameFigures> figures = playOneGame(engine, *game, bot, g, err);
        if (!figures) {
            result.exitCode = 1;
            return result;
        }
        reportGame(*game, *kind, *figures, out, result);
    }
    if (kind->gameMode == mainScript::VS_CPU) reportComputer(engine, logStart, result, err);
    reportBot(bot.figures(), result, err);
    return result;
}

} // namespace pvgame
