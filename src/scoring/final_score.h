// The score a sheet stands at: the last scored running total. A finished game's tenth-frame
// total; in the test mode, where a game may end with frames still unscored, the total of the
// last scored frame (0 when none is scored), so that no result or statistic ever takes a -1.
#pragma once

#include <array>

inline int finalScore(const std::array<int, 10>& runningTotals) {
    for (int i = 9; i >= 0; --i)
        if (runningTotals[i] >= 0) return runningTotals[i];
    return 0;
}
