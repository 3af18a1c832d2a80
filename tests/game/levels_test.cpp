// The computer's three strengths: Club throws exactly as the computer always did, the level is
// chosen on the mode screen and kept, and on a fixed set of seeds Beginner scores below Club and
// Club below Pro. (How far apart they are over a hundred games is the benchmark's to say:
// bench/cpu_levels.cpp.)
#include "game_fixture.h"
#include "harness/autoplay.h"
#include "match/cpu_level.h"
#include "match/tuning.h"
#include "platform/core/random.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/controls.h"
#include "platform/ui/image.h"

#include <gtest/gtest.h>

#include <sstream>

using pvtest::GameFixture;

namespace {

TEST(CpuLevels, NamesAndStoredValues) {
    for (CpuLevel level : {CpuLevel::Beginner, CpuLevel::Club, CpuLevel::Pro}) {
        EXPECT_EQ(parseCpuLevel(cpuLevelName(level)), level);
        EXPECT_EQ(cpuLevelFromInt(static_cast<int>(level)), level);
    }
    EXPECT_EQ(parseCpuLevel("Pro"), std::nullopt);
    EXPECT_EQ(parseCpuLevel(""), std::nullopt);
    EXPECT_EQ(cpuLevelFromInt(3), CpuLevel::Club);
    EXPECT_EQ(cpuLevelFromInt(-1), CpuLevel::Club);
}

// The computer of old, draw for draw: a full rack from anywhere near the middle, a second ball
// at the first standing pin, then a sideways drift and a whole speed.
TEST(CpuLevels, ClubDrawsWhatTheComputerAlwaysDrew) {
    CpuLane lane;
    for (size_t i = 0; i < 10; ++i)
        lane.pinPos[i] = pv::Vec3(static_cast<float>(i) * 0.3f - 1.2f, 0, 60);
    for (bool fullRack : {true, false}) {
        lane.fullRack = fullRack;
        lane.fallen = {1, 1, 0, 1, 1, 0, 1, 1, 0, 1}; // 3, 6 and 9 stand
        for (uint32_t seed = 1; seed < 40; ++seed) {
            pv::Random old(seed), now(seed);
            // The computer's old draws, written out: a change of its tuning is a change of game.
            const float x = fullRack ? old.range(-1.0f, 1.0f) : lane.pinPos[2].x;
            const float sideways = old.range(-0.6f, 0.6f);
            const int speed = old.range(50, 70);
            const CpuThrow planned = placeCpuBall(CpuLevel::Club, lane, now);
            EXPECT_EQ(planned.startX, x);
            const pv::Vec3 v = rollCpuBall(planned, now);
            EXPECT_EQ(v, pv::Vec3(sideways, 0, static_cast<float>(speed)));
        }
    }
}

TEST(CpuLevels, EveryLevelThrowsFromTheLaneAtAPlayableSpeed) {
    CpuLane lane;
    for (size_t i = 0; i < 10; ++i)
        lane.pinPos[i] = pv::Vec3(static_cast<float>(i % 4) - 1.5f, 0, 60 + static_cast<float>(i));
    pv::Random random(7);
    for (CpuLevel level : {CpuLevel::Beginner, CpuLevel::Club, CpuLevel::Pro})
        for (int i = 0; i < 200; ++i) {
            lane.fullRack = i % 2 == 0;
            lane.fallen.fill(0);
            if (!lane.fullRack) lane.fallen[static_cast<size_t>(i % 10)] = 1;
            const CpuThrow t = placeCpuBall(level, lane, random);
            const pv::Vec3 v = rollCpuBall(t, random);
            EXPECT_LE(std::abs(t.startX), lane.offsetLimit);
            EXPECT_GE(v.z, 30.0f);
            EXPECT_LE(v.z, 70.0f);
            EXPECT_EQ(v.y, 0.0f);
        }
}

TEST(CpuLevels, TheModeScreenChoiceIsStoredAndShown) {
    GameFixture f(5489u, 1080, 1920, [](pv::Engine& e) {
        e.setService(std::make_unique<pv::PrefsStore>(std::filesystem::path()));
    });
    EXPECT_EQ(mainScript::cpuLevel, CpuLevel::Club);
    f.game->switchScreen("ModeSelect");
    f.settle();
    f.clickButton("Canvas/ModeSelect/Level/pro");
    EXPECT_EQ(mainScript::cpuLevel, CpuLevel::Pro);
    EXPECT_EQ(f.engine.service<pv::PrefsStore>()->getInt("cpuLevel", -1), 2);
    auto colour = [&](const char* name) {
        return f.scene()
            .find(std::string("Canvas/ModeSelect/Level/") + name)
            ->getComponent<pv::Image>()
            ->colour;
    };
    EXPECT_NE(colour("pro"), colour("club"));
    EXPECT_EQ(colour("beginner"), colour("club"));
    // The next start reads it back.
    mainScript::cpuLevel = CpuLevel::Club;
    f.game->loadSavedData();
    EXPECT_EQ(mainScript::cpuLevel, CpuLevel::Pro);
}

// A few whole games per level on fixed seeds, through the real game and physics.
TEST(CpuLevels, BeginnerScoresBelowClubAndClubBelowPro) {
    double average[3] = {0, 0, 0};
    for (CpuLevel level : {CpuLevel::Beginner, CpuLevel::Club, CpuLevel::Pro}) {
        GameFixture::resetSharedState();
        pv::Engine engine(GameFixture::desc(11, 1080, 1920));
        std::ostringstream out, err;
        const pvgame::AutoplayResult r = pvgame::runAutoplay(engine, "vs-cpu", 3, 11, out, err, level);
        ASSERT_EQ(r.exitCode, 0) << err.str();
        ASSERT_EQ(r.cpuSheets, 3);
        average[static_cast<int>(level)] = static_cast<double>(r.cpuScoreSum) / r.cpuSheets;
    }
    EXPECT_LT(average[0], average[1]) << "beginner " << average[0] << ", club " << average[1];
    EXPECT_LT(average[1], average[2]) << "club " << average[1] << ", pro " << average[2];
    mainScript::cpuLevel = kDefaultCpuLevel;
}

} // namespace
