// A bot that bowls the human player slots through the real pointer path: a press in the tap
// strip and a sideways drag to place the ball, then an upward swipe, in either spin style (a
// swing-and-return hook, or steering with the finger after the throw). It aims at the pocket
// with a first ball and at the standing pins with a second, and makes human-sized errors drawn
// from its own seeded generator, so that a seed repeats a game exactly.
#pragma once

#include "match/match_rules.h"
#include "match/tuning.h"
#include "platform/base/math.h"

#include <cstdint>
#include <random>
#include <vector>

namespace pv {
class Engine;
}
class mainScript;

namespace pvgame {

struct BotFigures {
    int firstBalls = 0;    // balls the bot threw at a full rack
    int firstBallPins = 0; // pins those balls knocked down
    int pocketBalls =
        0; // first balls whose first pin contact was in the pocket (computer::bot::kPocketFrom..To)
    int pocketStrikes = 0;
    int hookBalls = 0, steeredBalls = 0;
    // How far first balls met the rack from where they were aimed, per spin style (0 hook,
    // 1 steered): the sum of squared misses and the balls that touched a pin.
    double missSquares[2] = {0, 0};
    int aimedBalls[2] = {0, 0};
};

class BowlerBot {
public:
    BowlerBot(pv::Engine& engine, mainScript& game, uint32_t seed);

    // Queues this frame's pointer events; call right before each engine frame.
    void beforeFrame();
    // Watches the shot that is under way; call right after each engine frame.
    void afterFrame();

    const BotFigures& figures() const { return figures_; }
    // Gutter balls per player slot since the last resetGutters (every bowler, the computer too).
    const std::vector<int>& gutters() const { return gutters_; }
    void resetGutters() { gutters_.assign(match::kMaxPlayers, 0); }

private:
    enum class Phase { Idle, Aim, Gap, Swipe, Steer, Rolling };
    struct Plan {
        bool hook = false;
        float targetX = 0;    // where the ball should meet the pins
        float startX = 0;     // where the drag puts the ball
        float swingPx = 0;    // hook: sideways offset of the turning point
        float returnPx = 0;   // hook: how far the finger comes back
        float straightPx = 0; // steering: sideways drift of the swipe
        int swipeFrames = 0;
    };

    bool myTurnToBowl() const;
    void plan();
    // One step of each phase, called by beforeFrame.
    void idle();
    void aim();
    void startSwipe();
    void swipe();
    void steer();
    // The throw strip's width in pixels, and its middle from the window's left.
    float width() const;
    float centreX() const;
    float height() const;
    // Presses at p, lets go after holdFrames and then waits thenWait frames.
    void tap(pv::Vec2 p, int holdFrames, int thenWait);
    // The tap that goes on to the next ball or puts the scorecard away, above the throwing strip.
    void tapAboveStrip();
    // A pointer x that keeps out of the pause button's corner and off the right edge.
    float clearOfPauseCorner(float x) const;
    float gaussian(float sigma);
    float uniform(float lo, float hi);
    void press(pv::Vec2 p);
    void move(pv::Vec2 p);
    void release(pv::Vec2 p);
    float headPinZ() const;

    pv::Engine& engine_;
    mainScript& game_;
    std::mt19937 rng_;
    Phase phase_ = Phase::Idle;
    Plan plan_;
    int wait_ = 0; // frames to wait before the next step
    int step_ = 0; // frame within the current phase
    // The last release, as if long enough ago that the first can come at once.
    int lastRelease_ = -computer::bot::kMinFramesBetweenReleases;
    int releaseAt_ = -1;
    int steerFrames_ = 0;
    float steerBias_ = 0;
    float pocketSide_ = 1; // the side of the head pin the first balls aim at, fixed per bot
    int frame_ = 0;
    pv::Vec2 pointer_{0};
    pv::Vec2 swipeStart_{0};
    // The shot being watched.
    bool watching_ = false, watchedFirstBall_ = false, watchedHuman_ = false, contactSeen_ = false,
         pocket_ = false;
    int watchedPlayer_ = 0, watchedBall_ = 0;
    bool gutterSeen_ = false;
    BotFigures figures_;
    std::vector<int> gutters_ = std::vector<int>(match::kMaxPlayers, 0);
};

} // namespace pvgame
