// Which badge each ball earns from its sheet: strike, double, turkey and a new run after it,
// spare, gutter, and nothing for an ordinary count.
#include "support/rules_lane.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using scoring::Badge;
constexpr Badge X = Badge::Strike, SP = Badge::Spare, D = Badge::Double, T = Badge::Turkey, G = Badge::Gutter,
                NONE = Badge::None;

TEST(Badges, EachBallEarnsTheBadgeItsSheetSays) {
    struct Ball {
        // The pins this ball itself knocks down, not the rack's running count: 4 and then 6 make
        // the spare below.
        int pins;
        // Kept apart from the pins, since a ball can miss everything without finding the gutter,
        // or find it and still score, as 5 pins with a gutter do.
        bool gutter;
    };
    struct Case {
        const char* name;
        std::vector<Ball> balls;
        std::vector<Badge> badges;
    };
    // A strike is a double here when the ball before it also took ten pins, even as a spare: 0,
    // 10, 10 ends in D, while 5, 5, 10 ends in X. After a turkey the count starts again, so the
    // fourth strike is a plain X.
    const Case cases[] = {
        {"four strikes", {{10, 0}, {10, 0}, {10, 0}, {10, 0}}, {X, D, T, X}},
        {"strike, open frame, two strikes",
         {{10, 0}, {3, 0}, {4, 0}, {10, 0}, {10, 0}},
         {X, NONE, NONE, X, D}},
        {"spare after a gutter first ball, then a strike", {{0, 1}, {10, 0}, {10, 0}}, {G, SP, D}},
        {"a miss that finds no gutter shows nothing", {{0, 0}, {5, 1}}, {NONE, G}},
        {"a spare wins over the gutter", {{4, 0}, {6, 1}}, {NONE, SP}},
        {"twelve strikes", std::vector<Ball>(12, {10, 0}), {X, D, T, X, D, T, X, D, T, X, D, T}},
        {"a spare between strikes breaks the run",
         {{10, 0}, {5, 0}, {5, 0}, {10, 0}, {10, 0}, {10, 0}},
         {X, NONE, SP, X, D, T}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new lane for each case, so that no run of strikes carries over into the next one.
        pvtest::RulesLane lane;
        std::vector<Badge> got;
        for (const Ball& b : c.balls)
            got.push_back(lane.bowl(b.pins, b.gutter));
        EXPECT_EQ(got, c.badges);
    }
}

TEST(Badges, ATurkeyStartsTheNextRunAfterItsBall) {
    pvtest::RulesLane lane;
    for (int i = 0; i < 3; ++i)
        lane.bowl(10);
    EXPECT_EQ(lane.sheet(0).lastTurkeyHappened, 3); // the turkey was ball 2
}

} // namespace
