// Stepwise routines: first step immediate, waits on game time, end of frame and operations,
// and routines that end with their behaviour.
#include "support/engine_fixture.h"

#include "platform/core/reflection.h"

#include <gtest/gtest.h>

namespace {

// Starts coroutines on a behaviour and steps the fixture's frames to see when each one resumes.
// The coroutines of Runner write to steps or through a pointer, and the tests compare that trace
// with the number of frames run. The frame counts take 60 frames as one second of game time at
// time scale 1.
struct Flag : pv::AsyncOperation {
    bool done = false;
    bool isDone() const override { return done; }
};

class Runner : public pv::Behaviour {
public:
    std::vector<std::string> steps;
    int updates = 0;
    void update() override { ++updates; }

    pv::Routine timed() {
        steps.push_back("first");
        co_await pv::waitSeconds(1.0f);
        steps.push_back("after 1s");
        co_await pv::waitSeconds(1.2f);
        steps.push_back("after 2.2s");
    }
    // updatesSeen is used after the wait, so what it points to must live until the routine
    // resumes.
    pv::Routine frameEnd(int* updatesSeen) {
        co_await pv::endOfFrame();
        *updatesSeen = updates;
    }
    pv::Routine waitOn(const Flag& flag) {
        co_await flag;
        steps.push_back("operation done");
    }
};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        pv::types().add<Runner>("RoutineRunner");
        r = &f.scene().createNode("r").addComponent<Runner>();
    }
    pvtest::EngineFixture f;
    Runner* r = nullptr;
};

TEST_F(RoutineTest, FirstStepRunsInsideTheStartingCallThenWaitsInGameTime) {
    r->startRoutine(r->timed());
    ASSERT_EQ(r->steps, (std::vector<std::string>{"first"}));
    f.frames(59);
    EXPECT_EQ(r->steps.size(), 1u);
    f.frames(1);
    EXPECT_EQ(r->steps.size(), 2u);
    // The second wait starts when the first ends: 1.2 s is 72 frames, 132 in all.
    f.frames(72);
    EXPECT_EQ(r->steps.back(), "after 2.2s");
    EXPECT_EQ(f.scene().routines().count(), 0u);
}

TEST_F(RoutineTest, WaitsStandStillAtTimeScaleZero) {
    r->startRoutine(r->timed());
    f.engine.time().timeScale = 0;
    // The first step ran at the start; these frames add no game time, so the full second is still
    // owed afterwards.
    f.frames(600);
    EXPECT_EQ(r->steps.size(), 1u);
    f.engine.time().timeScale = 1;
    f.frames(60);
    EXPECT_EQ(r->steps.size(), 2u);
}

TEST_F(RoutineTest, EndOfFrameResumesAfterThisFramesUpdates) {
    // One update is counted before the start, so a resume ahead of the next update would store 1,
    // not 2.
    f.frames(1);
    int seen = -1;
    r->startRoutine(r->frameEnd(&seen));
    EXPECT_EQ(seen, -1);
    f.frames(1);
    EXPECT_EQ(seen, 2); // resumed in the same frame, after its update
}

TEST_F(RoutineTest, OperationWaitEndsTheFrameAfterItIsDone) {
    Flag flag;
    r->startRoutine(r->waitOn(flag));
    f.frames(5);
    EXPECT_TRUE(r->steps.empty());
    flag.done = true;
    f.frames(1);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"operation done"}));
}

TEST_F(RoutineTest, RoutineOfADestroyedBehaviourNeverResumes) {
    r->startRoutine(r->timed());
    f.scene().destroy(r->node());
    f.frames(1);
    EXPECT_EQ(f.scene().routines().count(), 0u);
    f.frames(300); // would touch freed memory under ASan if it resumed
}

TEST_F(RoutineTest, StopAllRoutinesDropsPendingSteps) {
    r->startRoutine(r->timed());
    r->startRoutine(r->timed());
    r->stopAllRoutines();
    // Each routine would need 132 frames to finish, so 180 would show any step that survived.
    f.frames(180);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"first", "first"}));
}

} // namespace
