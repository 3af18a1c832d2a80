// Strike, double and turkey count the strikes just before this ball since the last turkey.
#include "scoring/badges.h"

namespace scoring {

Badge chooseBadge(Sheet& s, int shot, int rackDown, bool gutter) {
    const int t = s.throwNumber;
    const int last = s.lastTurkeyHappened;
    auto ten = [&](int i) { return i >= 0 && i < kBalls && s.shots[static_cast<size_t>(i)] == 10; };

    if (rackDown != 10) return gutter ? Badge::Gutter : Badge::None;
    if (shot == 1) return Badge::Spare;
    if (t >= last + 2) {
        if (!ten(t - 1)) return Badge::Strike;
        if (!ten(t - 2)) return Badge::Double;
        s.lastTurkeyHappened = t + 1;
        return Badge::Turkey;
    }
    if (t == last + 1) return ten(t - 1) ? Badge::Double : Badge::Strike;
    return Badge::Strike;
}

} // namespace scoring
