// The monkey with the fuzzer's bytes as its choices: every input sequence over the real game keeps
// the screen flow's invariants and ends in a scored ball. A failure prints the session file that
// replays it, then aborts.
#include "harness/monkey.h"
#include "platform/app/application.h"
#include "platform/app/command_line.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "startup/game_types.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    registerGameTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pv::EngineDesc desc;
    desc.headless = true;
    const char* assets = std::getenv("PV_ASSETS");
    desc.assetsDir = assets && *assets ? assets : PV_SOURCE_DIR "/assets";
    pv::Engine engine(desc);
    pv::AppOptions opts;
    opts.headless = true;
    pv::installServices(engine, opts);
    pvgame::ByteChoices choices(data, size);
    pvgame::MonkeyRun run;
    run.seed = size > 0 ? data[0] : 1;
    run.inputs = 40;
    const pvgame::MonkeyReport report = pvgame::runMonkey(engine, run, choices);
    if (!report.failure.empty()) {
        std::fprintf(stderr, "monkey: %s\n--- session ---\n%s", report.failure.c_str(),
                     report.session.c_str());
        std::abort();
    }
    return 0;
}
