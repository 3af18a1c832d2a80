/*
 * Reads the game's options one at a time, then judges the whole set together with the engine's
 * options. parseCliOption checks what a single value can show, such as a valid MODE or a number in
 * range; conflicts wait for checkCliOptions, when the complete set is known. That function returns
 * the first conflict it finds, so the order of its tests decides which message appears.
 */
#include "startup/cli_options.h"

#include "harness/replay_file.h"
#include "match/mainScript.h"
#include "startup/match_setup.h"

#include <algorithm>

namespace pvgame {

// Has three outcomes: true for an option read here, false for a name that is not the game's, and
// an error when the option is known but its value is bad.
pv::Result<bool> parseCliOption(pv::ArgCursor& c, CliOptions& o) {
    const std::string a = c.option();
    auto text = [&](std::string& out, bool allowEmpty = false) -> pv::Result<bool> {
        auto v = c.value(allowEmpty);
        if (!v) return pv::makeError(v.error());
        out = *v;
        return true;
    };
    // Validates MODE with parseMatchKind but keeps the text, not the parsed kind. The field is
    // already written when a bad mode is found, so callers must heed the error.
    auto matchKind = [&](std::string& out) -> pv::Result<bool> {
        auto taken = text(out);
        if (!taken) return taken;
        auto kind = parseMatchKind(out);
        if (!kind) return pv::makeError(a + ": " + kind.error());
        return true;
    };
    if (a == "--rolls") {
        std::string balls;
        auto taken = text(balls, true);
        // Set only after a successful read, so a value being present means that --rolls was given,
        // even with empty text. checkCliOptions relies on this.
        if (taken) o.rolls = balls;
        return taken;
    }
    if (a == "--autoplay") return matchKind(o.autoplay);
    if (a == "--quick-start") return matchKind(o.quickStart);
    if (a == "--record") return text(o.record);
    if (a == "--replay") return text(o.replay);
    if (a == "--language") return text(o.language);
    if (a == "--games") {
        auto n = c.number(1, 100000000LL);
        if (!n) return pv::makeError(n.error());
        // The upper limit of 100000000 fits an int, so the cast loses nothing.
        o.games = static_cast<int>(*n);
        return true;
    }
    return false;
}

std::string cliUsage() {
    return "  --rolls \"10 7 3 ...\"   headless: score one player's balls and print the sheet (no balls\n"
           "                         is a game that has not begun)\n"
           "  --autoplay MODE        headless: a bot bowls; MODE is single, vs-cpu or pass:N\n"
           "  --games K              with --autoplay: number of games (default 1)\n"
           "  --quick-start MODE     start a game at once (single, vs-cpu, pass:N)\n"
           "  --record FILE          play in the window and write every input event to FILE, one JSON\n"
           "                         line each; frames then last a fixed 1/60 s and the window keeps\n"
           "                         its size, so that the file replays the session exactly\n"
           "  --language zh|en       this run's language (the settings screen's choice stays as\n"
           "                         stored); without it the stored choice holds, and at first the\n"
           "                         system's language in a window (Chinese for zh locales, else\n"
           "                         English), Chinese in headless, --screenshot and --replay runs\n"
           "  --replay FILE          with --headless: play FILE's events back through the input path\n"
           "                         at fixed 1/60 s frames and print the end state as one JSON line;\n"
           "                         --seed and --size override the file's, --frames N runs N frames,\n"
           "                         --screenshot OUT.png draws the last frame\n";
}

// The match is exact and case-sensitive, against the same array that screenList prints, so the
// error text offers just the names accepted here.
bool isScreenName(const std::string& name) {
    const auto& names = mainScript::kScreenNames;
    return std::find(names.begin(), names.end(), name) != names.end();
}

namespace {
std::string screenList() {
    std::string list;
    // The separator goes in front of each name but the first, so two names give "a, b" with
    // nothing trailing.
    for (std::string_view s : mainScript::kScreenNames)
        list += (list.empty() ? "" : ", ") + std::string(s);
    return list;
}
} // namespace

pv::Result<bool> checkCliOptions(const CliOptions& cli, const pv::AppOptions& app) {
    using pv::makeError;
    std::vector<std::string> modes;
    if (cli.rolls) modes.push_back("--rolls");
    if (!cli.autoplay.empty()) modes.push_back("--autoplay");
    if (!cli.replay.empty()) modes.push_back("--replay");
    if (!cli.record.empty()) modes.push_back("--record");
    // The first two modes in the order above are named, however they were typed: --record with
    // --autoplay is reported as "--autoplay and --record". Past this test at most one mode is set,
    // and the messages below can quote it.
    if (modes.size() > 1)
        return makeError(modes[0] + " and " + modes[1] + " are two different runs; give one");
    const std::string mode = modes.empty() ? "" : modes[0];
    // Marks the two modes that only work out scores. The tests below refuse --size, --frames and
    // --screenshot for them, while --replay may take all three.
    const bool scored = cli.rolls || !cli.autoplay.empty();

    if (cli.rolls && !app.dataDir.empty())
        return makeError("--data-dir does not go with --rolls, which keeps no store");
    if (cli.rolls && app.seed)
        return makeError("--seed does not go with --rolls, whose pin counts leave nothing to chance");
    if (scored && app.width > 0)
        return makeError("--size does not go with " + mode + ", which draws nothing");
    // A negative count means that --frames was not given, so a replay without it passes this test
    // and the next, and 0 counts as a real request.
    if (!cli.replay.empty() && app.frames == 0)
        return makeError("--frames 0 plays nothing of --replay; give 1 or more");
    // Two hours at 60 frames a second are 2 * 3600 * 60 = 432000 frames. The message spells the
    // time out in words, so it has to change along with kMaxReplayFrames.
    if (!cli.replay.empty() && app.frames > kMaxReplayFrames)
        return makeError("--frames: a replay runs at most " + std::to_string(kMaxReplayFrames) +
                         " frames (two hours at 60 a second)");
    if (cli.games && cli.autoplay.empty())
        return makeError("--games counts the games of --autoplay; give both");
    if (scored && app.frames >= 0)
        return makeError("--frames does not go with " + mode + ", which runs until its game ends");
    if (scored && !app.screenshot.empty())
        return makeError("--screenshot does not go with " + mode + ", which draws nothing");
    if (!mode.empty() && !app.scene.empty())
        return makeError("--scene does not go with " + mode + ", which plays the game scene");
    if (!mode.empty() && !cli.quickStart.empty())
        return makeError("--quick-start does not go with " + mode +
                         (scored ? ", which starts its own game" : ", which starts at the main menu"));
    if (!app.screen.empty()) {
        if (!mode.empty())
            return makeError("--screen does not go with " + mode +
                             (scored ? ", which shows nothing" : ", whose events lead to the screens"));
        if (!app.scene.empty())
            return makeError("--screen shows a screen of the game scene; it does not go with --scene");
        if (!isScreenName(app.screen))
            return makeError("--screen: the game has no screen '" + app.screen +
                             "' (its screens: " + screenList() + ")");
    }
    if (!cli.replay.empty() && !app.headless)
        return makeError("--replay plays the events back without a window; add --headless");
    if (!cli.record.empty() && (app.headless || !app.screenshot.empty()))
        return makeError(std::string("--record records a session in the window; it does not go with ") +
                         (app.headless ? "--headless" : "--screenshot"));
    // --record counts as a mode in the conflict tests but gives false here, because its session is
    // played in the window.
    return scored || !cli.replay.empty();
}

} // namespace pvgame
