// --replay --screenshot draws what the window shows: the interface over the scene. The session
// ends on the main menu; its play button, where the layout puts it, shows its label.
#include "picture_support.h"

#include "harness/replay.h"
#include "platform/app/application.h"
#include "platform/app/command_line.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/image/picture_decode.h"
#include "platform/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

TEST(ReplayPicture, DrawsTheInterfaceOverTheScene) {
    if (pvtest::testsGles()) GTEST_SKIP() << "the replay draws on the desktop context";
    pv::EngineDesc desc;
    desc.headless = true;
    desc.assetsDir = PV_SOURCE_DIR "/assets";
    pv::Engine engine(desc);
    pv::AppOptions opts;
    opts.headless = true;
    pv::installServices(engine, opts);
    pvgame::ReplayRun run;
    run.file = PV_SOURCE_DIR "/tests/fixtures/replay/close_cancel.jsonl";
    run.screenshot = pvtest::picturePath("replay_main_menu");
    std::ostringstream out, err;
    ASSERT_EQ(pvgame::runReplay(engine, run, out, err), 0) << err.str();
    ASSERT_NE(out.str().find("\"screen\":\"MainMenu\""), std::string::npos) << out.str();

    std::ifstream file(run.screenshot, std::ios::binary);
    const std::vector<uint8_t> png((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto picture = pv::decodePicture(png.data(), png.size(), 4096);
    ASSERT_TRUE(picture.ok()) << picture.error();
    const int W = picture->width, H = picture->height;

    // The play button's rectangle as laid out (origin bottom left), in the picture's rows.
    const pv::UiRect r = engine.scene()
                             ->find("Canvas/MainMenu/PlayBtn")
                             ->getComponent<pv::RectTransform>()
                             ->geometry()
                             .screenBounds();
    std::vector<int> lum;
    long orange = 0;
    for (int y = std::max(0, int(r.min.y)); y < std::min(H, int(r.max.y)); ++y)
        for (int x = std::max(0, int(r.min.x)); x < std::min(W, int(r.max.x)); ++x) {
            const uint8_t* p = &picture->rgba[(static_cast<size_t>(H - 1 - y) * W + x) * 4];
            lum.push_back((p[0] * 3 + p[1] * 6 + p[2]) / 10);
            // The play button is the menu's one orange control (red well above green, little blue).
            orange += p[0] > 150 && p[0] > p[1] + 50 && p[2] < 80;
        }
    ASSERT_GT(lum.size(), 1000u);
    EXPECT_GT(orange, static_cast<long>(lum.size() * 6 / 10)) << "no play button where the layout puts it";
    std::vector<int> sorted = lum;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const int median = sorted[sorted.size() / 2];
    const auto label =
        std::count_if(lum.begin(), lum.end(), [&](int l) { return std::abs(l - median) > 60; });
    // The label's strokes stand out from the button; the bare scene behind is smooth there.
    EXPECT_GT(label, static_cast<long>(lum.size() / 50)) << "no button label where the layout puts it";
}

} // namespace
