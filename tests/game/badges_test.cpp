// Shot badges on the real scene: which badge each ball earns from the sheet (strike, spare,
// double, turkey, gutter, none), and the badge's springy life on screen.
#include "game_fixture.h"

#include "platform/core/node.h"
#include "scoring/termScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using pvtest::GameFixture;

namespace {

// Starts with a match under way and feeds it balls by calling the pin trigger and the shot
// resolution directly, so no ball has to roll.
struct BadgeFixture : GameFixture {
    BadgeFixture() { startMatch(); }
    // Records one ball of `pins` through the shot resolution; the badge it earned, or -1.
    int bowl(int pins, bool gutter = false) {
        // Switched off first, so a badge still up from the ball before is not counted for this
        // one.
        game->termDisplayObj->setActive(false);
        // Fells the lowest-numbered standing pins: after a first ball of 3 took pins 0 to 2, a
        // ball of 4 takes 3 to 6.
        for (int i = 0, left = pins; i < 10 && left > 0; ++i)
            if (game->fallenArray[static_cast<size_t>(i)] == 0) {
                game->fallTriggerOnExit(i);
                --left;
            }
        // Set for each ball, before resetBall() resolves it, so no earlier value carries over.
        game->enteredGutterballTrigger = gutter;
        game->resetBall();
        // Read before a frame runs: the resolution itself must switch the badge on.
        const bool shown = game->termDisplayObj->activeSelf();
        frames(1);
        return shown ? termScript::termToShow : -1;
    }
};

// NONE equals what bowl() returns when no badge came up, so it can stand in the expected lists.
constexpr int X = termScript::STRIKE, SP = termScript::SPARE, D = termScript::DOUBLE, T = termScript::TURKEY,
              G = termScript::GUTTER, NONE = -1;

TEST(Badges, EachBallEarnsTheBadgeItsSheetSays) {
    struct Ball {
        int pins;
        bool gutter;
    };
    struct Case {
        const char* name;
        std::vector<Ball> balls;
        std::vector<int> badges;
    };
    // Each list of badges has one entry per ball. A fourth strike in a row starts again at X, and
    // the open frame of 3 and 4 breaks the run, so the next strike is X too. A spare counts toward
    // the run: the strike after it is expected to show D.
    const Case cases[] = {
        {"four strikes", {{10, 0}, {10, 0}, {10, 0}, {10, 0}}, {X, D, T, X}},
        {"strike, open frame, two strikes",
         {{10, 0}, {3, 0}, {4, 0}, {10, 0}, {10, 0}},
         {X, NONE, NONE, X, D}},
        {"spare after a gutter first ball, then a strike", {{0, 1}, {10, 0}, {10, 0}}, {G, SP, D}},
        {"a miss that finds no gutter shows nothing", {{0, 0}, {5, 1}}, {NONE, G}},
        {"a spare wins over the gutter", {{4, 0}, {6, 1}}, {NONE, SP}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new match for each case, so no run of strikes carries over.
        BadgeFixture f;
        std::vector<int> got;
        for (const Ball& b : c.balls)
            got.push_back(f.bowl(b.pins, b.gutter));
        EXPECT_EQ(got, c.badges);
    }
}

// Twelve strikes fill one player's whole game, nine frames and three balls in the tenth, so the
// cycle of three is checked through the last frame.
TEST(Badges, TwelveStrikesShowStrikeDoubleTurkeyFourTimes) {
    BadgeFixture f;
    std::vector<int> got;
    for (int i = 0; i < 12; ++i)
        got.push_back(f.bowl(10));
    EXPECT_EQ(got, (std::vector<int>{X, D, T, X, D, T, X, D, T, X, D, T}));
}

TEST(Badges, TheBadgeSpringsUpHoldsAndSwitchesItselfOff) {
    BadgeFixture f;
    // bowl() has already run one frame, which framesOn misses; that 1/60 s is well within the 0.15
    // s tolerance below.
    f.bowl(10);
    auto* badge = f.game->termDisplayObj->getComponent<termScript>();
    ASSERT_NE(badge, nullptr);
    float peak = 0;
    int framesOn = 0;
    // The limit of 400 frames, about 6.7 s, ends the loop if the badge never switches off; the
    // last check then fails.
    while (f.game->termDisplayObj->activeSelf() && framesOn < 400) {
        f.frames(1);
        ++framesOn;
        peak = std::max(peak, badge->size());
        if (framesOn == 60) {
            EXPECT_NEAR(badge->size(), 1.0f, 0.02f) << "settled after a second";
        }
    }
    EXPECT_NEAR(peak, 1.33f, 0.02f) << "it overshoots like a spring";
    EXPECT_NEAR(framesOn / 60.0f, 2.2f, 0.15f) << "on screen for about 2.2 s";
    EXPECT_FALSE(f.game->termDisplayObj->activeSelf());
}

} // namespace
