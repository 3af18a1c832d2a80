/*
 * Runs a bot through the game's practice mode and reports how often it converts a given leave. The
 * text after the mode's prefix becomes the leave, the game scene is loaded, and the bot is hooked
 * in around each engine frame. The game's own try counter drives the loop, so an attempt ends when
 * that counter moves. The JSON result goes to out and messages go to err, so out can be parsed by
 * a program.
 */
#include "harness/practice_run.h"

#include "harness/bowler_bot.h"
#include "harness/sheet_json.h"
#include "match/mainScript.h"
#include "platform/core/engine.h"
#include "records/leave_stats.h"
#include "startup/match_setup.h"

#include <cstdio>

namespace pvgame {

namespace {
// One attempt takes a few seconds of game time; one that has not ended after a minute is stuck.
constexpr int kMaxFramesPerAttempt = static_cast<int>(60 / pv::kHeadlessFrameStep);
} // namespace

bool isPracticeRun(const std::string& mode) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test. A
    // bare "practice:" passes too, with an empty leave text left to parse.
    return mode.rfind(kPracticePrefix, 0) == 0;
}

std::optional<uint16_t> practiceLeaveOf(const std::string& mode) {
    if (!isPracticeRun(mode)) return std::nullopt;
    // The prefix check above must come first: substr throws when the string is shorter than the
    // prefix.
    return records::parseLeave(std::string_view(mode).substr(kPracticePrefix.size()));
}

int runPracticeAutoplay(pv::Engine& engine, const std::string& mode, int attempts, uint32_t seed,
                        std::ostream& out, std::ostream& err) {
    const auto leave = practiceLeaveOf(mode);
    if (!leave) {
        err << "pinvale3d: --autoplay: '" << mode << "' is no practice leave\n";
        return 2;
    }
    std::string error;
    mainScript* game = loadGameScene(engine, error);
    if (!game) {
        err << "pinvale3d: --autoplay: " << error << "\n";
        return 1;
    }
    engine.time().timeScale = 1;
    BowlerBot bot(engine, *game, seed ^ computer::bot::kSeedMix);
    game->startPractice(*leave);
    int frames = 0;
    while (game->practiceTries() < attempts) {
        const int before = game->practiceTries();
        // The attempt lasts until the game counts another try, converted or not. A stuck attempt
        // or a quit request ends the run with code 1 and no JSON line.
        for (int f = 0; game->practiceTries() == before; ++f) {
            if (f > kMaxFramesPerAttempt || engine.quitRequested()) {
                err << "pinvale3d: --autoplay: practice attempt " << before + 1 << " did not end\n";
                return 1;
            }
            bot.beforeFrame();
            engine.frame(pv::kHeadlessFrameStep);
            bot.afterFrame();
            ++frames;
        }
    }
    const int made = game->practiceMade();
    const int tries = game->practiceTries();
    char rate[32];
    // With 3 of 4 converted this gives 0.750, and 75% in the line on err. Zero tries give 0
    // instead of a division by zero.
    std::snprintf(rate, sizeof rate, "%.3f", tries ? static_cast<double>(made) / tries : 0.0);
    out << "{\"mode\":\"practice\",\"leave\":" << jsonString(records::leaveName(*leave))
        << ",\"attempts\":" << tries << ",\"converted\":" << made << ",\"conversion_rate\":" << rate
        << ",\"sim_seconds\":" << frames * static_cast<double>(pv::kHeadlessFrameStep) << "}\n";
    char line[160];
    std::snprintf(line, sizeof line, "bot: practice %s, %d attempts, %d converted (%.0f%%)\n",
                  records::leaveName(*leave).c_str(), tries, made, tries ? 100.0 * made / tries : 0.0);
    err << line;
    return 0;
}

} // namespace pvgame
