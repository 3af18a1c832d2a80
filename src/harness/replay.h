// --replay: plays a session file (see replay_file.h) back headless through the engine's input
// queue, the one the window feeds, at fixed frames of pv::kHeadlessFrameStep, then prints the
// end state as one JSON line:
//   {"screen":..,"paused":..,"timeScale":..,"sheet":{..as --rolls..},"prefs":{every key: value}}
// The same file and seed give the same line, byte for byte.
#pragma once

#include "platform/base/math.h"
#include "platform/core/result.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

namespace pv {
class Engine;
}
class mainScript;

namespace pvgame {

struct ReplayRun {
    std::string file;
    std::optional<uint32_t> seed;            // else the file's
    std::optional<std::pair<int, int>> size; // else the file's
    std::optional<int> frames;               // else up to the end line (or the last event)
    std::string screenshot;                  // a PNG of the last frame, drawn offscreen
    std::string language;                    // else the file's, else Chinese
};

// Exit code: 0 with the state line on out; 2 for a file that cannot be played (a malformed
// line, a click on a node that is missing or hidden), naming the file and the line; 1 when the
// game scene or the offscreen context cannot be had.
int runReplay(pv::Engine& engine, const ReplayRun& run, std::ostream& out, std::ostream& err);

// Where a click on a node lands: the centre of its rectangle on screen (origin bottom left).
pv::Result<pv::Vec2> nodeCentre(pv::Engine& engine, const std::string& path);
// Session runs (--record, --replay, the monkey) play offline: the promotion panel's network
// outcome is no part of a session file, so without an HTTP client the panel stays closed and a
// file plays the same whatever the network does.
void playOffline(pv::Engine& engine);

// The state line of the current game.
std::string stateJson(pv::Engine& engine, const mainScript& game);

} // namespace pvgame
