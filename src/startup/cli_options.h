// The game's own options: the engine reads its options and hands these to the game (see
// GameHooks), which reads them with the engine's ArgCursor and judges how they combine.
#pragma once

#include "platform/app/command_line.h"

#include <optional>
#include <string>

namespace pvgame {

struct CliOptions {
    std::optional<std::string> rolls; // --rolls "10 7 3 ...": empty is a game with no balls
    std::string autoplay;             // --autoplay single|vs-cpu|pass:N
    std::optional<int> games;         // --games K (with --autoplay)
    std::string quickStart;           // --quick-start MODE
    std::string record;               // --record FILE
    std::string replay;               // --replay FILE
    std::string language;             // --language CODE: this run's language, not stored
};

// Reads one of the options above at the cursor: true when it was one of them.
pv::Result<bool> parseCliOption(pv::ArgCursor& cursor, CliOptions& options);

// The game's lines of --help.
std::string cliUsage();

// Refuses combinations that would leave an option unused. True when one of the game's modes
// (--rolls, --autoplay, --replay) takes the run.
pv::Result<bool> checkCliOptions(const CliOptions& cli, const pv::AppOptions& app);

// The names of the game's screens, for --screen.
bool isScreenName(const std::string& name);

} // namespace pvgame
