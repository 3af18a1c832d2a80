// Asynchronous scene loads: held at 0.9 until activation is allowed, swapped in at the safe point,
// and a scene that cannot load leaves the current one in place.
#include "support/engine_fixture.h"

#include "platform/scene/scene_loading.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Each test starts a load and then looks at the handle it got back: progress, isDone, failed and
// error. Two of them pump engine frames while a worker does its share, sleeping a little between
// frames to give it time. The fixture's engine starts with a scene named "test", so the current
// scene's name tells whether a swap happened.
class SceneLoading : public ::testing::Test {
protected:
    SceneLoading() : f(desc()) {}
    // Static because the constructor calls it to initialise f, before the fixture's own members
    // exist.
    static pv::EngineDesc desc() {
        pv::EngineDesc d = pvtest::EngineFixture::headlessDesc();
        d.assetsDir = PV_SOURCE_DIR "/tests/fixtures/assets";
        return d;
    }
    // Frames until the worker has finished (or a generous limit).
    void framesUntil(const pv::SceneLoad& load, float progress) {
        for (int i = 0; i < 2000 && load.progress() < progress; ++i) {
            f.frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    pvtest::EngineFixture f;
};

TEST_F(SceneLoading, HeldAtNinetyPercentUntilActivationIsAllowed) {
    auto load = pv::loadSceneAsync(f.engine, "minimal");
    // Set before any frame runs, so the swap cannot happen ahead of the flag.
    load->allowSceneActivation = false;
    float last = 0;
    // Progress may stall but must not fall. The cap of 2000 rounds, each sleeping at least 1 ms,
    // turns a stuck load into a failed check below instead of a hang.
    for (int i = 0; i < 2000 && load->progress() < 0.9f; ++i) {
        EXPECT_GE(load->progress(), last);
        last = load->progress();
        f.frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    // Thirty more frames show that the flag is what holds the load, not a lack of time.
    f.frames(30);
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(f.engine.scene()->name(), "test");
    load->allowSceneActivation = true;
    f.frames(1);
    EXPECT_TRUE(load->isDone());
    EXPECT_FALSE(load->failed());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(f.engine.scene()->name(), "minimal");
    EXPECT_NE(f.engine.scene()->find("root/child"), nullptr);
    EXPECT_TRUE(f.engine.scene()->isLive());
}

TEST_F(SceneLoading, BrokenOrMissingSceneKeepsTheCurrentOne) {
    for (const char* name : {"no_such_scene", "unknown_field"}) {
        auto load = pv::loadSceneAsync(f.engine, name);
        // Waits on isDone instead of a progress value, since a failed load also has to report
        // itself as done.
        for (int i = 0; i < 2000 && !load->isDone(); ++i) {
            f.frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(load->isDone()) << name;
        EXPECT_TRUE(load->failed()) << name;
        EXPECT_NE(load->error().find(name), std::string::npos) << load->error();
        EXPECT_EQ(f.engine.scene()->name(), "test");
    }
}

// Uses its own engine so it can destroy it while the fixture's stays up. No frame runs after the
// load starts, and the handle outlives the engine, so its own cleanup happens last. Reaching the
// end without a crash or a hang is the whole check.
TEST_F(SceneLoading, EngineGoingAwayMidLoadIsSafe) {
    auto engine = std::make_unique<pv::Engine>(desc());
    auto load = pv::loadSceneAsync(*engine, "minimal");
    engine.reset(); // joins the worker; nothing left dangling
    SUCCEED();
}

} // namespace
