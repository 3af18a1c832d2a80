// Delayed calls by name: game-time delays, time scale 0, cancelling, repeating, re-entrancy.
#include "support/engine_fixture.h"
#include "support/log_capture.h"

#include "platform/core/reflection.h"

#include <gtest/gtest.h>

namespace {

// Counts its calls, so a test can tell which scheduled methods ran and how often.
class Caller : public pv::Behaviour {
public:
    int pings = 0;
    int pongs = 0;
    std::vector<uint64_t> pingFrames;
    void ping() {
        ++pings;
        // Frame numbers show whether calls fell on successive frames, which a bare count cannot.
        pingFrames.push_back(time().frameCount);
    }
    void pong() { ++pongs; }
    // Schedules the next call from inside a delayed call.
    void chain() {
        ++pongs;
        invoke("ping", 0.0f);
    }
    void takesInt(int) {}
    // These strings are what invoke looks up. takesInt is registered too, so that its refusal
    // comes from its parameter and not from an unknown name.
    static void bind(pv::TypeBuilder<Caller>& t) {
        t.method("ping", &Caller::ping);
        t.method("pong", &Caller::pong);
        t.method("chain", &Caller::chain);
        t.method("takesInt", &Caller::takesInt);
    }
};

class DelayedCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The name lookup goes through the type registry, so Caller is registered before a test
        // schedules anything by name.
        pv::types().add<Caller>("DelayedCaller");
        a = &f.scene().createNode("a").addComponent<Caller>();
        b = &f.scene().createNode("b").addComponent<Caller>();
    }
    pvtest::EngineFixture f;
    Caller* a = nullptr;
    Caller* b = nullptr;
};

TEST_F(DelayedCallsTest, DueInGameTimeAndNeverInsideTheSchedulingCall) {
    a->invoke("ping", 0.5f);
    EXPECT_EQ(a->pings, 0);
    EXPECT_TRUE(a->isInvoking("ping"));
    f.frames(29); // 0.483 s
    EXPECT_EQ(a->pings, 0);
    f.frames(1); // 0.5 s
    EXPECT_EQ(a->pings, 1);
    EXPECT_FALSE(a->isInvoking("ping"));
    // Another full second shows that a single call does not come back.
    f.frames(60);
    EXPECT_EQ(a->pings, 1);
}

TEST_F(DelayedCallsTest, TimeScaleZeroHoldsDelaysButRunsCallsThatAreDue) {
    f.engine.time().timeScale = 0;
    a->invoke("ping", 0.0f);
    a->invoke("pong", 0.1f);
    f.frames(1);
    EXPECT_EQ(a->pings, 1); // delay 0 runs next frame even when paused
    f.frames(120);
    EXPECT_EQ(a->pongs, 0); // a real delay does not count down while paused
    f.engine.time().timeScale = 1;
    // Six frames of 1/60 s make up the whole 0.1 s, so the delay starts counting only once the
    // scale is back at 1.
    f.frames(6);
    EXPECT_EQ(a->pongs, 1);
}

// Three pending pings on a, two single and one repeating, go with one cancel. The pong on a and
// the ping on b are there to catch a cancel that matches too much.
TEST_F(DelayedCallsTest, CancelByNameRemovesEveryPendingCallOfThatNameOnThatBehaviourOnly) {
    a->invoke("ping", 0.1f);
    a->invoke("ping", 0.2f);
    a->invokeRepeating("ping", 0.1f, 0.1f);
    a->invoke("pong", 0.1f);
    b->invoke("ping", 0.1f);
    a->cancelInvoke("ping");
    EXPECT_FALSE(a->isInvoking("ping"));
    EXPECT_TRUE(a->isInvoking("pong"));
    // Half a second is past every delay used above, so a ping that survived the cancel would show.
    f.frames(30);
    EXPECT_EQ(a->pings, 0);
    EXPECT_EQ(a->pongs, 1);
    EXPECT_EQ(b->pings, 1);
}

TEST_F(DelayedCallsTest, RepeatingRunsAtItsIntervalUntilCancelled) {
    a->invokeRepeating("ping", 0.5f, 0.25f);
    f.frames(60); // 1 s: at 0.5, 0.75, 1.0
    EXPECT_EQ(a->pings, 3);
    a->cancelInvoke("ping");
    f.frames(60);
    EXPECT_EQ(a->pings, 3);
}

// A frame of about 16.7 ms spans some sixteen intervals of 1 ms, yet the missed repeats are
// dropped instead of being run in a burst.
TEST_F(DelayedCallsTest, IntervalShorterThanAFrameRunsOncePerFrame) {
    a->invokeRepeating("ping", 0.0f, 0.001f);
    f.frames(10);
    EXPECT_EQ(a->pings, 10);
    // Ten calls in ten frames could still hide a doubled and a skipped frame; consecutive numbers
    // rule that out.
    for (size_t i = 1; i < a->pingFrames.size(); ++i)
        EXPECT_EQ(a->pingFrames[i], a->pingFrames[i - 1] + 1);
}

// The inner call has delay 0 and is already due, but must wait a frame. Otherwise a method that
// reschedules itself with no delay could loop for ever within one frame.
TEST_F(DelayedCallsTest, CallScheduledFromADelayedCallRunsNextFrame) {
    a->invoke("chain", 0.0f);
    f.frames(1);
    EXPECT_EQ(a->pongs, 1);
    EXPECT_EQ(a->pings, 0);
    f.frames(1);
    EXPECT_EQ(a->pings, 1);
}

TEST_F(DelayedCallsTest, UnknownOrArgumentTakingNamesRunNothing) {
    pvtest::LogCapture log;
    a->invoke("noSuchMethod", 0.0f);
    a->invoke("takesInt", 0.0f);
    // Both names are refused when scheduling, each with a log entry, so nothing is left pending to
    // fail later.
    EXPECT_EQ(log.count("nothing scheduled"), 2);
    EXPECT_FALSE(a->isInvoking());
    f.frames(2);
    EXPECT_EQ(f.scene().delayedCalls().pending(), 0u);
}

TEST_F(DelayedCallsTest, DestroyedBehaviourLosesItsCalls) {
    a->invoke("ping", 0.1f);
    // The node goes well before 0.1 s is up, so a call left behind would point at a destroyed
    // behaviour.
    f.scene().destroy(a->node());
    f.frames(30);
    EXPECT_EQ(f.scene().delayedCalls().pending(), 0u);
}

} // namespace

namespace {

// Code schedules through member pointers; data by name. Each finds the other's entries.
TEST_F(DelayedCallsTest, MemberPointerAndNameNameTheSameCall) {
    a->invoke(&Caller::ping, 0.1f);
    EXPECT_TRUE(a->isInvoking("ping"));
    EXPECT_TRUE(a->isInvoking(&Caller::ping));
    EXPECT_FALSE(a->isInvoking(&Caller::pong));
    a->cancelInvoke("ping");
    EXPECT_FALSE(a->isInvoking(&Caller::ping));

    // The reverse of the above: scheduled by name, cancelled by pointer. The pong on b must
    // survive.
    a->invoke("pong", 0.1f);
    a->invokeRepeating(&Caller::ping, 0.1f, 0.1f);
    b->invoke(&Caller::pong, 0.1f);
    a->cancelInvoke(&Caller::pong);
    // 13 frames are about 0.217 s, clear of the repeat at 0.2 s and well short of the one at 0.3
    // s.
    f.frames(13); // 0.2 s: two repeats
    EXPECT_EQ(a->pongs, 0);
    EXPECT_EQ(a->pings, 2);
    EXPECT_EQ(b->pongs, 1);
}

// A method that was never registered can still be scheduled from code.
class Unlisted : public pv::Behaviour {
public:
    int runs = 0;
    void tick() { ++runs; }
};

// Unlisted has no bind and is not added to the registry, so the member pointer alone has to
// identify the call, both for running it and for isInvoking.
TEST_F(DelayedCallsTest, UnregisteredMethodsRunFromCode) {
    auto& u = f.scene().createNode("u").addComponent<Unlisted>();
    u.invoke(&Unlisted::tick, 0.0f);
    EXPECT_TRUE(u.isInvoking(&Unlisted::tick));
    f.frames(1);
    EXPECT_EQ(u.runs, 1);
}

} // namespace
