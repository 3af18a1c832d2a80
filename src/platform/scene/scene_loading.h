// Asynchronous scene loading with activation held back, as a splash screen needs it:
//
//   auto load = loadSceneAsync(engine, "1");
//   load->allowSceneActivation = false;
//   while (load->progress() < 0.9f) co_await pv::endOfFrame();   // file read, parsed, decoded
//   load->allowSceneActivation = true;
//   co_await *load;                                              // built and swapped in
//
// The file is read, parsed and its resources decoded on a worker thread; the scene is built and
// swapped in on the main thread at a frame's safe point. A scene that cannot be loaded logs a
// clear error, ends the operation with failed() set, and the current scene stays.
#pragma once

#include "platform/core/routine.h"
#include "platform/scene/scene_file.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace pv {

class Engine;
struct FieldInfo;
class Value;

class SceneLoad : public AsyncOperation {
public:
    SceneLoad(Engine& engine, std::string name);
    ~SceneLoad() override;
    SceneLoad(const SceneLoad&) = delete;
    SceneLoad& operator=(const SceneLoad&) = delete;

    // Until this is set, a finished load waits at 0.9.
    std::atomic<bool> allowSceneActivation{true};

    // 0 to 0.9 while loading, 0.9 while held back, 1 once the scene is current.
    float progress() const { return progress_.load(); }
    // True once the new scene has taken over, or the load failed.
    bool isDone() const override { return done_.load(); }
    bool failed() const { return failed_.load(); }
    std::string error() const;
    const std::string& sceneName() const { return name_; }

private:
    friend std::shared_ptr<SceneLoad> loadSceneAsync(Engine& engine, const std::string& name);
    void work();
    // One piece of the work (the parse, or one resource); true once all is done.
    bool step();
    bool finishOnMainThread();

    Engine& engine_;
    std::string name_;
    std::thread worker_;
    std::atomic<float> progress_{0.0f};
    std::atomic<bool> parsed_{false};
    std::atomic<bool> done_{false};
    std::atomic<bool> failed_{false};
    mutable std::mutex mutex_;
    std::string error_;
    Result<SceneDesc> desc_{Error{"not loaded"}};
    // Only the loading side touches these until parsed_ is set.
    Result<SceneDesc> parsing_{Error{"not loaded"}};
    std::vector<std::pair<const FieldInfo*, const Value*>> pending_;
    size_t next_ = 0;
    bool started_ = false;
};

std::shared_ptr<SceneLoad> loadSceneAsync(Engine& engine, const std::string& name);

} // namespace pv
