// The command line as the program reads it: the engine's options and the game's, which the
// engine hands on; combinations that would leave an option unused are refused with exit code 2
// before anything runs.
#include "startup/game_modes.h"

#include "platform/app/application.h"
#include "platform/prefs/prefs_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each test runs the whole program inside the test process through runProgram and judges it by its
// exit code and the text caught from the two standard streams. Those streams and the environment
// belong to the process, so runs go one after another and whatever a test changes has to be put
// back. The table of refusals expects a message and no output, while the other tests expect
// success and look for text or for what a run left on disk.
struct ProgramRun {
    int code;
    std::string out, err;
};

ProgramRun runProgram(std::vector<std::string> args) {
    args.insert(args.begin(), "pinvale3d");
    std::vector<char*> argv;
    // The pointers are taken only after the program name is inserted, because the insert moves the
    // strings and may reallocate them. They stay valid while args is left unchanged, which covers
    // the whole run.
    for (std::string& a : args)
        argv.push_back(a.data());
    std::ostringstream out, err;
    // rdbuf returns the buffer it replaces, kept here so that it can be put back after the run.
    // The string streams die when this function returns, and std::cout must not still point at
    // them then.
    auto* oldOut = std::cout.rdbuf(out.rdbuf());
    auto* oldErr = std::cerr.rdbuf(err.rdbuf());
    int code = pv::runApplication(static_cast<int>(argv.size()), argv.data(), pvgame::gameHooks());
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    return {code, out.str(), err.str()};
}

TEST(CommandLine, RefusesWhatItWouldOtherwiseIgnore) {
    struct Case {
        std::vector<std::string> args;
        // A fragment to be found anywhere in the error text, so the wording around it may change
        // freely.
        const char* message;
    };
    // Range rows sit just outside what is accepted: --games 0 is below 1, and 432001 frames is one
    // above 432000. In '20x' the width 20 lies within 16 to 8192 but nothing follows the x, so the
    // message ends in got ''.
    const Case cases[] = {
        // Empty values are not "not given".
        {{"--headless", "--autoplay", ""}, "--autoplay: empty value"},
        {{"--quick-start", ""}, "--quick-start: empty value"},
        {{"--headless", "--scene", ""}, "--scene: empty value"},
        {{"--headless", "--replay", ""}, "--replay: empty value"},
        {{"--record", ""}, "--record: empty value"},
        {{"--data-dir", ""}, "--data-dir: empty value"},
        // Bad values, from both sides of the line.
        {{"--headless", "--autoplay", "pass:9"}, "--autoplay: match kind 'pass:9'"},
        {{"--quick-start", "double"}, "--quick-start: match kind 'double'"},
        {{"--headless", "--autoplay", "single", "--games", "0"}, "--games: expected a whole number from 1"},
        {{"--size", "20x"}, "--size: expected a whole number from 16 to 8192, got ''"},
        {{"--rolls"}, "--rolls: missing value"},
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        // Options that would do nothing.
        {{"--headless", "--screenshot", "x.png"}, "--screenshot draws with GL, which --headless leaves out"},
        {{"--screenshot", "f.png", "--screen", "Bogus"},
         "the game has no screen 'Bogus' (its screens: MainMenu,"},
        {{"--scene", "sandbox", "--screenshot", "f.png", "--screen", "Pause"}, "it does not go with --scene"},
        {{"--headless", "--games", "3"}, "--games counts the games of --autoplay"},
        {{"--headless", "--autoplay", "single", "--frames", "100"}, "--frames does not go with --autoplay"},
        {{"--headless", "--rolls", "10", "--frames", "100"}, "--frames does not go with --rolls"},
        {{"--headless", "--rolls", "10", "--screenshot", "a.png"}, "--screenshot does not go with --rolls"},
        {{"--frames", "10"}, "a window runs until it is closed"},
        {{"--headless", "--rolls", "10", "--autoplay", "single"},
         "--rolls and --autoplay are two different runs"},
        {{"--headless", "--replay", "a.jsonl", "--screen", "Pause"}, "--screen does not go with --replay"},
        {{"--headless", "--replay", "a.jsonl", "--quick-start", "single"},
         "--quick-start does not go with --replay"},
        {{"--replay", "a.jsonl"}, "--replay plays the events back without a window; add --headless"},
        {{"--headless", "--record", "a.jsonl"}, "--record records a session in the window"},
        {{"--record", "a.jsonl", "--screenshot", "a.png"}, "it does not go with --screenshot"},
        {{"--record", "a.jsonl", "--scene", "sandbox"}, "--scene does not go with --record"},
        {{"--headless", "--rolls", "10", "--size", "100x100"}, "--size does not go with --rolls"},
        {{"--headless", "--autoplay", "single", "--size", "100x100"}, "--size does not go with --autoplay"},
        {{"--headless", "--rolls", "10", "--seed", "3"}, "--seed does not go with --rolls"},
        {{"--rolls", "10", "--data-dir", "/tmp"},
         "--data-dir does not go with --rolls, which keeps no store"},
        {{"--headless", "--replay", "a.jsonl", "--frames", "0"}, "--frames 0 plays nothing of --replay"},
        {{"--headless", "--replay", "a.jsonl", "--frames", "432001"},
         "--frames: a replay runs at most 432000 frames"},
        // The second value would silently win.
        {{"--headless", "--seed", "1", "--seed", "2"}, "--seed is given twice"},
        {{"--headless", "--rolls", "10", "--rolls", "9"}, "--rolls is given twice"},
        {{"--data-dir", "a", "--data-dir", "b"}, "--data-dir is given twice"},
        {{"--headless", "--autoplay", "single", "--autoplay", "vs-cpu"}, "--autoplay is given twice"},
        {{"--headless", "--frames", "1", "--frames", "2"}, "--frames is given twice"},
        {{"--size", "100x100", "--size", "200x200"}, "--size is given twice"},
    };
    for (const Case& c : cases) {
        // Each argument is quoted so that an empty one still shows in a failure: --record with an
        // empty value reads '--record' ''.
        std::string line;
        for (const std::string& a : c.args)
            line += " '" + a + "'";
        ProgramRun r = runProgram(c.args);
        EXPECT_EQ(r.code, 2) << line;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << line << "\n" << r.err;
        EXPECT_EQ(r.out, "") << line;
    }
}

TEST(CommandLine, HelpListsTheEnginesAndTheGamesOptions) {
    ProgramRun r = runProgram({"--help"});
    EXPECT_EQ(r.code, 0);
    // The spaces on both sides make the whole name match: "  --screen " is not found in the entry
    // for --screenshot, where an s follows instead of a space.
    for (const char* option :
         {"--data-dir", "--assets", "--seed", "--headless", "--scene", "--frames", "--screenshot", "--screen",
          "--size", "--rolls", "--autoplay", "--games", "--quick-start", "--record", "--replay"})
        EXPECT_NE(r.out.find(std::string("  ") + option + " "), std::string::npos) << option;
}

// --rolls and --autoplay are tools: without --headless they used to write their games (a 300
// in the high scores) into the player's own store.
TEST(CommandLine, ToolsLeaveThePlayersStoreAlone) {
    // mkdtemp writes the directory's real name over the six X's, so this must be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/pv-xdg-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path home = pattern;
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer from getenv. Afterwards old only tells
    // whether the variable was set, which the copy cannot: unset and empty both give "".
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", pattern, 1);
    const std::vector<std::vector<std::string>> runs = {
        {"--rolls", "10 10 10 10 10 10 10 10 10 10 10 10"},
        {"--autoplay", "single", "--seed", "5"},
    };
    for (auto args : runs) {
        args.insert(args.end(), {"--assets", PV_SOURCE_DIR "/assets"});
        ProgramRun r = runProgram(args);
        // From the change of environment onwards the checks are EXPECT, which lets a failing test
        // carry on to the restore and the removal of the directory at the end.
        EXPECT_EQ(r.code, 0) << args[0] << ": " << r.err;
        EXPECT_FALSE(std::filesystem::exists(home / "pinvale3d" / "prefs.sqlite")) << args[0];
    }
    // With --data-dir the bot's games go where it says.
    ProgramRun r = runProgram({"--autoplay", "single", "--seed", "5", "--data-dir", (home / "bot").string(),
                               "--assets", PV_SOURCE_DIR "/assets"});
    EXPECT_EQ(r.code, 0) << r.err;
    // Entries are counted because the file's mere existence would not show that anything was
    // saved. The temporary store is gone by the end of this statement, before the directory is
    // removed.
    EXPECT_GT(pv::PrefsStore(home / "bot" / "prefs.sqlite").size(), 0u);
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(home);
}

TEST(CommandLine, AnEmptyRollsListIsAGameWithNoBalls) {
    // Unlike --autoplay or --record, --rolls accepts an empty value: the run succeeds and prints a
    // sheet whose score is still open, shown as -1.
    ProgramRun r = runProgram({"--headless", "--rolls", "", "--assets", PV_SOURCE_DIR "/assets"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find(R"("scores":[-1],"complete":false})"), std::string::npos) << r.out;
}

} // namespace
