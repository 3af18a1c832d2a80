// Where the window opens: the largest portrait window a screen's usable area holds, frame
// included; a remembered place brought back onto a display when it is no longer on one; and the
// place, size and fullscreen state kept in the store.
#include "platform/app/window_memory.h"
#include "platform/app/window_placement.h"
#include "platform/prefs/prefs_store.h"

#include <gtest/gtest.h>

namespace pv {
// Failures name the rectangle, not its bytes.
void PrintTo(const WindowRect& r, std::ostream* os) {
    *os << "{" << r.x << ", " << r.y << ", " << r.w << "x" << r.h << "}";
}
} // namespace pv

namespace {

using pv::WindowFrame;
using pv::WindowRect;

TEST(WindowPlacement, TheLargestPortraitWindowFitsTheUsableAreaWithItsFrame) {
    struct Case {
        const char* name;
        WindowRect usable;
        WindowFrame frame;
        WindowRect expected;
    };
    for (const Case& c : {
             // The 540 x 960 of old reached past this laptop's screen; a panel of 32 at the top.
             Case{"1366x768 laptop", {0, 32, 1366, 736}, {30, 1, 1, 1}, {485, 62, 396, 705}},
             Case{"1920x1080 monitor", {0, 0, 1920, 1040}, {30, 0, 0, 0}, {676, 30, 568, 1010}},
             Case{"portrait monitor", {0, 0, 1080, 1880}, {30, 0, 0, 0}, {20, 30, 1040, 1850}},
             Case{"narrow area: the width limits", {0, 0, 300, 1000}, {}, {0, 233, 300, 533}},
             Case{"second display to the right", {1920, 0, 1366, 768}, {}, {2387, 0, 432, 768}},
         }) {
        SCOPED_TRACE(c.name);
        const WindowRect r = pv::largestPortrait(c.usable, c.frame);
        EXPECT_EQ(r, c.expected);
        EXPECT_GE(r.y - c.frame.top, c.usable.y) << "the title bar stays on the screen";
        EXPECT_LE(r.y + r.h + c.frame.bottom, c.usable.y + c.usable.h);
        EXPECT_LE(r.x + r.w + c.frame.right, c.usable.x + c.usable.w);
    }
}

TEST(WindowPlacement, ARememberedPlaceComesBackOntoADisplay) {
    const std::vector<WindowRect> areas = {{0, 0, 1920, 1080}, {1920, 0, 1366, 768}};
    const WindowFrame frame{30, 0, 0, 0};
    struct Case {
        const char* name;
        WindowRect saved;
        std::optional<WindowRect> expected;
    };
    for (const Case& c : {
             Case{"on the second display, unchanged", {2000, 100, 400, 600}, WindowRect{2000, 100, 400, 600}},
             Case{"its display gone", {4000, 100, 400, 600}, WindowRect{1520, 100, 400, 600}},
             Case{"title bar above the top", {100, -50, 400, 600}, WindowRect{100, 30, 400, 600}},
             Case{"taller than the smaller display", {1950, 40, 600, 1000}, WindowRect{1950, 30, 600, 738}},
             Case{"no size", {10, 10, 0, 600}, std::nullopt},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pv::keepOnScreen(c.saved, frame, areas), c.expected);
    }
    EXPECT_EQ(pv::keepOnScreen({0, 0, 400, 600}, frame, {}), std::nullopt) << "no display";
}

TEST(WindowMemory, PlaceSizeAndFullscreenComeBackFromTheStore) {
    pv::PrefsStore store{std::filesystem::path()};
    EXPECT_EQ(pv::loadWindowPlacement(store), std::nullopt) << "nothing remembered yet";
    pv::saveWindowPlacement(store, {{120, 64, 414, 736}, true});
    auto back = pv::loadWindowPlacement(store);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->client, (WindowRect{120, 64, 414, 736}));
    EXPECT_TRUE(back->fullscreen);
    // A window closed while fullscreen still remembers its windowed size.
    pv::saveWindowPlacement(store, {{120, 64, 414, 736}, false});
    EXPECT_FALSE(pv::loadWindowPlacement(store)->fullscreen);
    store.setInt("windowWidth", -5);
    EXPECT_EQ(pv::loadWindowPlacement(store), std::nullopt) << "a stored size that is no size";
}

} // namespace
