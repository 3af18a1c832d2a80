// Time: the engine's clocks for one run. Game time is scaled by timeScale and stands still at 0;
// the real-time clock is not scaled. In headless runs both advance by the fixed frame delta.
#pragma once

#include <cstdint>

namespace pv {

// The frame delta of headless runs, offscreen pictures and scripted tests.
inline constexpr float kHeadlessFrameStep = 1.0f / 60.0f;

struct Time {
    float deltaTime = 0;         // game delta of this frame (fixedDeltaTime inside fixed steps)
    float unscaledDeltaTime = 0; // real delta of this frame, capped at maxDeltaTime
    float fixedDeltaTime = 1.0f / 120.0f;
    float maxDeltaTime = 0.1f;
    float timeScale = 1;
    double time = 0;          // game time since the start of the run
    double sceneLoadTime = 0; // game time at which the current scene was loaded
    double realtimeSinceStartup = 0;
    uint64_t frameCount = 0;
    int targetFrameRate = 60;
    bool inFixedStep = false;

    float timeSinceSceneLoad() const { return static_cast<float>(time - sceneLoadTime); }
};

} // namespace pv
