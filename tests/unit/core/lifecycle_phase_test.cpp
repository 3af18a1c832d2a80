// The lifecycle's phase changes reach every listener once; a listener removed while the change
// is being told is not called afterwards.
#include "platform/core/lifecycle.h"

#include <gtest/gtest.h>

namespace {

TEST(AppPhases, ListenersHearEachChangeOnceAndCanLeaveWhileTold) {
    pv::Lifecycle lc;
    std::vector<int> heard;
    int second = 0;
    lc.addListener([&](pv::AppPhase p) {
        heard.push_back(1);
        if (p == pv::AppPhase::Background) lc.removeListener(second);
    });
    second = lc.addListener([&](pv::AppPhase) { heard.push_back(2); });
    EXPECT_TRUE(lc.drawing());
    lc.setPhase(pv::AppPhase::Inactive);
    lc.setPhase(pv::AppPhase::Inactive);
    EXPECT_EQ(heard, (std::vector<int>{1, 2})) << "the same phase again is no change";
    EXPECT_TRUE(lc.drawing()) << "a window without the focus still shows";
    heard.clear();
    lc.setPhase(pv::AppPhase::Background);
    EXPECT_EQ(heard, std::vector<int>{1}) << "removed by the first before its turn";
    EXPECT_FALSE(lc.drawing());
}

} // namespace
