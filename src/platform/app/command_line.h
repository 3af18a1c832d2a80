// The command line of pinvale3d (see README "Command line"). The engine reads its own options
// and offers every other one to the game, which reads the rest with the same ArgCursor, so that
// both sides refuse a missing, empty or out-of-range value in the same words.
#pragma once

#include "platform/core/result.h"

#include <cstdint>
#include <functional>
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
    std::string screen;           // --screen NAME
    int width = 0, height = 0;    // --size WxH
    bool verbose = false;         // --verbose: debug lines too
    bool quiet = false;           // --quiet: errors only on the terminal
};

// Walks the arguments; option() is the one being read, its values follow it.
class ArgCursor {
public:
    explicit ArgCursor(const std::vector<std::string>& args) : args_(args) {}

    bool atEnd() const { return i_ >= args_.size(); }
    const std::string& option() const { return args_[i_]; }
    // Moves past the option and the values it took.
    void next() { ++i_; }

    // The next argument as the option's value; an empty one is refused unless allowed.
    Result<std::string> value(bool allowEmpty = false);
    // The value as a whole number in [lo, hi].
    Result<long long> number(long long lo, long long hi);
    // The value as WxH, each side in [lo, hi].
    Result<std::pair<int, int>> size(int lo, int hi);

private:
    const std::vector<std::string>& args_;
    size_t i_ = 0;
};

// Offered each option the engine does not know: reads it (and its values) and returns true,
// false when it does not know it either, or an error for a bad value.
using OptionParser = std::function<Result<bool>(ArgCursor&)>;

// Parses argv[1..]; an error text for anything neither side understands.
Result<AppOptions> parseCommandLine(const std::vector<std::string>& args, const OptionParser& game = {});
// The engine's options, then the game's section (already formatted like the engine's lines).
std::string usageText(const std::string& gameSection = {});

} // namespace pv
