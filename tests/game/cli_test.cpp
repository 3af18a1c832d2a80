// The game's command-line runs, in process: --rolls (sheets of exact pin counts, refusals of
// sequences that cannot happen) and --autoplay (whole games with real physics, the bot on the
// pointer path), whose output must repeat for a seed.
#include "harness/autoplay.h"
#include "harness/rolls.h"
#include "match/mainScript.h"

#include "platform/core/engine.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

namespace {

pv::EngineDesc headless(uint32_t seed = 5489u, int width = 0, int height = 0) {
    pv::EngineDesc d;
    d.headless = true;
    d.seed = seed;
    if (width > 0) {
        d.screenWidth = width;
        d.screenHeight = height;
    }
    d.assetsDir = PV_SOURCE_DIR "/assets";
    return d;
}

struct CliRun {
    int code;
    std::string out, err;
};

// Every call builds a new engine, so no sheet or turn carries over from one case to the next. The
// streams are passed in, which leaves std::cout alone.
CliRun rolls(const std::string& balls) {
    pv::Engine engine(headless());
    std::ostringstream out, err;
    int code = pvgame::runRolls(engine, balls, out, err);
    return {code, out.str(), err.str()};
}

CliRun autoplay(const std::string& mode, uint32_t seed, pvgame::AutoplayResult* result = nullptr,
                int games = 1, int width = 0, int height = 0) {
    pv::Engine engine(headless(seed, width, height));
    std::ostringstream out, err;
    auto r = pvgame::runAutoplay(engine, mode, games, seed, out, err);
    if (result) *result = r;
    return {r.exitCode, out.str(), err.str()};
}

} // namespace

// The whole line is compared, newline included, so a change in field order or spacing fails here
// too.
TEST(RollsOption, PrintsTheSheetAsOneJsonLine) {
    struct Case {
        const char* balls;
        const char* expected;
    };
    // A player has 21 cells: two for each of the first nine frames and three for the tenth. A
    // strike before the tenth fills its pair as X and -. In "7,2 10 7 3 5" frame 1 gives 9, the
    // strike adds 10+7+3 to reach 29, and the spare adds 10+5 to reach 44. Frame 4 has only its
    // first ball, so it and all later totals stay -1.
    const Case cases[] = {
        {"10 10 10 10 10 10 10 10 10 10 10 10",
         R"({"mode":"single","players":1,"names":["玩家1"],"cells":[["X","-","X","-","X","-","X","-","X","-","X","-",)"
         R"("X","-","X","-","X","-","X","X","X"]],"totals":[[30,60,90,120,150,180,210,240,270,300]],"scores":[300],)"
         R"("complete":true})"
         "\n"},
        {"7,2 10 7 3 5",
         R"({"mode":"single","players":1,"names":["玩家1"],"cells":[["7","2","X","-","7","/","5","","","","","","",)"
         R"("","","","","","","",""]],"totals":[[9,29,44,-1,-1,-1,-1,-1,-1,-1]],"scores":[-1],"complete":false})"
         "\n"},
        {"",
         R"({"mode":"single","players":1,"names":["玩家1"],"cells":[["","","","","","","","","","","","","","","",)"
         R"("","","","","",""]],"totals":[[-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]],"scores":[-1],"complete":false})"
         "\n"},
    };
    for (const Case& c : cases) {
        CliRun r = rolls(c.balls);
        EXPECT_EQ(r.code, 0) << c.balls << ": " << r.err;
        EXPECT_EQ(r.out, c.expected) << c.balls;
    }
}

TEST(RollsOption, RefusesSequencesThatCannotHappen) {
    struct Case {
        const char* balls;
        const char* message;
    };
    // Balls are counted from 1 across the whole game. Eighteen zeros fill nine frames; 9 1 is then
    // a spare that earns one more ball, so the game is over at 21 and the next 10 is ball 22. In
    // the following case the strike in frame 10 sets a new rack, 5 leaves five pins standing, and
    // 6 is too many.
    const Case cases[] = {
        {"7 11", "ball 2 (11): a ball knocks down 0 to 10 pins"},
        {"-1", "ball 1 (-1): a ball knocks down 0 to 10 pins"},
        {"10 7 4", "ball 3 (4): only 3 pins are standing in frame 2"},
        {"0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 9 1 10 10 ",
         "ball 22 (10): the game is already complete after 21 balls"},
        {"0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 10 5 6", "ball 21 (6): only 5 pins are standing in frame 10"},
        {"7 x", "ball 2: 'x' is not a pin count"},
        {"3 4.5", "ball 2: '4.5' is not a pin count"},
    };
    for (const Case& c : cases) {
        CliRun r = rolls(c.balls);
        EXPECT_EQ(r.code, 2) << c.balls;
        EXPECT_EQ(r.out, "") << c.balls;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.balls << ": " << r.err;
    }
}

TEST(AutoplayOption, RefusesAnUnknownMode) {
    // One and five players are both out of range for pass:N, and a missing count is refused in the
    // same way.
    for (const char* mode : {"double", "pass:1", "pass:5", "pass:"}) {
        CliRun r = autoplay(mode, 1);
        EXPECT_EQ(r.code, 2) << mode;
        EXPECT_NE(r.err.find("expected single, vs-cpu or pass:N"), std::string::npos) << r.err;
    }
}

namespace {
// Cells hold only the marks of a sheet; totals never fall and stay within a game's range.
void expectValidSheets(const std::string& line, int players) {
    const std::regex cellsRe(R"("cells":\[(.*)\],"totals":\[(.*)\],"scores")");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(line, m, cellsRe)) << line;
    // These must be named strings, because the regex iterators below keep pointing into them while
    // they step.
    const std::string cells = m[1], totals = m[2];
    // The pattern itself contains a parenthesis followed by a quote, which would end a plain raw
    // string; hence the re delimiter.
    const std::regex mark(R"re("([^"]*)")re");
    int n = 0;
    for (auto it = std::sregex_iterator(cells.begin(), cells.end(), mark); it != std::sregex_iterator();
         ++it, ++n)
        EXPECT_TRUE(std::regex_match((*it)[1].str(), std::regex(R"(X|/|-|[0-9]|)"))) << (*it)[1].str();
    EXPECT_EQ(n, 21 * players);
    const std::regex row(R"(\[([^\]]*)\])");
    int rows = 0;
    for (auto it = std::sregex_iterator(totals.begin(), totals.end(), row); it != std::sregex_iterator();
         ++it, ++rows) {
        std::istringstream in((*it)[1].str());
        int prev = 0, count = 0;
        std::string value;
        while (std::getline(in, value, ',')) {
            // prev starts at 0, so a -1 left by an unfinished frame fails the first check: only
            // complete sheets pass. The step of at most 30 is what a strike followed by two more
            // strikes is worth.
            const int v = std::stoi(value);
            EXPECT_GE(v, prev) << line;
            EXPECT_LE(v - prev, 30) << line;
            prev = v;
            ++count;
        }
        EXPECT_EQ(count, 10);
        // After the loop prev holds the last total of the row, the player's final score.
        EXPECT_LE(prev, 300);
    }
    EXPECT_EQ(rows, players);
}

// Real time differs from run to run even when the game is the same, so the field is cut before two
// lines are compared. What remains is no longer proper JSON and serves only for that comparison.
std::string withoutWallTime(const std::string& line) {
    return std::regex_replace(line, std::regex(R"("wall_seconds":[0-9.]+)"), "");
}
} // namespace

TEST(AutoplayOption, APhysicsGameAgainstTheComputerFinishesWithValidSheets) {
    pvgame::AutoplayResult result;
    CliRun r = autoplay("vs-cpu", 11, &result);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find(R"("mode":"vs-cpu","players":2,"names":["玩家1","电脑"])"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(R"("complete":true)"), std::string::npos);
    for (const char* field :
         {"\"strikes\":[", "\"spares\":[", "\"gutters\":[", "\"sim_seconds\":", "\"wall_seconds\":"})
        EXPECT_NE(r.out.find(field), std::string::npos) << field;
    expectValidSheets(r.out, 2);
    // The bot bowled through the gesture: eleven or twelve first balls at a full rack, and a
    // sensible game (a bot that cannot hit the pins would average near zero).
    EXPECT_GE(result.firstBalls, 10);
    // The average must be above five pins: with 10 first balls, 50 pins fail and 51 pass.
    EXPECT_GT(result.firstBallPins, 5 * result.firstBalls);
    EXPECT_GT(result.simSeconds, 60.0);
}

TEST(AutoplayOption, TheSameSeedPlaysTheSameGame) {
    // The third run guards the comparison of the first two: if the seed were ignored, those would
    // still agree, but the game of seed 8 would match them as well.
    CliRun a = autoplay("single", 7), b = autoplay("single", 7), c = autoplay("single", 8);
    ASSERT_EQ(a.code, 0) << a.err;
    ASSERT_EQ(b.code, 0) << b.err;
    expectValidSheets(a.out, 1);
    EXPECT_EQ(withoutWallTime(a.out), withoutWallTime(b.out));
    EXPECT_NE(withoutWallTime(a.out), withoutWallTime(c.out)) << "another seed, another game";
}

// In a window wider than the interface column the throw strip is the column: the bot aims with
// the column's width, and its balls meet the rack as near their aim as in a portrait window (a
// bot that scales its swipes to the whole window swings its hooks about twice as wide of it).
TEST(AutoplayOption, AWideWindowIsAimedWithinTheInterfaceColumn) {
    pvgame::AutoplayResult tall, wide;
    CliRun a = autoplay("single", 3, &tall, 4, 540, 960);
    CliRun b = autoplay("single", 3, &wide, 4, 1920, 960);
    ASSERT_EQ(a.code, 0) << a.err;
    ASSERT_EQ(b.code, 0) << b.err;
    ASSERT_GT(tall.aimSpread[0], 0.0f);
    ASSERT_GT(tall.aimSpread[1], 0.0f);
    for (int style : {0, 1}) {
        SCOPED_TRACE(style == 0 ? "hook" : "steered");
        EXPECT_LT(wide.aimSpread[style], 1.3f * tall.aimSpread[style])
            << "spread at the rack: " << wide.aimSpread[style] << " wide, " << tall.aimSpread[style]
            << " portrait";
    }
}
