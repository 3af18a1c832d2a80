// Engine: clocks, input, the shared random generator, the current scene, resources and the
// services of the run (audio device, store, host, ...), and the frame. One frame, in order:
//   input → game delta (real delta capped, times the time scale) → fixed steps (fixedUpdate,
//   systems such as physics with their callbacks) → start → update → delayed calls → routine
//   waits → draw (per camera) → end-of-frame waits → destroys and scene swap (the safe point).
#pragma once

#include "platform/core/random.h"
#include "platform/core/resources.h"
#include "platform/core/time.h"
#include "platform/input/input.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace pv {

class Scene;

struct EngineDesc {
    bool headless = false;
    uint32_t seed = 5489u;
    float fixedDeltaTime = 1.0f / 120.0f;
    std::filesystem::path assetsDir; // empty: found by findAssetsDir()
    std::filesystem::path dataDir;   // empty: the user's data folder
    int screenWidth = 540;
    int screenHeight = 960;
};

class Engine {
public:
    explicit Engine(const EngineDesc& desc = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const EngineDesc& desc() const { return desc_; }
    Time& time() { return time_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    Resources& resources() { return resources_; }

    Scene* scene() { return scene_.get(); }
    // Makes scene current. Without a current scene it takes over at once; otherwise at the
    // frame's safe point. The new scene is activated (awake, onEnable) when it takes over.
    void setScene(std::unique_ptr<Scene> scene);
    // A blank scene to build into; not live until setScene.
    std::unique_ptr<Scene> newScene(std::string name);

    // One frame with the given real time since the last one, in seconds.
    void frame(float realDelta);

    // Runs task at the safe point of every frame (after drawing, before a scene swap) until it
    // returns true. Used by work that must finish on the main thread, such as scene loads.
    void atSafePoint(std::function<bool()> task) { safePointTasks_.push_back(std::move(task)); }
    // Runs hook first thing when the engine shuts down (background work that must be joined).
    void atShutdown(std::function<void()> hook) { shutdownHooks_.push_back(std::move(hook)); }

    // Drawing is done by whoever owns the window; headless runs leave it empty.
    void setDrawer(std::function<void(Scene&)> drawer) { drawer_ = std::move(drawer); }

    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void setScreenSize(int w, int h);
    const std::string& version() const { return version_; }
    // Ends the run after this frame; a code other than 0 is the process's exit code (a failure).
    void quit(int exitCode = 0) {
        quitRequested_ = true;
        if (exitCode != 0) exitCode_ = exitCode;
    }
    bool quitRequested() const { return quitRequested_; }
    int exitCode() const { return exitCode_; }

    // Services that live for the whole run. Destroyed after the scene, last added first.
    template <class T>
    T* service() const {
        auto it = services_.find(typeid(T));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }
    // Takes a service out of the run: it lives on, unreachable, until the engine ends (a run that
    // must not touch the network drops its HTTP client).
    template <class T>
    void dropService() {
        services_.erase(typeid(T));
    }
    template <class T>
    T& setService(std::unique_ptr<T> s) {
        T& ref = *s;
        services_[typeid(T)] = s.get();
        owned_.push_back(std::shared_ptr<void>(std::move(s)));
        return ref;
    }

private:
    void swapScene();
    void runSafePointTasks();

    EngineDesc desc_;
    Time time_;
    Input input_;
    Random random_;
    Resources resources_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Scene> nextScene_;
    std::function<void(Scene&)> drawer_;
    std::vector<std::function<bool()>> safePointTasks_;
    std::vector<std::function<void()>> shutdownHooks_;
    double fixedAccumulator_ = 0;
    int screenWidth_;
    int screenHeight_;
    std::string version_;
    bool quitRequested_ = false;
    int exitCode_ = 0;
    std::unordered_map<std::type_index, void*> services_;
    std::vector<std::shared_ptr<void>> owned_;
};

// The assets folder: $PV_ASSETS, else "assets" next to the executable (the build tree), else the
// installed data folder found from the executable's place (bin/../share/pinvale3d/assets).
std::filesystem::path findAssetsDir();

} // namespace pv
