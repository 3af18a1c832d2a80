// Every screen whole in windows of any shape: a landscape laptop window, a maximised monitor and
// a tall portrait one. The interface keeps its portrait layout, fitted by the limiting side: each
// visible element lies inside the window and inside the part of it its canvas draws on, and the
// scene fills the sides of a wide window. Pictures: <build>/pictures/shape_WxH_*.png.
#include "picture_support.h"

#include "match/mainScript.h"
#include "platform/app/offscreen.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "startup/match_setup.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct Shape {
    int w, h;
};

class WindowShapes : public ::testing::TestWithParam<Shape>, protected pvtest::GameSceneRun {
protected:
    void SetUp() override {
        ASSERT_EQ(open(GetParam().w, GetParam().h), "");
        settle();
    }
    // Every element that shows (active, not transparent) lies inside the window and its canvas's
    // drawing area; the names of those that do not.
    std::string cutOff() {
        const int W = GetParam().w, H = GetParam().h;
        std::ostringstream out;
        pv::UiSystem& ui = engine->scene()->system<pv::UiSystem>();
        for (pv::Canvas* canvas : ui.canvases()) {
            const glm::ivec4 clip = canvas->clipRect(W, H);
            const pv::UiRect area = clip.z >= 0
                                        ? pv::UiRect{{float(clip.x), 0}, {float(clip.x + clip.z), float(H)}}
                                        : pv::UiRect{{0, 0}, {float(W), float(H)}};
            ui.walk(*canvas, W, H, [&](const pv::UiVisit& v) {
                for (pv::Graphic* g : v.node.getComponents<pv::Graphic>()) {
                    if (!g->enabled() || v.alpha * g->colour.a * g->controlAlpha < 0.02f) continue;
                    pv::UiRect b = v.geometry.screenBounds();
                    // A text shows only where its glyphs are, which may be less than its box.
                    if (auto* text = dynamic_cast<pv::Text*>(g)) {
                        const float shown = text->preferredWidth() * v.geometry.canvasScale;
                        if (shown < b.width()) {
                            const int column = static_cast<int>(text->alignment) % 3;
                            const float left = column == 0   ? b.min.x
                                               : column == 2 ? b.max.x - shown
                                                             : b.center().x - shown / 2;
                            b.min.x = left;
                            b.max.x = left + shown;
                        }
                    }
                    if (b.width() <= 0 || b.height() <= 0) continue;
                    const float slack = 1.5f;
                    if (b.min.x < area.min.x - slack || b.max.x > area.max.x + slack ||
                        b.min.y < area.min.y - slack || b.max.y > area.max.y + slack)
                        out << "\n  " << v.node.path() << " at (" << b.min.x << ", " << b.min.y << ")-("
                            << b.max.x << ", " << b.max.y << ")";
                }
            });
        }
        return out.str();
    }
    void check(const std::string& name) {
        SCOPED_TRACE(name);
        EXPECT_EQ(cutOff(), "") << "cut off on " << name;
        const std::string file =
            "shape_" + std::to_string(GetParam().w) + "x" + std::to_string(GetParam().h) + "_" + name;
        auto r = offscreen->savePng(pvtest::picturePath(file));
        ASSERT_TRUE(r.ok()) << r.error();
    }
};

TEST_P(WindowShapes, EveryScreenIsWhole) {
    // Layout, not the GL dialect: the desktop context's run says it all (and these are long).
    if (pvtest::testsGles()) GTEST_SKIP() << "the same layout as on desktop GL";
    for (const char* screen :
         {"MainMenu", "ModeSelect", "EnterName", "About", "Stats", "Settings", "HighScores"}) {
        game->switchScreen(screen);
        settle();
        ASSERT_EQ(mainScript::curScreen, screen);
        check(screen);
    }
    game->askQuitGame();
    settle();
    check("MessageBox");
    game->messageBoxOnCancel();
    settle();
    game->showHelpScreen = true;
    pvgame::startMatch(*game, pvgame::MatchKind{mainScript::NORMAL, 2, "pass:2"});
    settle();
    check("Help");
    game->backButtonFunctions();
    settle();
    game->showScorecard();
    frames(60);
    check("InGame");
    game->pauseGameFunction();
    settle();
    check("Pause");

    // Beside the interface's column the lane shows, not an empty frame.
    const int W = GetParam().w, H = GetParam().h;
    if (W * 1136 > H * 640) {
        game->backButtonFunctions();
        settle();
        const std::vector<uint8_t> px = offscreen->readPixels();
        int lit = 0, total = 0;
        const int column = H * 640 / 1136, side = (W - column) / 2;
        for (int y = H / 4; y < H * 3 / 4; y += 4)
            for (int x = 0; x < side - 2; x += 4) {
                const size_t i = (size_t(y) * W + x) * 4;
                lit += px[i] + px[i + 1] + px[i + 2] > 60;
                ++total;
            }
        EXPECT_GT(lit, total / 4) << "the left side of a wide window shows the scene";
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, WindowShapes,
                         ::testing::Values(Shape{1280, 720}, Shape{1920, 1080}, Shape{720, 1280}),
                         [](const ::testing::TestParamInfo<Shape>& i) {
                             return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

} // namespace
