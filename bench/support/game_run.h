// What the benches of the real game share: the engine with the game's assets (PV_ASSETS measures
// another copy, an earlier tree's for before/after figures), drawing offscreen or headless, the
// game scene loaded, and a one-player game started with the camera settled behind the ball.
#pragma once

#include "match/mainScript.h"
#include "platform/app/offscreen.h"
#include "platform/core/engine.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

namespace pvbench {

// A headless engine with the game's assets and the given seed.
pv::EngineDesc headlessDesc(uint32_t seed);

struct GameRun {
    std::unique_ptr<pv::Engine> engine;
    std::unique_ptr<pv::Offscreen> offscreen; // null when headless
    mainScript* game = nullptr;
};

// The game scene at width x height, drawn offscreen (draw) or headless; false, with the bench
// skipped and the reason given, when it cannot open.
bool openGame(GameRun& run, benchmark::State& state, int width = 540, int height = 960, bool draw = true);

// A one-player game, past the help screen, aiming with the camera at rest.
void startOnePlayerGame(GameRun& run);

} // namespace pvbench
