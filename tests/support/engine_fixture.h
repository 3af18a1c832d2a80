// A small engine fixture for tests: an Engine with a live, empty scene and helpers to run frames.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"

#include <memory>

namespace pvtest {

class EngineFixture {
public:
    explicit EngineFixture(pv::EngineDesc desc = headlessDesc()) : engine(desc) {
        engine.setScene(engine.newScene("test"));
    }
    static pv::EngineDesc headlessDesc() {
        pv::EngineDesc d;
        d.headless = true;
        d.assetsDir = PV_SOURCE_DIR "/assets";
        return d;
    }
    pv::Scene& scene() { return *engine.scene(); }
    // n frames of dt seconds of real time each.
    void frames(int n, float dt = pv::kHeadlessFrameStep) {
        for (int i = 0; i < n; ++i)
            engine.frame(dt);
    }
    // Frames of dt until at least seconds of real time have passed.
    void simulate(float seconds, float dt = pv::kHeadlessFrameStep) {
        frames(static_cast<int>(seconds / dt + 0.5f), dt);
    }

    pv::Engine engine;
};

} // namespace pvtest
