#include "platform/app/command_line.h"

#include <charconv>

namespace pv {

namespace {
Result<long long> parseNumber(const std::string& option, const std::string& text, long long lo,
                              long long hi) {
    long long v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size() || v < lo || v > hi)
        return makeError(option + ": expected a whole number from " + std::to_string(lo) + " to " +
                         std::to_string(hi) + ", got '" + text + "'");
    return v;
}
} // namespace

std::string usageText() {
    return "Usage: pinvale3d [options]\n"
           "Pinvale 3D, ten-pin bowling.\n\n"
           "  --help                 show this text\n"
           "  --version              print the version\n"
           "  --data-dir DIR         keep the preferences store in DIR\n"
           "  --assets DIR           read assets from DIR (default: next to the program; or $PV_ASSETS)\n"
           "  --seed N               seed the shared random generator\n"
           "  --headless             no window, no GL, no audio device; fixed 1/60 s frames\n"
           "  --scene NAME           run assets/scenes/NAME.json instead of the game\n"
           "  --frames N             headless: run N frames (default 600)\n"
           "  --screenshot FILE.png  render offscreen and write a PNG (with --screen, --size, --frames)\n"
           "  --screen NAME          the interface screen to show in the screenshot\n"
           "  --size WxH             window or picture size in pixels (default 540x960)\n"
           "  --autoplay MODE        headless: a bot bowls; MODE is single, vs-cpu or pass:N\n"
           "  --games K              with --autoplay: number of games (default 1)\n"
           "  --rolls \"10 7 3 ...\"   headless: score one player's balls and print the sheet\n"
           "  --quick-start MODE     start a game at once (single, vs-cpu, pass:N)\n";
}

Result<AppOptions> parseCommandLine(const std::vector<std::string>& args) {
    AppOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto next = [&](std::string& out) -> Result<void> {
            if (i + 1 >= args.size()) return makeError(a + ": missing value");
            out = args[++i];
            return {};
        };
        std::string value;
        if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--version")
            o.version = true;
        else if (a == "--headless")
            o.headless = true;
        else if (a == "--data-dir" || a == "--assets" || a == "--scene" || a == "--screenshot" ||
                 a == "--screen" || a == "--autoplay" || a == "--rolls" || a == "--quick-start") {
            if (auto r = next(value); !r) return makeError(r.error());
            if (a == "--data-dir")
                o.dataDir = value;
            else if (a == "--assets")
                o.assetsDir = value;
            else if (a == "--scene")
                o.scene = value;
            else if (a == "--screenshot")
                o.screenshot = value;
            else if (a == "--screen")
                o.screen = value;
            else if (a == "--autoplay")
                o.autoplay = value;
            else if (a == "--rolls")
                o.rolls = value;
            else
                o.quickStart = value;
        } else if (a == "--seed" || a == "--frames" || a == "--games") {
            if (auto r = next(value); !r) return makeError(r.error());
            long long hi = a == "--seed" ? 4294967295LL : 100000000LL;
            auto n = parseNumber(a, value, a == "--games" ? 1 : 0, hi);
            if (!n) return makeError(n.error());
            if (a == "--seed")
                o.seed = static_cast<uint32_t>(*n);
            else if (a == "--frames")
                o.frames = static_cast<int>(*n);
            else
                o.games = static_cast<int>(*n);
        } else if (a == "--size") {
            if (auto r = next(value); !r) return makeError(r.error());
            size_t x = value.find('x');
            if (x == std::string::npos) return makeError("--size: expected WxH, got '" + value + "'");
            auto w = parseNumber("--size", value.substr(0, x), 16, 8192);
            auto h = parseNumber("--size", value.substr(x + 1), 16, 8192);
            if (!w) return makeError(w.error());
            if (!h) return makeError(h.error());
            o.width = static_cast<int>(*w);
            o.height = static_cast<int>(*h);
        } else {
            return makeError("unknown option '" + a + "' (see --help)");
        }
    }
    return o;
}

} // namespace pv
