/*
 * Sets up the real game for the benches: openGame builds an engine, an optional offscreen target
 * and the game scene, and startOnePlayerGame then brings that scene into play. The latter
 * dereferences run.game, so call it only after openGame has returned true. headlessDesc only fills
 * in a description; its caller builds the engine.
 */
#include "support/game_run.h"

#include "startup/game_types.h"
#include "startup/match_setup.h"

#include <cstdlib>
#include <string>

namespace pvbench {

namespace {
// The game's assets: PV_ASSETS when set, else this tree's.
std::string gameAssets() {
    return std::getenv("PV_ASSETS") ? std::getenv("PV_ASSETS") : PV_SOURCE_DIR "/assets";
}
} // namespace

pv::EngineDesc headlessDesc(uint32_t seed) {
    pv::EngineDesc desc;
    desc.headless = true;
    desc.seed = seed;
    desc.assetsDir = gameAssets();
    return desc;
}

bool openGame(GameRun& run, benchmark::State& state, int width, int height, bool draw) {
    // Kept across calls, so a process that opens several games registers the types once.
    static bool registered = false;
    if (!registered) registerGameTypes();
    registered = true;
    // The seed keeps its default here, unlike in headlessDesc.
    pv::EngineDesc d;
    d.screenWidth = width;
    d.screenHeight = height;
    d.headless = !draw;
    d.assetsDir = gameAssets();
    run.engine = std::make_unique<pv::Engine>(d);
    if (draw) {
        auto off = pv::Offscreen::open(*run.engine, width, height);
        if (!off) {
            state.SkipWithError(off.error().c_str());
            return false;
        }
        run.offscreen = std::move(*off);
    }
    std::string err;
    run.game = pvgame::loadGameScene(*run.engine, err);
    if (!run.game) state.SkipWithError(err.c_str());
    return run.game != nullptr;
}

void startOnePlayerGame(GameRun& run) {
    run.game->showHelpScreen = false;
    pvgame::startMatch(*run.game, pvgame::MatchKind{mainScript::NORMAL, 1, "single"});
    for (int i = 0; i < 30; ++i)
        run.engine->frame(pv::kHeadlessFrameStep); // the camera settles
}

} // namespace pvbench
