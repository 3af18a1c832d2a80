// The shared uniform random generator. One per engine, seedable (--seed) so that a run repeats.
#pragma once

#include <cstdint>
#include <random>

namespace pv {

class Random {
public:
    explicit Random(uint32_t seed = 5489u) : gen_(seed) {}
    void seed(uint32_t s) { gen_.seed(s); }

    // Integer in [lo, hi): the upper bound is excluded. hi <= lo gives lo.
    int range(int lo, int hi);
    // Float in [lo, hi]: both ends included.
    float range(float lo, float hi);
    // Float in [0, 1].
    float value();

private:
    std::mt19937 gen_;
};

} // namespace pv
