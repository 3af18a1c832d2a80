/*
 * Turns the argument strings into an AppOptions, or into one error message naming what was
 * refused. A single cursor walks the list: the loop in parseCommandLine looks at the option under
 * it, and the value readers move it onto the option's value, so the loop's own step then lands on
 * the next option. Names the engine does not know go to the game's parser, which reads its values
 * through the same cursor. The first error ends the parse, and runApplication prints it and exits
 * with 2.
 */
#include "platform/app/command_line.h"

#include <charconv>
#include <set>

namespace pv {

// The next argument is taken whatever it looks like, so in "--seed -5" the "-5" is read as the
// value and then refused by the range check.
Result<std::string> ArgCursor::value(bool allowEmpty) {
    const std::string& name = option();
    if (i_ + 1 >= args_.size()) return makeError(name + ": missing value");
    const std::string& v = args_[++i_];
    if (v.empty() && !allowEmpty) return makeError(name + ": empty value");
    return v;
}

namespace {
// The whole text must be one number: "12x" stops before its end, an empty text has no digits, and
// a number too large for long long sets ec. All three are refused just like a number outside lo to
// hi, both of which are allowed.
Result<long long> toNumber(const std::string& option, const std::string& text, long long lo, long long hi) {
    long long v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size() || v < lo || v > hi)
        return makeError(option + ": expected a whole number from " + std::to_string(lo) + " to " +
                         std::to_string(hi) + ", got '" + text + "'");
    return v;
}
} // namespace

Result<long long> ArgCursor::number(long long lo, long long hi) {
    // Taken before value() moves the cursor, so that a range error names the option and not its
    // value.
    const std::string name = option();
    auto v = value();
    if (!v) return makeError(v.error());
    return toNumber(name, *v, lo, hi);
}

Result<std::pair<int, int>> ArgCursor::size(int lo, int hi) {
    const std::string name = option();
    auto v = value();
    if (!v) return makeError(v.error());
    // Splits at the first x: "540x960" gives 540 and 960. "540x" leaves an empty height and
    // "1x2x3" leaves "2x3", which toNumber refuses.
    size_t x = v->find('x');
    if (x == std::string::npos) return makeError(name + ": expected WxH, got '" + *v + "'");
    auto w = toNumber(name, v->substr(0, x), lo, hi);
    if (!w) return makeError(w.error());
    auto h = toNumber(name, v->substr(x + 1), lo, hi);
    if (!h) return makeError(h.error());
    return std::pair<int, int>(static_cast<int>(*w), static_cast<int>(*h));
}

// The game's lines go in unchanged after the engine's. Defaults quoted here are plain text: the
// 600 headless frames are also written in runApplication, and both must change together.
std::string usageText(const std::string& gameSection) {
    return "Usage: pinvale3d [options]\n"
           "Pinvale 3D, ten-pin bowling.\n\n"
           "  --help                 show this text\n"
           "  --version              print the version\n"
           "  --data-dir DIR         keep the preferences store and the shader cache in DIR\n"
           "  --assets DIR           read assets from DIR (default: next to the program, or the installed\n"
           "                         data folder; also $PV_ASSETS)\n"
           "  --seed N               seed the shared random generator\n"
           "  --headless             no window, no GL, no audio device; fixed 1/60 s frames\n"
           "  --scene NAME           run assets/scenes/NAME.json instead of the game\n"
           "  --frames N             headless: run N frames (default 600); with --screenshot: frames\n"
           "                         before the picture (default 10)\n"
           "  --screenshot FILE.png  render offscreen and write a PNG (with --screen, --size, --frames)\n"
           "  --screen NAME          the interface screen to show first\n"
           "  --size WxH             window or picture size in pixels (default: the largest portrait\n"
           "                         window the screen holds; 540x960 for pictures)\n"
           "  --verbose              log developer detail (debug lines) too\n"
           "  --quiet                show only errors on the terminal (the log file keeps the rest)\n" +
           gameSection;
}

// Reading goes on after --help or --version, so a bad option later in the line still gives an
// error instead of the help text.
Result<AppOptions> parseCommandLine(const std::vector<std::string>& args, const OptionParser& game) {
    AppOptions o;
    ArgCursor c(args);
    std::set<std::string> seen;
    for (; !c.atEnd(); c.next()) {
        const std::string a = c.option();
        // A second value would silently replace the first; the engine's options and the game's.
        if (a.starts_with("--") && !seen.insert(a).second)
            return makeError(a + " is given twice; give it once");
        auto text = [&](std::string& out) -> Result<void> {
            auto v = c.value();
            if (!v) return makeError(v.error());
            out = *v;
            return {};
        };
        // Starts as success, so plain switches pass the check at the end of the loop; only the
        // text options assign to it.
        Result<void> r;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--data-dir") {
            r = text(o.dataDir);
        } else if (a == "--assets") {
            r = text(o.assetsDir);
        } else if (a == "--scene") {
            r = text(o.scene);
        } else if (a == "--screenshot") {
            r = text(o.screenshot);
        } else if (a == "--screen") {
            r = text(o.screen);
        } else if (a == "--seed" || a == "--frames") {
            // The limits keep the casts below exact: the seed's is the largest uint32_t, and the
            // frame limit fits an int. Zero frames is a real request, since runApplication treats
            // only a negative count as not given.
            auto n = c.number(0, a == "--seed" ? 4294967295LL : 100000000LL);
            if (!n) return makeError(n.error());
            if (a == "--seed")
                o.seed = static_cast<uint32_t>(*n);
            else
                o.frames = static_cast<int>(*n);
        } else if (a == "--size") {
            auto s = c.size(16, 8192);
            if (!s) return makeError(s.error());
            o.width = s->first;
            o.height = s->second;
        } else {
            // Asked last, so the game cannot take over an engine option. False means it does not
            // know the argument either, and a stray word without dashes ends here too.
            auto taken = game ? game(c) : Result<bool>(false);
            if (!taken) return makeError(taken.error());
            if (!*taken) return makeError("unknown option '" + a + "' (see --help)");
        }
        if (!r) return makeError(r.error());
    }
    // Checked after the loop, so the order of the two does not matter.
    if (o.verbose && o.quiet) return makeError("--verbose and --quiet contradict each other; give one");
    return o;
}

} // namespace pv
