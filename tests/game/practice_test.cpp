// Spare practice through the real menus and the real lane: the mode screen leads to the choice
// of leave, the rack shows only that leave, one ball is thrown at it, the result shows, the same
// leave stands again at once, and Back returns to the mode screen. Nothing of it reaches the
// sheet, the lifetime statistics or the high scores; the ball log keeps it as practice.
#include "game_fixture.h"

#include "platform/prefs/prefs_store.h"
#include "platform/ui/controls.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "records/ball_log.h"
#include "records/leave_stats.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

using pvtest::GameFixture;

namespace {

struct PracticeFixture : GameFixture {
    PracticeFixture()
        : GameFixture(5489u, 1080, 1920, [](pv::Engine& e) {
              e.setService(std::make_unique<pv::PrefsStore>(std::filesystem::path()));
          }) {
        store = engine.service<pv::PrefsStore>();
    }
    void toPractice() {
        game->switchScreen("ModeSelect");
        settle();
        clickButton("Canvas/ModeSelect/PracticeBtn");
        settle();
        ASSERT_EQ(mainScript::curScreen, "Practice");
    }
    uint16_t pinsOnLane() {
        uint16_t mask = 0;
        for (size_t i = 0; i < 10; ++i)
            if (game->pinsArray[i]->activeSelf()) mask = static_cast<uint16_t>(mask | (1u << i));
        return mask;
    }
    // One ball straight down the middle, until the attempt is counted.
    void throwOnce() {
        const int before = game->practiceTries();
        ThrowShape fast;
        fast.rise = 1.5f;
        ASSERT_TRUE(game->launchBall(fast));
        ASSERT_TRUE(runUntil([&] { return game->practiceTries() == before + 1; }, 10.0f)) << "no result";
    }
    pv::PrefsStore* store = nullptr;
};

TEST(Practice, ALeaveIsThrownAtOnceAndAgainAndBackReturnsToTheModeScreen) {
    PracticeFixture f;
    const std::vector<pv::PrefsStore::Entry> storedBefore = f.store->entries();
    pvtest::LogCapture log;
    f.toPractice();
    f.clickButton("Canvas/Practice/Leaves/Leave6"); // 7-10
    f.settle();
    ASSERT_EQ(mainScript::curScreen, "InGame");
    const uint16_t sevenTen = *records::parseLeave("7-10");
    EXPECT_EQ(f.game->practiceLeave(), sevenTen);
    EXPECT_EQ(f.pinsOnLane(), sevenTen);
    EXPECT_EQ(f.game->curTurnDisplayText->text, "练习 7-10  0/0");

    f.throwOnce();
    const records::BallRow first = records::ballLogOf(f.engine).rows().back();
    const uint16_t left = static_cast<uint16_t>(first.standing & ~first.knocked);
    EXPECT_EQ(f.game->practiceMade(), left == 0 ? 1 : 0);
    EXPECT_TRUE(f.game->bottomBlinkingTextObj->activeSelf()) << "the result is not shown";
    EXPECT_EQ(f.game->bottomBlinkingTextText->text,
              left == 0 ? "补中！" : "未补中，剩下 " + records::leaveName(left));
    // The next attempt at once: the same leave stands, the ball waits at the line.
    EXPECT_EQ(f.pinsOnLane(), sevenTen);
    EXPECT_FALSE(f.game->shotStarted);
    EXPECT_EQ(f.game->curShot, 1);
    f.throwOnce();
    EXPECT_EQ(f.game->practiceTries(), 2);
    // The attempt is over once it is counted: nothing of the match's resolution follows it.
    f.seconds(4.0f);
    EXPECT_EQ(f.game->practiceTries(), 2);
    EXPECT_EQ(f.game->currentTurn, 0);
    EXPECT_EQ(f.game->curFrame, 0);
    EXPECT_EQ(log.count("sheet"), 0) << "a practice ball went to the sheet";
    EXPECT_EQ(f.game->curTurnDisplayText->text,
              "练习 7-10  " + std::to_string(f.game->practiceMade()) + "/2");

    // Nothing reached the sheet, the counters or the store.
    EXPECT_EQ(f.game->eachShotScoreString[0][0], "");
    EXPECT_EQ(f.game->throwNumber[0], 0);
    EXPECT_EQ(mainScript::totalThrowsVal, 0);
    EXPECT_EQ(f.store->entries(), storedBefore);
    // The log has both, as practice.
    const auto rows = records::ballLogOf(f.engine).rows();
    ASSERT_EQ(rows.size(), 2u);
    for (const records::BallRow& r : rows) {
        EXPECT_EQ(r.mode, "practice");
        EXPECT_EQ(r.standing, sevenTen);
        EXPECT_EQ(r.player, mainScript::playerNames[0]);
    }

    f.engine.input().backKey();
    f.frames(1);
    f.settle();
    EXPECT_EQ(mainScript::curScreen, "ModeSelect");
    EXPECT_FALSE(f.game->practiceActive());
    EXPECT_FALSE(f.game->levelParentObj->activeSelf()) << "the lane is still shown under the menu";
    EXPECT_FALSE(f.game->bGamePaused);
    // A game started now is an ordinary game with a full rack.
    f.startMatch();
    EXPECT_EQ(f.pinsOnLane(), records::kFullRack);
    EXPECT_EQ(f.game->curShot, 0);
}

TEST(Practice, TheRackPictureSetsTheLeaveAndAStartWithNoPinsAsksForSome) {
    PracticeFixture f;
    f.toPractice();
    f.clickButton("Canvas/Practice/StartBtn");
    f.settle();
    EXPECT_EQ(mainScript::curScreen, "MessageBox");
    f.game->messageBoxOnCancel();
    f.settle();
    ASSERT_EQ(mainScript::curScreen, "Practice");
    for (int pin : {2, 4, 5, 8, 9})
        f.clickButton("Canvas/Practice/Rack/Pin" + std::to_string(pin));
    f.clickButton("Canvas/Practice/Rack/Pin9"); // and off again
    const pv::Vec4 on = f.game->practicePinImages[1]->colour, off = f.game->practicePinImages[0]->colour;
    EXPECT_NE(on, off) << "a chosen pin looks like the others";
    EXPECT_EQ(f.game->practicePinImages[8]->colour, off);
    f.clickButton("Canvas/Practice/StartBtn");
    f.settle();
    ASSERT_EQ(mainScript::curScreen, "InGame");
    EXPECT_EQ(f.pinsOnLane(), *records::parseLeave("2-4-5-8"));
    // Back from the choice of leave goes to the mode screen.
    f.engine.input().backKey();
    f.frames(1);
    f.settle();
    f.clickButton("Canvas/ModeSelect/PracticeBtn");
    f.settle();
    f.engine.input().backKey();
    f.frames(1);
    f.settle();
    EXPECT_EQ(mainScript::curScreen, "ModeSelect");
}

TEST(Practice, ARandomLeaveComesFromThePlayersOwnGames) {
    PracticeFixture f;
    records::BallLog& log = records::ballLogOf(f.engine);
    records::BallRow row;
    row.player = mainScript::playerNames[0];
    row.mode = "single";
    row.standing = *records::parseLeave("6-7-10");
    log.append(row);
    row.standing = records::kFullRack; // a first ball is no leave
    log.append(row);
    row.player = "someone else";
    row.standing = *records::parseLeave("4-6");
    log.append(row);
    f.toPractice();
    f.clickButton("Canvas/Practice/Leaves/Leave8");
    f.settle();
    EXPECT_EQ(f.game->practiceLeave(), *records::parseLeave("6-7-10"));
}

} // namespace

namespace {

// The page of leaves keeps practice beside its leave, and a leave practised but never met in a
// game takes the place of the least met (the games keep five rows).
TEST(Practice, ThePageOfLeavesShowsPracticeBesideItsLeave) {
    PracticeFixture f;
    records::BallLog& log = records::ballLogOf(f.engine);
    auto ball = [&](const char* mode, const char* standing, bool made) {
        records::BallRow r;
        r.player = mainScript::playerNames[0];
        r.mode = mode;
        r.standing = *records::parseLeave(standing);
        r.knocked = made ? r.standing : 0;
        log.append(r);
    };
    const char* met[] = {"10", "7", "3-6-10", "2-4-5-8", "1-2-4-7", "4-6", "7-10", "6-7-10"};
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 8 - i; ++k)
            ball("single", met[i], k == 0);
    ball("practice", "7", true);
    ball("practice", "7", false);
    ball("practice", "9", true);
    ball("practice", "5", true);
    f.game->onClickLeaveStats();
    f.settle();
    ASSERT_EQ(mainScript::curScreen, "LeaveStats");
    std::vector<std::string> leaves, practice;
    for (const auto& bar : f.game->leaveStatsBars) {
        leaves.push_back(bar.node->activeSelf() ? bar.leave->text : "");
        practice.push_back(bar.node->activeSelf() ? bar.practice->text : "");
    }
    EXPECT_EQ(leaves, (std::vector<std::string>{"10", "7", "3-6-10", "2-4-5-8", "1-2-4-7", "4-6", "5", "9"}));
    EXPECT_EQ(practice, (std::vector<std::string>{"", "练习 50% (2)", "", "", "", "", "练习 100% (1)",
                                                  "练习 100% (1)"}));
    EXPECT_EQ(f.game->leaveStatsBars[0].value->text, "1/8");
    EXPECT_EQ(f.game->leaveStatsBars[7].value->text, "- -");
    f.engine.input().backKey();
    f.frames(1);
    f.settle();
    EXPECT_EQ(mainScript::curScreen, "Stats");
}

} // namespace
