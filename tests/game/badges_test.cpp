// Shot badges on the real scene: the controller shows the badge the rules choose (the choice
// itself: tests/unit/scoring/badges_test.cpp), and the badge's springy life on screen.
#include "game_fixture.h"

#include "platform/core/node.h"
#include "scoring/termScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using pvtest::GameFixture;

namespace {

struct BadgeFixture : GameFixture {
    BadgeFixture() { startMatch(); }
    // Records one ball of `pins` through the shot resolution; the badge it earned, or -1.
    int bowl(int pins, bool gutter = false) {
        // Switched off first, so that a badge found on after the ball belongs to this ball.
        game->termDisplayObj->setActive(false);
        // Takes the lowest-numbered pins that still stand: after a 3, a 4 fells pins 3 to 6.
        for (int i = 0, left = pins; i < 10 && left > 0; ++i)
            if (game->fallenArray[static_cast<size_t>(i)] == 0) {
                game->fallTriggerOnExit(i);
                --left;
            }
        game->enteredGutterballTrigger = gutter;
        game->resetBall();
        const bool shown = game->termDisplayObj->activeSelf();
        frames(1);
        return shown ? termScript::termToShow : -1;
    }
};

constexpr int X = termScript::STRIKE, SP = termScript::SPARE, D = termScript::DOUBLE, T = termScript::TURKEY,
              G = termScript::GUTTER, NONE = -1;

TEST(Badges, EveryKindOfBadgeReachesTheDisplay) {
    BadgeFixture f;
    std::vector<int> got;
    got.push_back(f.bowl(0, true));
    for (int pins : {10, 10, 10, 3, 4, 10})
        got.push_back(f.bowl(pins));
    // Ten pins after the gutter ball make a spare, and the spare counts toward the run: the next
    // strike shows as a double and the one after it as a turkey. The open frame of 3 and 4 ends
    // the run, so the last ball is a plain strike.
    EXPECT_EQ(got, (std::vector<int>{G, SP, D, T, NONE, NONE, X}));
}

TEST(Badges, TwelveStrikesShowStrikeDoubleTurkeyFourTimes) {
    BadgeFixture f;
    std::vector<int> got;
    for (int i = 0; i < 12; ++i)
        got.push_back(f.bowl(10));
    // Ten frames of strikes take two bonus balls, hence twelve; the badges start over after each
    // turkey.
    EXPECT_EQ(got, (std::vector<int>{X, D, T, X, D, T, X, D, T, X, D, T}));
}

TEST(Badges, TheBadgeSpringsUpHoldsAndSwitchesItselfOff) {
    BadgeFixture f;
    f.bowl(10);
    auto* badge = f.game->termDisplayObj->getComponent<termScript>();
    ASSERT_NE(badge, nullptr);
    float peak = 0;
    int framesOn = 0;
    // The limit of 400 frames ends the loop if the badge never goes off, and the checks below then
    // fail.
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
