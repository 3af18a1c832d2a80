#include "match/throw_shape.h"

#include "match/mainScript.h"
#include "match/tuning.h"

#include <algorithm>
#include <cmath>

float throwSpeed(const ThrowShape& shape, float r, float& k) {
    // A quick swipe is a fast ball; the random factor keeps two equal swipes apart.
    const float duration = std::min(std::max(shape.seconds, 0.0f), 1.0f);
    const float base = shape.rise * static_cast<float>(mainScript::SHOOT_FORCE) + gesture::kSwipeBaseSpeed;
    k = std::abs(duration - 1.0f) * r;
    return std::min(std::max(k * base, static_cast<float>(mainScript::minForce)),
                    static_cast<float>(mainScript::maxForce));
}
