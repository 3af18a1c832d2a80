// The monkey over the real game: a fixed set of seeds, each a random player's session through
// the input queue with the screen flow's invariants checked after every frame and the recovery
// path at the end. A failing seed writes the session file that replays it.
#include "harness/monkey.h"

#include "platform/app/application.h"
#include "platform/app/command_line.h"
#include "platform/core/engine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

pvgame::MonkeyReport play(uint32_t seed, int inputs) {
    pv::EngineDesc desc;
    desc.headless = true;
    desc.seed = seed;
    desc.assetsDir = PV_SOURCE_DIR "/assets";
    pv::Engine engine(desc);
    pv::AppOptions opts;
    opts.headless = true;
    pv::installServices(engine, opts);
    pvgame::SeededChoices choices(seed);
    pvgame::MonkeyRun run;
    run.seed = seed;
    run.inputs = inputs;
    return pvgame::runMonkey(engine, run, choices);
}

class Monkey : public ::testing::TestWithParam<uint32_t> {};

TEST_P(Monkey, KeepsTheScreenFlowSoundAndTheGamePlayable) {
    const uint32_t seed = GetParam();
    const pvgame::MonkeyReport report = play(seed, 150);
    if (!report.failure.empty()) {
        const auto file =
            std::filesystem::path(PV_BINARY_DIR) / ("monkey_seed_" + std::to_string(seed) + ".jsonl");
        std::ofstream(file) << report.session;
        ADD_FAILURE() << "seed " << seed << ": " << report.failure
                      << "\nreplay: pinvale3d --headless --replay " << file.string() << "\n";
    }
    EXPECT_GT(report.inputs, 0);
    std::printf("monkey seed %u: %d inputs, %d frames%s\n", seed, report.inputs, report.frames,
                report.failure.empty() ? "" : ", failed");
}

INSTANTIATE_TEST_SUITE_P(Seeds, Monkey, ::testing::Range<uint32_t>(1, 25));

} // namespace

namespace {

// A longer hunt by hand: PV_MONKEY_SEEDS=N runs seeds 1..N (PV_MONKEY_INPUTS inputs each) and
// lists every failing seed with its session file.
TEST(MonkeyHunt, SeedsFromTheEnvironment) {
    const char* seeds = std::getenv("PV_MONKEY_SEEDS");
    if (!seeds) GTEST_SKIP() << "set PV_MONKEY_SEEDS to hunt";
    const char* inputsEnv = std::getenv("PV_MONKEY_INPUTS");
    const int inputs = inputsEnv ? std::atoi(inputsEnv) : 120;
    int failed = 0;
    const int n = std::atoi(seeds);
    for (int seed = 1; seed <= n; ++seed) {
        const pvgame::MonkeyReport report = play(static_cast<uint32_t>(seed), inputs);
        if (report.failure.empty()) continue;
        ++failed;
        const auto file =
            std::filesystem::path(PV_BINARY_DIR) / ("monkey_seed_" + std::to_string(seed) + ".jsonl");
        std::ofstream(file) << report.session;
        std::printf("seed %d: %s (%s)\n", seed, report.failure.c_str(), file.string().c_str());
    }
    std::printf("%d of %d sequences failed\n", failed, n);
}

} // namespace
