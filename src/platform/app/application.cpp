#include "platform/app/application.h"

#include "platform/app/window_run.h"

#include "platform/app/crash_report.h"
#include "platform/core/user_folder.h"

#include "build_settings.h"
#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/host/host_bridge.h"
#include "platform/net/http_client.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/program_cache.h"
#include "platform/scene/scene_file.h"

#include <cstdio>
#include <iostream>

namespace pv {

bool startScene(Engine& engine, const std::string& name) {
    auto scene = loadScene(engine, name);
    if (!scene) {
        log(scene.error());
        return false;
    }
    // Reached only after a successful load, so a failed one hands the engine no new scene.
    engine.setScene(std::move(*scene));
    return true;
}

void runHeadlessFrames(Engine& engine, int frames) {
    // The quit request is tested before each frame, so one made while the scene starts runs no
    // frame at all.
    for (int i = 0; i < frames && !engine.quitRequested(); ++i)
        engine.frame(pv::kHeadlessFrameStep);
}

void installServices(Engine& engine, const AppOptions& opts, bool storeInMemory) {
    // Each degrades instead of failing: no sound device runs silent.
    installAudio(engine, opts.headless || !opts.screenshot.empty());
    // Headless runs and pictures must come out the same on a machine without a network.
    HttpClientDesc http;
    http.loopbackOnly = opts.headless || !opts.screenshot.empty();
    installHttpClient(engine, http);
    // Bots, pictures and checks never start a browser.
    installHost(engine, !opts.headless && opts.screenshot.empty());
    // Runs that draw keep their linked shaders for the next start.
    if (!opts.headless) program_cache::setFolder(program_cache::defaultFolder(opts.dataDir));
    // Headless runs (bots, checks) leave the player's own store alone unless told otherwise.
    if ((opts.headless || storeInMemory) && opts.dataDir.empty())
        engine.setService(std::make_unique<PrefsStore>(std::filesystem::path()));
    else
        installPrefs(engine);
}

void showStartScreen(Engine& engine, const AppOptions& opts, const GameHooks& hooks) {
    if (hooks.showScreen && !opts.screen.empty()) hooks.showScreen(engine, opts.screen);
}

namespace {
// Levels for every run; a run in the window (the player's) also keeps a log file and leaves a
// crash report there, which the next start points at.
void setUpLogging(const AppOptions& opts) {
    setLogLevel(opts.verbose ? LogLevel::Debug : opts.quiet ? LogLevel::Error : LogLevel::Info);
    const bool player = !opts.headless && opts.screenshot.empty();
    if (!player) {
        installCrashHandler(build::versionString);
        return;
    }
    std::filesystem::path folder = opts.dataDir.empty() ? userFolder("XDG_STATE_HOME", ".local/state")
                                                        : std::filesystem::path(opts.dataDir);
    if (folder.empty()) {
        installCrashHandler(build::versionString);
        return;
    }
    const std::filesystem::path file = folder / "pinvale3d.log";
    const std::filesystem::path marker = folder / "crashed";
    std::filesystem::path report = takeEarlierCrashReport(marker, file);
    if (!openLogFile(file))
        logWarning("cannot write the log file ", file.string(), "; logging to the terminal only");
    installCrashHandler(build::versionString, logFilePath().empty() ? std::filesystem::path() : marker);
    logDebug("Pinvale 3D ", build::versionString, ", log file ", file.string());
    if (!report.empty())
        logWarning("the last run ended in a crash; its report (version and backtrace) is in ",
                   report.string());
}

// The engine's own combinations, when the run is the engine's: nothing given is ignored.
Result<void> checkEngineRun(const AppOptions& opts) {
    if (opts.headless && !opts.screenshot.empty())
        return makeError("--screenshot draws with GL, which --headless leaves out; give one of them");
    // frames is -1 until the option is given, so even --frames 0 is refused for a window.
    if (!opts.headless && opts.screenshot.empty() && opts.frames >= 0)
        return makeError("--frames counts headless or picture frames; a window runs until it is closed");
    return {};
}
} // namespace

int runApplication(int argc, char** argv, const GameHooks& hooks) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = parseCommandLine(args, hooks.parseOption);
    if (!parsed) {
        std::cerr << "pinvale3d: " << parsed.error() << "\n";
        return 2;
    }
    const AppOptions& opts = *parsed;
    if (opts.help) {
        std::cout << usageText(hooks.usage);
        return 0;
    }
    if (opts.version) {
        std::cout << "Pinvale 3D " << build::versionString << "\n";
        return 0;
    }
    // The game judges its own runs; the engine's are judged here.
    auto gameRun = hooks.checkOptions ? hooks.checkOptions(opts) : Result<bool>(false);
    Result<void> checked = !gameRun   ? Result<void>(makeError(gameRun.error()))
                           : *gameRun ? Result<void>()
                                      : checkEngineRun(opts);
    if (!checked) {
        std::cerr << "pinvale3d: " << checked.error() << "\n";
        return 2;
    }
    if (hooks.registerTypes) hooks.registerTypes();
    setUpLogging(opts);

    EngineDesc desc;
    desc.headless = opts.headless;
    if (opts.seed) desc.seed = *opts.seed;
    desc.assetsDir = opts.assetsDir;
    desc.dataDir = opts.dataDir;
    if (opts.width > 0) {
        desc.screenWidth = opts.width;
        desc.screenHeight = opts.height;
    }
    Engine engine(desc);
    installServices(engine, opts, hooks.storeInMemory && hooks.storeInMemory(opts));

    if (hooks.runGameMode) {
        int code = hooks.runGameMode(engine, opts);
        if (code >= 0) return code;
    }

    std::string sceneName = !opts.scene.empty() ? opts.scene
                            : hooks.chooseScene ? hooks.chooseScene(opts)
                                                : hooks.firstScene;
    if (opts.headless) {
        if (!startScene(engine, sceneName)) return 1;
        showStartScreen(engine, opts, hooks);
        runHeadlessFrames(engine, opts.frames < 0 ? 600 : opts.frames);
        return engine.exitCode();
    }
    if (!opts.screenshot.empty()) return runScreenshot(engine, opts, hooks, sceneName);
    return runWindowed(engine, opts, hooks, sceneName);
}

} // namespace pv
