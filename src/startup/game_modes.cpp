#include "startup/game_modes.h"

#include "harness/autoplay.h"
#include "harness/record.h"
#include "harness/replay.h"
#include "harness/rolls.h"
#include "match/mainScript.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/catalogue.h"
#include "records/store_keys.h"
#include "startup/cli_options.h"
#include "startup/game_types.h"
#include "startup/match_setup.h"

#include <iostream>
#include <memory>

namespace pvgame {

namespace {

// The run's language, before any scene: --language for this run; in a player's window the
// system's language until the player chooses one; a recording notes the one it starts in.
bool chooseRunLanguage(pv::Engine& engine, const pv::AppOptions& app, const CliOptions& cli) {
    pv::Catalogue& texts = pv::Catalogue::of(engine);
    if (!cli.language.empty()) {
        if (!texts.hasLanguage(cli.language)) {
            std::string have;
            for (const std::string& code : texts.languages())
                have += (have.empty() ? "" : ", ") + code;
            std::cerr << "pinvale3d: --language: no texts for '" << cli.language << "' (there are: " << have
                      << ")\n";
            return false;
        }
        texts.setRunLanguage(cli.language);
    }
    const bool playersWindow =
        !app.headless && app.screenshot.empty() && !cli.rolls && cli.autoplay.empty() && cli.replay.empty();
    if (playersWindow) texts.setDefaultLanguage(pv::systemLanguage());
    // The splash already speaks it; the controller's start-up comes to the same choice.
    const pv::PrefsStore* store = engine.service<pv::PrefsStore>();
    const std::string stored = store ? store->getString(store_keys::kLanguage, "") : "";
    const std::string start = !texts.runLanguage().empty() ? texts.runLanguage()
                              : texts.hasLanguage(stored)  ? stored
                                                           : texts.defaultLanguage();
    if (!cli.record.empty()) texts.setRunLanguage(start);
    if (auto r = texts.setLanguage(start); !r) pv::log("texts: ", r.error());
    return true;
}

} // namespace

int runGameMode(pv::Engine& engine, const pv::AppOptions& app, const CliOptions& cli) {
    if (!chooseRunLanguage(engine, app, cli)) return 2;
    if (cli.rolls) return runRolls(engine, *cli.rolls, std::cout, std::cerr);
    if (!cli.autoplay.empty()) {
        const uint32_t seed = app.seed.value_or(engine.desc().seed);
        return runAutoplay(engine, cli.autoplay, cli.games.value_or(1), seed, std::cout, std::cerr).exitCode;
    }
    if (!cli.replay.empty()) {
        ReplayRun run;
        run.file = cli.replay;
        run.seed = app.seed;
        if (app.width > 0) run.size = {app.width, app.height};
        if (app.frames >= 0) run.frames = app.frames;
        run.screenshot = app.screenshot;
        run.language = cli.language;
        return runReplay(engine, run, std::cout, std::cerr);
    }
    if (!cli.record.empty()) {
        auto recorder = InputRecorder::open(cli.record, "1", engine);
        if (!recorder) {
            std::cerr << "pinvale3d: --record: " << recorder.error() << "\n";
            return 2;
        }
        engine.setService<pv::InputListener>(std::move(*recorder));
        // What is recorded must replay the same: the session plays offline as its replay does.
        playOffline(engine);
    }
    if (!cli.quickStart.empty()) {
        // The game starts as soon as the scene's controller has run its start-up.
        engine.atSafePoint([&engine, kind = *parseMatchKind(cli.quickStart)] {
            mainScript* game = findController(engine);
            if (!game) return false;
            startMatch(*game, kind);
            return true;
        });
    }
    return -1;
}

void showScreen(pv::Engine& engine, const std::string& screen) {
    engine.atSafePoint([&engine, screen] {
        mainScript* game = findController(engine);
        if (!game) return false;
        if (screen == "InGame") {
            game->showHelpScreen = false;
            startMatch(*game, MatchKind{mainScript::NORMAL, 1, "single"});
        } else {
            game->switchScreen(screen);
        }
        return true;
    });
}

pv::GameHooks gameHooks() {
    auto cli = std::make_shared<CliOptions>();
    pv::GameHooks hooks;
    hooks.parseOption = [cli](pv::ArgCursor& c) { return parseCliOption(c, *cli); };
    hooks.usage = cliUsage();
    hooks.checkOptions = [cli](const pv::AppOptions& app) { return checkCliOptions(*cli, app); };
    hooks.registerTypes = registerGameTypes;
    hooks.runGameMode = [cli](pv::Engine& e, const pv::AppOptions& app) { return runGameMode(e, app, *cli); };
    hooks.showScreen = showScreen;
    // The bot's games and a sheet of given pin counts are no player's games.
    hooks.storeInMemory = [cli](const pv::AppOptions&) { return cli->rolls || !cli->autoplay.empty(); };
    // A player's run opens on the splash, which loads the game scene; runs that jump into a
    // game (or record one) start on the game scene itself.
    hooks.firstScene = "splash";
    hooks.chooseScene = [cli](const pv::AppOptions& app) -> std::string {
        const bool straightIn = !cli->quickStart.empty() || !cli->record.empty() || !app.screen.empty();
        return straightIn ? std::string(1, '1') : std::string("splash");
    };
    return hooks;
}

} // namespace pvgame
