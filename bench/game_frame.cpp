// Frame time of the real game scene drawn offscreen at 540 x 960 (and the lane at 1080 x 1920), as
// a player sees it: the main menu, and the lane while aiming in a one-player game, with each kind
// of anti-aliasing. Wall time includes glFinish (the software renderer's raster threads); "CPU" is
// the main thread's own time, allThreadsMs every thread's.
#include "platform/render/render_world.h"
#include "platform/render/renderer.h"
#include "support/game_run.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using pvbench::GameRun;

// CPU time in ms so far of the GL driver's own thread (Mesa names it "<program>:gl0"), 0 without.
double driverThreadMs() {
    double ms = 0;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ":gl0") != 0) continue;
        double ns = 0; // schedstat: time on a CPU in ns, first
        std::ifstream(task.path() / "schedstat") >> ns;
        ms += ns * 1e-6;
    }
    return ms;
}

void measure(GameRun& run, benchmark::State& state) {
    for (int i = 0; i < 5; ++i)
        run.engine->frame(pv::kHeadlessFrameStep); // warm: uploads, first draws
    glFinish();
    // The whole process's CPU time, raster threads included: steadier than wall time on a
    // shared machine, and what the frame costs the software renderer in all.
    timespec t0{}, t1{};
    const int shadowDraws0 = run.offscreen->renderer().shadowMapDraws();
    const double driver0 = driverThreadMs();
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t0);
    for (auto _ : state) {
        run.engine->frame(pv::kHeadlessFrameStep);
        glFinish();
    }
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t1);
    const double frames = double(std::max<int64_t>(1, state.iterations()));
    const double ms = (t1.tv_sec - t0.tv_sec) * 1e3 + (t1.tv_nsec - t0.tv_nsec) * 1e-6;
    state.counters["allThreadsMs"] = ms / frames;
    // The driver's thread takes the GL calls off the main thread: what it spends per frame.
    state.counters["driverThreadMs"] = (driverThreadMs() - driver0) / frames;
    // Shadow map draws per frame: 0 while nothing in the key light's cone moves.
    state.counters["shadowDraws"] =
        double(run.offscreen->renderer().shadowMapDraws() - shadowDraws0) / frames;
    const pv::RenderStats& s = run.offscreen->renderer().stats();
    state.counters["cameras"] = s.cameras;
    state.counters["draws"] = s.drawCalls;
    state.counters["triangles"] = s.triangles;
    state.counters["samples"] = run.offscreen->renderer().samplesPerPixel();
    state.counters["fxaa"] = run.offscreen->renderer().smoothedEdges();
}

// Anti-aliasing by the bench argument: 0 none, 1 the pass over the picture (the default), n > 1
// multisampling with n samples.
void setAntiAliasing(pv::Engine& engine, int64_t aa) {
    pv::GraphicsSettings& g = pv::graphicsSettings(engine);
    g.msaaSamples = aa > 1 ? int(aa) : 1;
    g.fxaa = aa == 1;
}

void BM_MainMenuFrame(benchmark::State& state) {
    GameRun run;
    if (!pvbench::openGame(run, state)) return;
    setAntiAliasing(*run.engine, state.range(0));
    measure(run, state);
}
BENCHMARK(BM_MainMenuFrame)->ArgNames({"aa"})->Arg(1)->Unit(benchmark::kMillisecond);

void BM_InGameFrame(benchmark::State& state) {
    GameRun run;
    const int height = int(state.range(1));
    if (!pvbench::openGame(run, state, height / 16 * 9, height)) return;
    setAntiAliasing(*run.engine, state.range(0));
    pvbench::startOnePlayerGame(run);
    measure(run, state);
}
BENCHMARK(BM_InGameFrame)
    ->ArgNames({"aa", "height"})
    ->Args({0, 960})
    ->Args({1, 960})
    ->Args({4, 960})
    ->Args({1, 1920})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
