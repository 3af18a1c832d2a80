// What every picture test shares: the GL API it draws with and where its pictures go. CTest runs
// the picture tests twice: on the desktop GL context, and again as "gles." with PV_TEST_GLES=1 on
// an OpenGL ES 3.0 context with the "#version 300 es" shaders (the phone's path), writing to
// <build>/pictures/gles/.
#pragma once

#include "match/mainScript.h"
#include "platform/app/offscreen.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/render/gl_context.h"
#include "platform/scene/scene_file.h"
#include "platform/ui/catalogue.h"
#include "startup/match_setup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace pvtest {

inline bool testsGles() {
    const char* v = std::getenv("PV_TEST_GLES");
    return v && std::string(v) == "1";
}

inline pv::Result<std::unique_ptr<pv::Offscreen>> openTestOffscreen(pv::Engine& engine, int width,
                                                                    int height) {
    auto off = pv::Offscreen::open(engine, width, height, testsGles() ? pv::GlApi::Es : pv::GlApi::Desktop);
    if (off && pv::gl::isEs() != testsGles())
        return pv::makeError(testsGles() ? "asked for GL ES, got desktop GL"
                                         : "asked for desktop GL, got GL ES");
    return off;
}

// An engine with a screen of the given size and the game's assets, drawing offscreen.
struct PictureRun {
    std::unique_ptr<pv::Engine> engine;
    std::unique_ptr<pv::Offscreen> offscreen;
};

inline pv::Result<PictureRun> openPictureRun(int width, int height) {
    pv::EngineDesc d;
    d.screenWidth = width;
    d.screenHeight = height;
    d.assetsDir = PV_SOURCE_DIR "/assets";
    PictureRun run{std::make_unique<pv::Engine>(d), nullptr};
    auto off = openTestOffscreen(*run.engine, width, height);
    if (!off) return pv::makeError(off.error());
    run.offscreen = std::move(*off);
    return run;
}

// The game scene "1" made current and its controller past its start-up.
inline pv::Result<mainScript*> startGameScene(pv::Engine& engine) {
    auto scene = pv::loadScene(engine, "1");
    if (!scene) return pv::makeError(scene.error());
    engine.setScene(std::move(*scene));
    for (int i = 0; i < 2; ++i)
        engine.frame(pv::kHeadlessFrameStep);
    pv::Node* ball = engine.scene()->find("ball");
    mainScript* game = ball ? ball->getComponent<mainScript>() : nullptr;
    if (!game) return pv::makeError("scene 1 has no mainScript on 'ball'");
    return game;
}

// The real game scene at a window size, drawn offscreen, and the frames that drive it: what the
// picture tests of whole screens share.
struct GameSceneRun {
    // "" once the scene runs, else why it does not; language is the run's (empty: the game's
    // first).
    std::string open(int width, int height, const std::string& language = {}) {
        // The game's menu state is static: each test starts as a new run does, whichever ran before.
        mainScript::curScreen.clear();
        mainScript::btnAnimValue = mainScript::gameNamePos = 1;
        mainScript::bAnimateGui = true;
        mainScript::dtTimeAtLastFrame = 0;
        auto run = openPictureRun(width, height);
        if (!run) return run.error();
        engine = std::move(run->engine);
        offscreen = std::move(run->offscreen);
        if (!language.empty()) pv::Catalogue::of(*engine).setRunLanguage(language);
        auto started = startGameScene(*engine);
        if (!started) return started.error();
        game = *started;
        return "";
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->frame(pv::kHeadlessFrameStep);
    }
    // Frames until the menu animation has come to rest on the requested screen.
    void settle() {
        for (int i = 0; i < 240; ++i) {
            if (game->screenToGoAfterMenuAnim == "null" && mainScript::btnAnimValue == game->btnAnimTarget)
                break;
            frames(1);
        }
        frames(2);
    }

    std::unique_ptr<pv::Engine> engine;
    std::unique_ptr<pv::Offscreen> offscreen;
    mainScript* game = nullptr;
};

// The real game scene drawn at 540 x 960, as a player sees it.
class GameSceneTest : public ::testing::Test, protected GameSceneRun {
protected:
    static constexpr int W = 540, H = 960;
    void SetUp() override { ASSERT_EQ(open(W, H), ""); }
    // A one-player game, aiming; the menus have gone and the camera has settled behind the ball.
    void startSinglePlayerGame() {
        game->showHelpScreen = false;
        pvgame::startMatch(*game, pvgame::MatchKind{mainScript::NORMAL, 1, "single"});
        frames(90);
    }
};

// <build>/pictures/NAME.png, or pictures/gles/NAME.png for the GL ES run.
inline std::string picturePath(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(PV_BINARY_DIR) / "pictures";
    if (testsGles()) dir /= "gles";
    std::filesystem::create_directories(dir);
    return (dir / (name + ".png")).string();
}

} // namespace pvtest
