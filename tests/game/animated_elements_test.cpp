// The numbers of the animated interface, one row each: the menu animation's 0.5 s hold and its
// arrival tolerances, the fly-in factor 1.1 against the start-up factor 1, the title moving only
// with a menu animation, the banner offset, the blinking text's clock, the rotation and pulse,
// the swing, and the particles that run on the real-time clock while the game is paused.
#include "game_fixture.h"

#include "platform/core/node.h"
#include "platform/render/particle_effect.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "ui/blinkingText.h"
#include "ui/particleOnPause.h"
#include "ui/rotateObject.h"
#include "ui/uiAnimator.h"
#include "ui/uiPingPongAnim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using pvtest::GameFixture;

namespace {

// An interface element of the test's own under the canvas, resting at (x, y); inactive, so
// that its behaviours are configured before they first run.
pv::Node& element(GameFixture& f, pv::Vec2 rest) {
    pv::Node& n = f.scene().createNode("TestElement", f.scene().find("Canvas"));
    n.setActive(false);
    n.addComponent<pv::RectTransform>().anchoredPosition = rest;
    return n;
}

pv::Vec2 at(pv::Node& n) {
    return n.getComponent<pv::RectTransform>()->anchoredPosition;
}

// The menu animation frozen at value v, running or not.
void menuAt(float v, bool running) {
    mainScript::btnAnimValue = v;
    mainScript::bAnimateGui = running;
}

// Runs frames for the given seconds and gives the range [min, max] a value took.
std::pair<float, float> rangeOver(GameFixture& f, float seconds, const std::function<float()>& value) {
    // The value before the first frame counts too, so there is a range even when the time is
    // shorter than one frame; the frame count is rounded down.
    float lo = value(), hi = lo;
    for (int i = 0; i < static_cast<int>(seconds / GameFixture::kFrame); ++i) {
        f.frames(1);
        lo = std::min(lo, value());
        hi = std::max(hi, value());
    }
    return {lo, hi};
}

// The menu value one frame after it stood at start heading for target, the screens at rest.
float menuValueAfterOneFrame(GameFixture& f, float target, float start) {
    // Start-up has to finish before the value is planted, because its own animation moves the same
    // value. With target 1, a start of 0.951 is 0.049 short and must come back as exactly 1, while
    // 0.949 is 0.051 short and must still be below it.
    f.settle();
    f.game->btnAnimTarget = target;
    mainScript::btnAnimValue = start;
    f.frames(1);
    return mainScript::btnAnimValue;
}

// A title resting at y = 300 (title value 0), after the title value went to 1, with or without
// a menu animation running.
float titleYAfterItsValueMoved(GameFixture& f, bool animationRuns) {
    f.settle();
    pv::Node& n = element(f, {0, 300});
    mainScript::gameNamePos = 0;
    menuAt(0, false);
    auto& a = n.addComponent<uiAnimator>();
    a.isGameName = true;
    n.setActive(true);
    mainScript::gameNamePos = 1;
    mainScript::bAnimateGui = animationRuns;
    // update() is called directly, not through a frame, so no other behaviour can change the two
    // values in between. With an animation running the title ends at 300 * (1 - 1.1) = -30,
    // without one it stays at 300.
    a.update();
    return at(n).y;
}

// One row of the table: measure sets up its own situation and gives one number. Rows that ask a
// yes or no question give 1 or 0, and a tolerance of 0 demands exact equality.
struct Case {
    const char* name;
    std::function<float(GameFixture&)> measure;
    float expected;
    float tolerance;
};

TEST(AnimatedElements, BehaviourAndNumbers) {
    const Case cases[] = {
        {"nothing moves in the first half second",
         [](GameFixture& f) {
             // 0.45 s ends just inside the 0.5 s hold, so the value must still be exactly 1.
             f.seconds(0.45f);
             return mainScript::btnAnimValue;
         },
         1.0f, 0},
        {"after the half second the first screen moves in",
         [](GameFixture& f) {
             // 0.2 s past the hold it is enough that the value has left 1; how far it has come is
             // not checked.
             f.seconds(0.7f);
             return mainScript::btnAnimValue < 1.0f ? 1.0f : 0.0f;
         },
         1.0f, 0},
        {"leaving: within 0.05 of 1 the value snaps",
         [](GameFixture& f) { return menuValueAfterOneFrame(f, 1, 0.951f); }, 1.0f, 0},
        {"leaving: 0.051 short of 1 it still moves",
         [](GameFixture& f) { return menuValueAfterOneFrame(f, 1, 0.949f) < 1.0f ? 1.0f : 0.0f; }, 1.0f, 0},
        {"arriving: within 0.003 of 0 the value snaps",
         [](GameFixture& f) { return menuValueAfterOneFrame(f, 0, 0.0029f); }, 0.0f, 0},
        {"arriving: 0.0031 from 0 it still moves",
         [](GameFixture& f) { return menuValueAfterOneFrame(f, 0, 0.0031f) > 0.0f ? 1.0f : 0.0f; }, 1.0f, 0},
        {"start-up places an element by the factor 1 (at its anchor)",
         [](GameFixture& f) {
             f.settle();
             // Set before the element is activated, since activation alone places it and no frame
             // runs before the reading: 200 * (1 - 1) = 0.
             menuAt(1, true);
             pv::Node& n = element(f, {200, 300});
             n.addComponent<uiAnimator>().animX = true;
             n.setActive(true);
             return at(n).x;
         },
         0.0f, 1e-4f},
        {"moving out an element flies 10 % past its anchor (factor 1.1)",
         [](GameFixture& f) {
             f.settle();
             pv::Node& n = element(f, {200, 300});
             // First enabled at value 0, the element has its start-up placement behind it, so the
             // update below uses the fly-in factor: 200 * (1 - 1.1) = -20.
             menuAt(0, false);
             auto& a = n.addComponent<uiAnimator>();
             a.animX = true;
             n.setActive(true);
             menuAt(1, true);
             a.update();
             return at(n).x;
         },
         -20.0f, 1e-3f},
        {"the title stands still when no menu animation runs",
         [](GameFixture& f) { return titleYAfterItsValueMoved(f, false); }, 300.0f, 1e-3f},
        {"the title follows its value while an animation runs",
         [](GameFixture& f) { return titleYAfterItsValueMoved(f, true); }, -30.0f, 1e-3f},
        {"an element under the banner is raised by the banner offset at rest",
         [](GameFixture& f) {
             f.settle();
             pv::Node& n = element(f, {0, 300});
             menuAt(0, false);
             auto& a = n.addComponent<uiAnimator>();
             a.animY = a.affectedByBannerAd = true;
             n.setActive(true);
             // The offset comes after the element is enabled, so update() has to pick it up: 300
             // at rest plus 100 gives 400.
             mainScript::adDisplacement = 100;
             a.update();
             return at(n).y;
         },
         400.0f, 1e-3f},
        {"blinking text: lowest opacity 0.5",
         [](GameFixture& f) {
             pv::Node& n = element(f, {0, 0});
             auto& g = n.addComponent<pv::CanvasGroup>();
             n.addComponent<blinkingText>();
             n.setActive(true);
             // One second spans two blinks of 0.5 s, so the low point is met; the tolerance covers
             // frames that fall beside it.
             return rangeOver(f, 1.0f, [&] { return g.alpha; }).first;
         },
         0.5f, 0.02f},
        {"blinking text: highest opacity 1",
         [](GameFixture& f) {
             pv::Node& n = element(f, {0, 0});
             auto& g = n.addComponent<pv::CanvasGroup>();
             n.addComponent<blinkingText>();
             n.setActive(true);
             return rangeOver(f, 1.0f, [&] { return g.alpha; }).second;
         },
         1.0f, 0.02f},
        {"blinking text: one blink every 0.5 s of game time",
         [](GameFixture& f) {
             pv::Node& n = element(f, {0, 0});
             auto& g = n.addComponent<pv::CanvasGroup>();
             n.addComponent<blinkingText>();
             n.setActive(true);
             f.seconds(0.1f);
             const float a = g.alpha;
             // 30 frames of 1/60 s: half a second.
             f.frames(7);
             // 7, 8 and 15 frames make up the 30. The readings after 7 and 15 frames only show
             // that the text moves.
             const float eighth = g.alpha;
             f.frames(8);
             const float quarter = g.alpha;
             f.frames(15);
             // Without this a constant opacity would pass, as it too is unchanged half a second
             // later. Two samples are summed because a wave can pass through its first value once
             // on the way.
             const bool moved = std::abs(eighth - a) + std::abs(quarter - a) > 0.1f;
             return std::abs(g.alpha - a) < 0.02f && moved ? 1.0f : 0.0f;
         },
         1.0f, 0},
        {"blinking text stops while the game is paused",
         [](GameFixture& f) {
             pv::Node& n = element(f, {0, 0});
             auto& g = n.addComponent<pv::CanvasGroup>();
             n.addComponent<blinkingText>();
             n.setActive(true);
             f.frames(2);
             // Frames go on running at time scale 0, so the text still gets the chance to change.
             f.engine.time().timeScale = 0;
             auto [lo, hi] = rangeOver(f, 0.3f, [&] { return g.alpha; });
             f.engine.time().timeScale = 1;
             return hi - lo;
         },
         0.0f, 1e-6f},
        {"rotation: 7 x rotationDir degrees per second of game time",
         [](GameFixture& f) {
             pv::Node& n = f.scene().createNode("Spinner");
             // 7 * 5 = 35 degrees in one second. A frame of 1/60 s turns about 0.58 degrees, so
             // the tolerance of 0.8 allows for one frame more or less.
             n.addComponent<rotateObject>().rotationDir = {0, 0, 5};
             f.seconds(1.0f);
             return n.localEulerAngles().z;
         },
         35.0f, 0.8f},
        {"rotation pulse: scale between 0.8 and 1.2",
         [](GameFixture& f) {
             pv::Node& n = f.scene().createNode("Spinner");
             n.addComponent<rotateObject>();
             // Only the span is compared, 1.2 - 0.8 = 0.4; the two ends are not checked on their
             // own.
             auto [lo, hi] = rangeOver(f, 2.5f, [&] { return n.localScale().x; });
             return hi - lo;
         },
         0.4f, 0.02f},
        {"swing: the defaults swing 10 units around the start",
         [](GameFixture& f) {
             pv::Node& n = element(f, {50, 0});
             n.addComponent<uiPingPongAnim>();
             n.setActive(true);
             // A swing there and back takes 0.67 s with the defaults, so one second meets both
             // ends. The value moves 0.5 units a frame, so a frame can miss an end by a little,
             // which the tolerance allows.
             auto [lo, hi] = rangeOver(f, 1.0f, [&] { return at(n).x; });
             return hi - lo;
         },
         10.0f, 0.6f},
        {"particles run on the real-time clock while paused",
         [](GameFixture& f) {
             pv::Node& n = f.scene().createNode("Sparks");
             auto& ps = n.addComponent<pv::ParticleEffect>();
             n.addComponent<particleOnPause>();
             f.frames(1);
             f.engine.time().timeScale = 0;
             // Read after the pause begins, so the difference holds only time that passed while
             // game time stood still.
             const float before = ps.cycleTime();
             f.seconds(0.5f);
             f.engine.time().timeScale = 1;
             return ps.cycleTime() - before;
         },
         0.5f, 0.03f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a game of its own; the first rows need that, since they time the hold from
        // the start.
        GameFixture f;
        EXPECT_NEAR(c.measure(f), c.expected, c.tolerance);
    }
}

} // namespace
