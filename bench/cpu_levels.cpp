// The computer's three strengths over whole games with real physics: each level's average, its
// strike rate (strikes per ball at a full rack) and its spare rate (leaves converted per ball
// at a leave), from --autoplay vs-cpu with that level. The bands the levels are tuned for:
// beginner 110-140, club 167-186 (the computer as it always was), pro 200-230 with 50-65 %
// strikes.
//   bench_cpu_levels [games per level, default 100] [first seed, default 1]
#include "harness/autoplay.h"
#include "match/mainScript.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "startup/game_types.h"
#include "support/game_run.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

int main(int argc, char** argv) {
    registerGameTypes();
    // The game's own log lines (host pages and the like) are not the table.
    pv::setLogSink([](std::string_view) {});
    const int games = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const uint32_t seed = argc > 2 ? static_cast<uint32_t>(std::atoi(argv[2])) : 1u;
    std::printf("%-9s %6s %8s %8s %8s %9s\n", "level", "games", "average", "strikes", "spares", "wall s");
    for (CpuLevel level : {CpuLevel::Beginner, CpuLevel::Club, CpuLevel::Pro}) {
        mainScript::resetApplicationState();
        pv::Engine engine(pvbench::headlessDesc(seed));
        std::ostringstream out, err;
        const pvgame::AutoplayResult r = pvgame::runAutoplay(engine, "vs-cpu", games, seed, out, err, level);
        if (r.exitCode != 0) {
            std::fprintf(stderr, "%s", err.str().c_str());
            return 1;
        }
        std::printf("%-9s %6d %8.1f %7.1f%% %7.1f%% %9.1f\n", std::string(cpuLevelName(level)).c_str(),
                    r.cpuSheets, r.cpuSheets ? double(r.cpuScoreSum) / r.cpuSheets : 0.0,
                    r.cpuRackBalls ? 100.0 * r.cpuStrikes / r.cpuRackBalls : 0.0,
                    r.cpuLeaveBalls ? 100.0 * r.cpuSpares / r.cpuLeaveBalls : 0.0, r.wallSeconds);
        std::fflush(stdout);
    }
    return 0;
}
