// The shot recording and the instant replay: memory kept per recorded ball of the real game (a
// pocket ball until its pins settle), the replay's own work per frame (placing the look-alikes
// and the camera), and the whole frame drawn offscreen at 540 x 960 during a replay next to the
// same scene after the shot without one. "allThreadsMs" is the process's CPU per frame.
#include "platform/core/node.h"
#include "support/game_run.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <ctime>

namespace {

using pvbench::GameRun;

// A one-player game with one pocket ball rolled, waited for until its replay is offered.
bool rollOneBall(GameRun& run, benchmark::State& state) {
    pvbench::startOnePlayerGame(run);
    ThrowShape pocket;
    pocket.rise = 1.0f;
    pocket.sideways = 0.03f;
    run.game->launchBall(pocket);
    for (int i = 0; i < 600 && !run.game->instantReplayBtnObj->activeSelf(); ++i)
        run.engine->frame(pv::kHeadlessFrameStep);
    if (!run.game->instantReplayBtnObj->activeSelf()) state.SkipWithError("no replay offered");
    return run.game->instantReplayBtnObj->activeSelf();
}

void BM_RecordedBallMemory(benchmark::State& state) {
    GameRun run;
    if (!pvbench::openGame(run, state, 540, 960, false)) return;
    for (auto _ : state)
        if (!rollOneBall(run, state)) return;
    // The ball just rolled is kept as the last ball once it is resolved.
    while (!run.game->shotLibrary().last())
        run.engine->frame(pv::kHeadlessFrameStep);
    const ShotRecording& shot = *run.game->shotLibrary().last();
    state.counters["steps"] = double(shot.steps.size());
    state.counters["seconds"] = shot.seconds();
    state.counters["kBPerBall"] = double(shot.bytes()) / 1024.0;
    state.counters["kBKept"] = double(run.game->shotLibrary().bytes()) / 1024.0;
}
BENCHMARK(BM_RecordedBallMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// The replay's own work in a frame: poses blended and placed, the camera set (no drawing).
void BM_ReplayAdvance(benchmark::State& state) {
    GameRun run;
    if (!pvbench::openGame(run, state, 540, 960, false) || !rollOneBall(run, state)) return;
    run.game->onClickInstantReplay();
    InstantReplay& replay = run.game->instantReplay();
    for (auto _ : state) {
        if (!replay.advance(pv::kHeadlessFrameStep)) {
            state.PauseTiming();
            run.game->endInstantReplay();
            run.game->onClickInstantReplay();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_ReplayAdvance)->Unit(benchmark::kMicrosecond);

// A drawn frame: during a replay (arg 1) or of the same scene after the shot without one (0).
void BM_ReplayFrame(benchmark::State& state) {
    GameRun run;
    if (!pvbench::openGame(run, state) || !rollOneBall(run, state)) return;
    const bool replaying = state.range(0) == 1;
    auto restart = [&] {
        if (replaying && !run.game->instantReplayPlaying()) run.game->onClickInstantReplay();
    };
    restart();
    for (int i = 0; i < 5; ++i)
        run.engine->frame(pv::kHeadlessFrameStep);
    glFinish();
    timespec t0{}, t1{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t0);
    for (auto _ : state) {
        restart();
        run.engine->frame(pv::kHeadlessFrameStep);
        glFinish();
    }
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t1);
    const double frames = double(std::max<int64_t>(1, state.iterations()));
    state.counters["allThreadsMs"] =
        ((t1.tv_sec - t0.tv_sec) * 1e3 + (t1.tv_nsec - t0.tv_nsec) * 1e-6) / frames;
}
BENCHMARK(BM_ReplayFrame)->ArgNames({"replay"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
