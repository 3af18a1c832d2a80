// How the pins answer the ball: straight balls rolled at a set of lines and speeds through the
// real scene and physics, with the pins counted by their fall volumes as in play. Prints the
// strike rate and average pins per case; used to tune the lane, ball and pin set-up.
//   bench_pin_action [trials per case]
#include "cli/game_types.h"
#include "match/mainScript.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/scene_file.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

struct Case {
    const char* name;
    float x;
    float speed;
};

// One straight ball from the start line; returns the pins down when it is resolved.
int roll(pv::Engine& engine, mainScript& game, float x, float vx, float speed) {
    game.resetPins();
    game.thisRigidbody->setVelocity(pv::Vec3(0));
    game.thisRigidbody->setAngularVelocity(pv::Vec3(0));
    game.thisRigidbody->setPosition(game.ballStartPos + pv::Vec3(x, 0, 0));
    game.shotStarted = true;
    game.hitStarted = game.ballReachedEnd = game.strikeSoundPlayed = game.enteredGutterballTrigger = false;
    engine.frame(pv::kHeadlessFrameStep);
    game.thisRigidbody->setVelocity(pv::Vec3(vx, 0, speed));
    for (int i = 0; i < 60 * 12 && !game.ballReachedEnd; ++i)
        engine.frame(pv::kHeadlessFrameStep);
    for (int i = 0; i < 60 * 3; ++i)
        engine.frame(pv::kHeadlessFrameStep); // pins settle, as before the resolution
    game.cancelInvoke("resetBall");
    game.cancelInvoke("gutterballSoundInvoke");
    game.shotStarted = false;
    return game.totalFallenPins;
}

} // namespace

int main(int argc, char** argv) {
    const int trials = argc > 1 ? std::atoi(argv[1]) : 20;
    registerGameTypes();
    pv::EngineDesc desc;
    desc.headless = true;
    // PV_ASSETS points the bench at a tuning copy of the assets.
    desc.assetsDir = std::getenv("PV_ASSETS") ? std::getenv("PV_ASSETS") : PV_SOURCE_DIR "/assets";
    pv::Engine engine(desc);
    auto scene = pv::loadScene(engine, "1");
    if (!scene) {
        std::fprintf(stderr, "%s\n", scene.error().c_str());
        return 1;
    }
    engine.setScene(std::move(*scene));
    engine.frame(pv::kHeadlessFrameStep);
    mainScript* game = engine.scene()->find("ball")->getComponent<mainScript>();
    game->showHelpScreen = false;
    game->setGameMode(mainScript::NORMAL);
    game->setPlayerCount(1);
    game->startGame();

    const Case cases[] = {
        {"pocket right, fast", 1.0f, 65},
        {"pocket right, medium", 1.0f, 50},
        {"pocket left, fast", -1.0f, 65},
        {"light pocket", 1.4f, 60},
        {"head-on, fast", 0.0f, 65},
        {"head-on, slow", 0.0f, 35},
        {"wide", 2.5f, 55},
        {"gutter", 6.2f, 50},
    };
    auto start = std::chrono::steady_clock::now();
    double simSeconds = 0;
    // PV_BENCH_CASES=n runs only the first n cases (for quick tuning sweeps).
    const size_t caseCount = std::getenv("PV_BENCH_CASES")
                                 ? std::strtoul(std::getenv("PV_BENCH_CASES"), nullptr, 10)
                                 : std::size(cases);
    for (size_t ci = 0; ci < std::min(caseCount, std::size(cases)); ++ci) {
        const Case& c = cases[ci];
        int strikes = 0, pins = 0, splits = 0;
        for (int t = 0; t < trials; ++t) {
            // A little spread, as no two throws are the same.
            float dx = engine.random().range(-0.08f, 0.08f);
            float vx = engine.random().range(-0.05f, 0.05f);
            double before = engine.time().time;
            int down = roll(engine, *game, c.x + dx, vx, c.speed);
            simSeconds += engine.time().time - before;
            pins += down;
            if (std::getenv("PV_BENCH_VERBOSE")) {
                std::printf("  %s: standing", c.name);
                for (int i = 0; i < 10; ++i)
                    if (game->fallenArray[i] == 0) std::printf(" %d", i + 1);
                std::printf("\n");
            }
            strikes += down == 10;
            // A split: the head pin down with standing pins that are not neighbours of each other.
            if (down < 10 && game->fallenArray[0] == 1 && down >= 5) ++splits;
        }
        std::printf("%-22s strikes %3d%%  average pins %5.2f  head pin down, 5+ down, not all: %d of %d\n",
                    c.name, 100 * strikes / trials, static_cast<double>(pins) / trials, splits, trials);
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.0f simulated s in %.1f wall s: %.1f sim s per wall s\n", simSeconds, wall,
                simSeconds / wall);
    return 0;
}
