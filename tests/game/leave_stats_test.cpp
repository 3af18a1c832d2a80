// Leaves as text and masks, splits, and the figures the ball log gives a player.
#include "records/leave_stats.h"

#include <gtest/gtest.h>

namespace {

using records::BallRow;

// A leave is a text of pin numbers joined by dashes and, as a mask, one bit per pin: pin n is bit
// n - 1. So "3-6-10" is 0x004 + 0x020 + 0x200 = 0x224, and the full rack of ten pins is 0x3ff.
TEST(Leaves, TextAndMask) {
    struct Case {
        const char* text;
        std::optional<uint16_t> mask;
    };
    const Case cases[] = {
        {"10", 0x200},
        {"7", 0x040},
        {"7-10", 0x240},
        {"3-6-10", 0x224},
        {"2-4-5-8", 0x09a},
        {"1-2-4-7", 0x04b},
        {"1-2-3-4-5-6-7-8-9-10", 0x3ff},
        {"10-7", 0x240}, // any order, written back in pin order
        {"", std::nullopt},
        {"0", std::nullopt},
        {"11", std::nullopt},
        {"7-7", std::nullopt},
        {"7-", std::nullopt},
        {"-7", std::nullopt},
        {"7--10", std::nullopt},
        {"7,10", std::nullopt},
        {"7 10", std::nullopt},
        {"0010", std::nullopt},
        {"x", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(records::parseLeave(c.text), c.mask);
        // The round trip compares masks, not texts, so "10-7" passes although leaveName writes it
        // back as "7-10". Entries that expect no mask have nothing to name and stop here.
        if (c.mask) {
            EXPECT_EQ(records::parseLeave(records::leaveName(*c.mask)), c.mask);
        }
    }
    EXPECT_EQ(records::leaveName(0x240), "7-10");
    // The empty mask has a name, but parseLeave refuses that name, so the round trip does not hold
    // for 0.
    EXPECT_EQ(records::leaveName(0), "");
}

TEST(Leaves, Splits) {
    struct Case {
        const char* leave;
        bool split;
    };
    // Gaps make the split: "2-7" and "3-10" count, while the neighbours "2-3" and "9-10" do not.
    // With pin 1 standing even "1-7-10" is none.
    const Case cases[] = {
        {"7-10", true},     {"4-6", true},      {"6-7-10", true}, {"2-7", true}, {"3-10", true},
        {"5-7", true},      {"4-7-10", true},   {"10", false},    {"7", false},  {"3-6-10", false},
        {"2-4-5-8", false}, {"1-2-4-7", false}, // the head pin stands: no split
        {"1-7-10", false},  {"2-3", false},     {"9-10", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leave);
        // The parsed leave is dereferenced unchecked, so each text in the table must be a valid
        // leave.
        EXPECT_EQ(records::isSplit(*records::parseLeave(c.leave)), c.split);
    }
}

TEST(Leaves, CommonLeavesAreTheListedOnes) {
    std::vector<std::string> names;
    for (uint16_t m : records::commonLeaves())
        names.push_back(records::leaveName(m));
    // Comparing whole vectors pins the order and the number of the leaves as well as their names.
    EXPECT_EQ(names,
              (std::vector<std::string>{"10", "7", "3-6-10", "2-4-5-8", "1-2-4-7", "4-6", "7-10", "6-7-10"}));
}

// Builds one log row from leave texts: standing is what the ball was thrown at, null for a full
// rack, and left is what it did not knock down, null or "" for nothing.
BallRow ball(const char* player, const char* mode, int ball, const char* standing, const char* left,
             bool computer = false) {
    BallRow r;
    r.player = player;
    r.mode = mode;
    r.computer = computer;
    r.ball = ball;
    r.standing = standing ? *records::parseLeave(standing) : records::kFullRack;
    // parseLeave gives no value for "", so null and empty are sorted out before the dereference.
    const uint16_t leftMask = left && *left ? *records::parseLeave(left) : 0;
    // Thrown at "7-10" and leaving "7", this is 0x240 without 0x040, so 0x200: pin 10 fell. The
    // complement is an int, hence the cast back to 16 bits.
    r.knocked = static_cast<uint16_t>(r.standing & ~leftMask);
    return r;
}

TEST(PlayerFigures, FromTheRowsOfOnePlayer) {
    const std::vector<BallRow> rows{
        ball("Ann", "single", 1, nullptr, ""),     // strike
        ball("Ann", "single", 1, nullptr, "7-10"), // 8 pins
        ball("Ann", "single", 2, "7-10", "7"),     // split missed
        ball("Ann", "vs-cpu", 1, nullptr, "10"),   // 9 pins
        ball("Ann", "vs-cpu", 2, "10", ""),        // single pin made
        ball("Ann", "pass:2", 1, nullptr, "10"),   // 9 pins
        ball("Ann", "pass:2", 2, "10", "10"),      // single pin missed
        ball("Ann", "practice", 1, "7-10", ""),    // practice counts apart
        ball("Ann", "practice", 1, "7-10", "10"),    ball("Bob", "single", 1, nullptr, ""), // someone else
        ball("Ann", "vs-cpu", 1, nullptr, "", true), // the computer, whatever its name
    };
    const records::PlayerFigures f = records::playerFigures(rows, "Ann");
    // Four of Ann's rows are balls at a full rack. Her practice rows also carry ball number 1 but
    // are left out, as are Bob's row and the computer's.
    EXPECT_EQ(f.firstBalls, 4);
    EXPECT_EQ(f.firstBallPins, 10 + 8 + 9 + 9);
    EXPECT_DOUBLE_EQ(f.firstBallAverage(), 9.0);
    EXPECT_EQ(f.strikes.tries, 4);
    EXPECT_EQ(f.strikes.made, 1);
    EXPECT_EQ(f.spares.tries, 3);
    EXPECT_EQ(f.spares.made, 1);
    EXPECT_EQ(f.singlePin.tries, 2);
    EXPECT_EQ(f.singlePin.made, 1);
    EXPECT_EQ(f.splits.tries, 1);
    EXPECT_EQ(f.splits.made, 0);
    ASSERT_EQ(f.leaves.size(), 2u);
    EXPECT_EQ(records::leaveName(f.leaves[0].leave), "10"); // met twice, before 7-10 once
    EXPECT_EQ(f.leaves[0].rate.tries, 2);
    EXPECT_EQ(f.leaves[0].rate.made, 1);
    ASSERT_EQ(f.practice.size(), 1u);
    EXPECT_EQ(records::leaveName(f.practice[0].leave), "7-10");
    EXPECT_EQ(f.practice[0].rate.tries, 2);
    EXPECT_EQ(f.practice[0].rate.made, 1);

    const records::PlayerFigures none = records::playerFigures(rows, "Nobody");
    // With no ball to average the result is -1, which cannot be taken for a real average of 0.
    EXPECT_EQ(none.firstBallAverage(), -1.0);
    EXPECT_EQ(none.spares.value(), -1.0);
    const records::PlayerFigures cpu = records::playerFigures(rows, "Ann", true);
    EXPECT_EQ(cpu.strikes.tries, 1);
    EXPECT_EQ(cpu.strikes.made, 1);
}

TEST(PlayerFigures, TheTopLeavesAreTheMostMetAndAtMostEight) {
    std::vector<BallRow> rows;
    const char* leaves[] = {"10", "7", "3-6-10", "2-4-5-8", "1-2-4-7", "4-6", "7-10", "6-7-10", "9", "5"};
    // Leave i is met i + 1 times, from "10" once to "5" ten times. The eight most met are then
    // indices 9 down to 2, so the last one kept is "3-6-10" with three tries, and "7" and "10"
    // drop out.
    for (int i = 0; i < 10; ++i)
        for (int k = 0; k <= i; ++k)
            rows.push_back(ball("Ann", "single", 2, leaves[i], ""));
    const records::PlayerFigures f = records::playerFigures(rows, "Ann");
    ASSERT_EQ(f.leaves.size(), records::kTopLeaves);
    EXPECT_EQ(records::leaveName(f.leaves.front().leave), "5");
    EXPECT_EQ(f.leaves.front().rate.tries, 10);
    EXPECT_EQ(records::leaveName(f.leaves.back().leave), "3-6-10");
}

} // namespace
