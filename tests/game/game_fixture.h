// Game fixture: a headless engine running the real game scene "1" on a 1080 x 1920 screen, with
// the controller at hand, helpers to run frames, to start a match and to script the pointer.
#pragma once

#include "audio/musicPlayer.h"
#include "match/mainScript.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/scene_file.h"
#include "platform/ui/controls.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace pvtest {

class GameFixture {
public:
    static constexpr float kFrame = pv::kHeadlessFrameStep;

    // beforeLoad runs on the engine before the scene loads (to install a service, say);
    // afterLoad on the loaded scene before its first frame (to set a field the start-up reads).
    explicit GameFixture(uint32_t seed = 5489u, int width = 1080, int height = 1920,
                         const std::function<void(pv::Engine&)>& beforeLoad = {},
                         const std::function<void(pv::Scene&)>& afterLoad = {})
        : engine(desc(seed, width, height)) {
        resetSharedState();
        if (beforeLoad) beforeLoad(engine);
        auto loaded = pv::loadScene(engine, "1");
        if (!loaded) throw std::runtime_error("scene 1 did not load: " + loaded.error());
        engine.setScene(std::move(*loaded));
        if (afterLoad) afterLoad(scene());
        frames(1); // first frame: the controller's start-up
        pv::Node* ball = scene().find("ball");
        game = ball ? ball->getComponent<mainScript>() : nullptr;
        if (!game) throw std::runtime_error("scene 1 has no mainScript on 'ball'");
    }

    // The controller's statics live for a run of the game; each test is a new run.
    static void resetSharedState() {
        mainScript::curScreen.clear();
        mainScript::btnAnimValue = 1;
        mainScript::bAnimateGui = true;
        mainScript::gameNamePos = 1;
        mainScript::dtTimeAtLastFrame = mainScript::dtTimeAtCurrentFrame = mainScript::deltaTimeCustom = 0;
        mainScript::promoActive = false;
        musicPlayer::playNextTrack = true;
        mainScript::adDisplacement = 0;
        mainScript::reducedMotion = mainScript::fullscreenEnabled = false;
    }

    static pv::EngineDesc desc(uint32_t seed, int width, int height) {
        pv::EngineDesc d;
        d.headless = true;
        d.seed = seed;
        d.assetsDir = PV_SOURCE_DIR "/assets";
        d.screenWidth = width;
        d.screenHeight = height;
        return d;
    }

    pv::Scene& scene() { return *engine.scene(); }
    pv::RigidBody& ball() { return *game->thisRigidbody; }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.frame(kFrame);
    }
    void seconds(float s) { frames(static_cast<int>(s / kFrame + 0.5f)); }
    // Frames until done() holds or the time runs out; true when it held.
    bool runUntil(const std::function<bool()>& done, float maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds / kFrame); ++i) {
            if (done()) return true;
            engine.frame(kFrame);
        }
        return done();
    }

    // Frames until the menu animation is at rest: the requested screen shown and moved in, and
    // the action it carried run.
    void settle() {
        runUntil(
            [&] {
                return game->screenToGoAfterMenuAnim == "null" && game->whatToDoAfterMenuAnim.empty() &&
                       mainScript::btnAnimValue == game->btnAnimTarget;
            },
            4.0f);
        frames(1);
    }

    // A game with the help screen already dismissed: the lane is live and input is read.
    void startMatch(mainScript::GAME_MODES mode = mainScript::NORMAL, int players = 1) {
        game->showHelpScreen = false;
        game->setGameMode(mode);
        game->setPlayerCount(mode == mainScript::VS_CPU ? 2 : players);
        game->startGame();
        settle();
    }

    // A game that has just ended keeps its completed card in view for a while: runs on (on game
    // time, whatever the time scale was) until the game-over screen has come.
    void playOutLastCard() {
        if (!game->bGameComplete) return;
        const float scale = engine.time().timeScale;
        engine.time().timeScale = 1;
        seconds(mainScript::kLastCardSeconds + 2 * kFrame);
        engine.time().timeScale = scale;
    }

    // A click on the button at this path, as a press released on it would give; one frame.
    void clickButton(const std::string& path) {
        pv::Node* n = scene().find(path);
        if (!n || !n->activeInHierarchy()) throw std::runtime_error(path + " is not shown");
        n->getComponent<pv::Button>()->click();
        frames(1);
    }

    // Scripted pointer: each call queues the event and runs one frame.
    void press(pv::Vec2 p) {
        engine.input().pointerDown(p);
        frames(1);
    }
    void move(pv::Vec2 p) {
        engine.input().pointerMove(p);
        frames(1);
    }
    void release(pv::Vec2 p) {
        engine.input().pointerMove(p);
        engine.input().pointerUp(p);
        frames(1);
    }

    pv::Engine engine;
    mainScript* game = nullptr;
};

} // namespace pvtest
