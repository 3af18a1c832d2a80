/*
 * Drives the run: each frame advances the clocks, takes the current scene through its phases and
 * ends at a safe point where tasks run and a waiting scene takes over. The current scene stays in
 * place for the whole frame, since setScene only parks a new one while another is current.
 * Destruction takes down scenes, then resources, then services.
 */
#include "platform/core/engine.h"

#include "build_settings.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

#include <algorithm>
#include <unistd.h>

namespace pv {

Engine::Engine(const EngineDesc& desc)
    : desc_(desc), random_(desc.seed), screenWidth_(desc.screenWidth), screenHeight_(desc.screenHeight),
      version_(build::versionString) {
    time_.fixedDeltaTime = desc.fixedDeltaTime;
    resources_.setAssetsDir(desc.assetsDir.empty() ? findAssetsDir() : desc.assetsDir);
}

Engine::~Engine() {
    // The scenes go first: their components may still talk to services on the way out.
    for (auto& hook : shutdownHooks_)
        hook();
    shutdownHooks_.clear();
    safePointTasks_.clear();
    nextScene_.reset();
    scene_.reset();
    resources_.clear();
    // The map holds bare pointers, so it is emptied before the owners, which then go last added
    // first.
    services_.clear();
    while (!owned_.empty())
        owned_.pop_back();
}

std::unique_ptr<Scene> Engine::newScene(std::string name) {
    return std::make_unique<Scene>(*this, std::move(name));
}

void Engine::setScene(std::unique_ptr<Scene> scene) {
    nextScene_ = std::move(scene);
    if (!scene_) swapScene();
}

void Engine::swapScene() {
    if (!nextScene_) return;
    // The old scene is torn down before the new one becomes current. Activation comes last, so
    // awake and onEnable already find the new scene through the engine.
    scene_.reset();
    scene_ = std::move(nextScene_);
    time_.sceneLoadTime = time_.time;
    fixedAccumulator_ = 0;
    scene_->activate();
}

void Engine::runSafePointTasks() {
    // Tasks added while running wait for the next frame.
    std::vector<std::function<bool()>> tasks;
    tasks.swap(safePointTasks_);
    for (auto& t : tasks)
        if (!t()) safePointTasks_.push_back(std::move(t));
}

void Engine::setScreenSize(int w, int h) {
    screenWidth_ = std::max(1, w);
    screenHeight_ = std::max(1, h);
}

void Engine::frame(float realDelta) {
    input_.beginFrame();

    realDelta = std::max(0.0f, realDelta);
    time_.realtimeSinceStartup += realDelta;
    // The cap applies to game time only: with a cap of 0.1 and time scale 2, a 0.5 s stall adds
    // 0.5 to the real clock and 0.2 to the game clock.
    time_.unscaledDeltaTime = std::min(realDelta, time_.maxDeltaTime);
    float gameDelta = time_.unscaledDeltaTime * std::max(0.0f, time_.timeScale);
    time_.time += gameDelta;
    ++time_.frameCount;

    Scene* scene = scene_.get();
    if (scene) {
        // Fixed steps, on the game clock.
        fixedAccumulator_ += gameDelta;
        time_.inFixedStep = true;
        time_.deltaTime = time_.fixedDeltaTime;
        // With steps of 0.01, a backlog of 0.025 gives two steps and leaves 0.005 for the next
        // frame. The tolerance lets a sum that rounding left just short of a step still count.
        while (fixedAccumulator_ >= time_.fixedDeltaTime - 1e-7) {
            fixedAccumulator_ -= time_.fixedDeltaTime;
            scene->runFixedStep(time_.fixedDeltaTime);
        }
        time_.inFixedStep = false;
        time_.deltaTime = gameDelta;

        scene->runStart();
        scene->runUpdate();
        scene->delayedCalls().run();
        scene->routines().resumeTimed();
        if (drawer_) drawer_(*scene);
        scene->routines().resumeEndOfFrame();
        scene->applyDestroys();
    }
    time_.deltaTime = gameDelta;
    runSafePointTasks();
    // Comes after the tasks, so a scene that one of them sets takes over in this same frame.
    if (nextScene_) swapScene();
}

std::filesystem::path findAssetsDir() {
    namespace fs = std::filesystem;
    if (const char* env = std::getenv("PV_ASSETS"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        log("assets: cannot find the program's own folder (", ec.message(), "); give --assets DIR");
        return fs::current_path(ec) / "assets";
    }
    // The build tree links the source's assets next to the program; an installed program finds
    // them in its data folder. Either way the current folder does not matter.
    const fs::path beside = exe.parent_path() / "assets";
    const fs::path installed = (exe.parent_path() / build::installedAssetsFromProgram).lexically_normal();
    // A folder qualifies by having a scenes subfolder, and the one beside the program is tried
    // first.
    for (const fs::path& dir : {beside, installed})
        if (fs::is_directory(dir / "scenes", ec)) return dir;
    log("assets: none next to the program (", beside.string(), ") nor in its data folder (",
        installed.string(), "); give --assets DIR or $PV_ASSETS");
    return beside;
}

} // namespace pv
