// A throw as any input source describes it: the pointer's swipe today, a key or a game pad as
// well. The gesture code measures a swipe in pixels and turns it into this; the controller's
// launchBall turns this into the ball's velocity, with the speed limits and the random factor.
#pragma once

struct ThrowShape {
    // Height of the upward swipe as a share of the tap strip's height (1 = one strip).
    float rise = 0;
    // How long the upward swipe took, in seconds; a second or more is the slowest ball.
    float seconds = 0;
    // Sideways offset of the swipe as a share of the screen width (+ right).
    float sideways = 0;
    // Hook style: sideways acceleration after the throw in units/s² (+ curves right); 0 for none.
    float hook = 0;
};

// Speed along the lane of a throw: (rise * SHOOT_FORCE + gesture::kSwipeBaseSpeed) scaled by
// k = |min(seconds, 1) - 1| * r, kept within minForce..maxForce (mainScript). r is the random
// factor, 0.5..1; k is handed back for the record.
float throwSpeed(const ThrowShape& shape, float r, float& k);
