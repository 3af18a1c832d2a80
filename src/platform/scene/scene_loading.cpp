#include "platform/scene/scene_loading.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/scene.h"

#include <SDL_thread.h>

namespace pv {

namespace {
// Resource fields of every component in the tree, counted first so progress can move evenly.
template <class Fn>
void forEachResourceField(const NodeDesc& node, Fn&& fn) {
    for (const ComponentDesc& c : node.components)
        for (const auto& [key, value] : c.fields)
            if (const FieldInfo* f = c.info->field(key); f && f->preload) fn(*f, value);
    for (const NodeDesc& child : node.children)
        forEachResourceField(child, fn);
}
} // namespace

SceneLoad::SceneLoad(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

SceneLoad::~SceneLoad() {
    if (worker_.joinable()) worker_.join();
}

std::string SceneLoad::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

void SceneLoad::work() {
    while (!step()) {
    }
}

bool SceneLoad::step() {
    if (!started_) {
        // First step: read and parse the file, and list the resources to decode.
        started_ = true;
        progress_ = 0.05f;
        parsing_ = parseSceneFile(engine_.resources().assetsDir(), name_);
        if (!parsing_) {
            // A file that does not parse fails now: no progress to report, nothing to activate.
            {
                std::lock_guard lock(mutex_);
                error_ = parsing_.error();
            }
            failed_ = true;
            parsed_ = true;
            return true;
        }
        for (const NodeDesc& n : parsing_->nodes)
            forEachResourceField(n,
                                 [&](const FieldInfo& f, const Value& v) { pending_.emplace_back(&f, &v); });
        progress_ = 0.3f;
    } else if (next_ < pending_.size()) {
        // Then one resource a step.
        auto [field, value] = pending_[next_++];
        field->preload(*value, engine_);
        progress_ = 0.3f + 0.6f * static_cast<float>(next_) / static_cast<float>(pending_.size());
    }
    if (next_ < pending_.size()) return false;
    pending_.clear();
    {
        std::lock_guard lock(mutex_);
        desc_ = std::move(parsing_);
    }
    progress_ = 0.9f;
    parsed_ = true;
    return true;
}

bool SceneLoad::finishOnMainThread() {
    if (failed_ && parsed_) {
        if (worker_.joinable()) worker_.join();
        done_ = true;
        return true;
    }
    if (!parsed_ || !allowSceneActivation) return false;
    if (worker_.joinable()) worker_.join();
    Result<void> built = makeError("");
    if (desc_) {
        auto scene = engine_.newScene(name_);
        built = buildScene(*desc_, *scene);
        if (built) engine_.setScene(std::move(scene));
    } else {
        built = makeError(desc_.error());
    }
    if (!built) {
        {
            std::lock_guard lock(mutex_);
            error_ = built.error();
        }
        log("scene load failed: ", built.error());
        failed_ = true;
    } else {
        progress_ = 1.0f;
    }
    done_ = true;
    return true;
}

std::shared_ptr<SceneLoad> loadSceneAsync(Engine& engine, const std::string& name) {
    auto load = std::make_shared<SceneLoad>(engine, name);
#ifdef __EMSCRIPTEN__
    // No threads in the browser: the load goes one step a frame on the main loop.
    engine.atSafePoint([load] {
        if (!load->parsed_) {
            load->step();
            return false;
        }
        return load->finishOnMainThread();
    });
    return load;
#endif
    load->worker_ = std::thread([raw = load.get()] {
        raw->work();
        // SDL keeps per-thread error text for the decoders; this thread is not SDL's, so free it.
        SDL_TLSCleanup();
    });
    // The swap happens at this safe point, before the engine's own scene swap, so the new scene
    // is current from the next frame on.
    engine.atSafePoint([load] { return load->finishOnMainThread(); });
    // The worker reads the engine's resources: it must be done before the engine goes.
    engine.atShutdown([weak = std::weak_ptr<SceneLoad>(load)] {
        if (auto l = weak.lock(); l && l->worker_.joinable()) l->worker_.join();
    });
    return load;
}

} // namespace pv
