#include "platform/core/random.h"

namespace pv {

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Rejection sampling keeps the distribution even without depending on the library's
    // distribution classes, whose output differs between standard libraries.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    uint64_t limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % span);
    uint64_t r;
    do {
        r = gen_();
    } while (r >= limit);
    return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

float Random::value() {
    return static_cast<float>(static_cast<double>(gen_()) / 4294967295.0);
}

float Random::range(float lo, float hi) {
    return lo + (hi - lo) * value();
}

} // namespace pv
