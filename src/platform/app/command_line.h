// The command line of pinvale3d (see README "Command line").
#pragma once

#include "platform/core/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pv {

struct AppOptions {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::string dataDir;          // --data-dir
    std::string assetsDir;        // --assets (or $PV_ASSETS)
    std::optional<uint32_t> seed; // --seed
    std::string scene;            // --scene: run this scene instead of the game
    int frames = -1;              // --frames: headless frame count, or screenshot delay
    std::string screenshot;       // --screenshot FILE.png
    std::string screen;           // --screen NAME (with --screenshot)
    int width = 0, height = 0;    // --size WxH
    std::string autoplay;         // --autoplay single|vs-cpu|pass:N
    int games = 1;                // --games K
    std::string rolls;            // --rolls "10 7 3 ..."
    std::string quickStart;       // --quick-start MODE (development)
};

// Parses argv[1..]; an error text for anything it does not understand.
Result<AppOptions> parseCommandLine(const std::vector<std::string>& args);
std::string usageText();

} // namespace pv
