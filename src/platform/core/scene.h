// Scene: owns the node tree of one loaded scene, the list of its components, its delayed calls,
// its routines and its systems (the physics world and the like).
//
// Nothing is removed while it is being iterated: destroying a node or a component only marks it;
// the removal (onDisable, onDestroy, freeing) happens at the frame's safe point.
#pragma once

#include "platform/core/delayed_calls.h"
#include "platform/core/node.h"
#include "platform/core/routine_scheduler.h"

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace pv {

class Engine;
class Behaviour;

// A per-scene service created on first use, e.g. scene.system<PhysicsWorld>().
// T needs a constructor taking Scene&. Systems are stepped in creation order.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // One fixed step, after the behaviours' fixedUpdate.
    virtual void fixedStep(float /*dt*/) {}
};

class Scene {
public:
    Scene(Engine& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return *engine_; }
    const std::string& name() const { return name_; }

    // The invisible root; top-level nodes are its children.
    Node& root() { return *root_; }
    Node& createNode(std::string name, Node* parent = nullptr);
    // Path from the root ("Canvas/InGame/CurTurnDisplay"), active or not.
    Node* find(std::string_view path) const;
    // First node with this name, depth first in hierarchy order, active or not.
    Node* findByName(std::string_view name) const;
    template <class T>
    T* findComponent() const {
        return root_->getComponentInChildren<T>(true);
    }

    // Marks for removal at the safe point of the frame.
    void destroy(Node& node);
    void destroy(Component& component);

    // Live: hooks are delivered. A scene being built is not live until activate().
    bool isLive() const { return live_; }
    // True while the scene is being torn down: components hear onDisable/onDestroy, but
    // controls should not fire their events into a half-destroyed scene.
    bool isTearingDown() const { return tearingDown_; }
    // Runs awake and onEnable for everything active, in hierarchy order.
    void activate();

    template <class T>
    T& system() {
        auto it = systemIndex_.find(typeid(T));
        if (it != systemIndex_.end()) return static_cast<T&>(*systems_[it->second]);
        systems_.push_back(std::make_unique<T>(*this));
        systemIndex_[typeid(T)] = systems_.size() - 1;
        return static_cast<T&>(*systems_.back());
    }
    template <class T>
    T* findSystem() const {
        auto it = systemIndex_.find(typeid(T));
        return it == systemIndex_.end() ? nullptr : static_cast<T*>(systems_[it->second].get());
    }

    DelayedCalls& delayedCalls() { return delayedCalls_; }
    RoutineScheduler& routines() { return routines_; }

    // Frame phases, called by the engine.
    void runFixedStep(float dt);
    void runStart();
    void runUpdate();
    void applyDestroys();

    size_t behaviourCount() const { return behaviours_.size(); }
    // Transform changes of the nodes marked with Node::watchTransform, counted.
    uint64_t watchedTransformChanges() const { return watchedTransformChanges_; }

private:
    friend class Node;
    void registerComponent(Component& c);
    void destroyNow(Node& node);
    void destroyComponentNow(Component& c);
    void forget(Component& c);

    Engine* engine_;
    std::string name_;
    DelayedCalls delayedCalls_;
    RoutineScheduler routines_;
    std::unique_ptr<Node> root_;
    std::vector<Behaviour*> behaviours_;
    std::vector<Node*> pendingNodes_;
    std::vector<Component*> pendingComponents_;
    std::vector<std::unique_ptr<SceneSystem>> systems_;
    std::unordered_map<std::type_index, size_t> systemIndex_;
    bool live_ = false;
    bool tearingDown_ = false;
    uint64_t watchedTransformChanges_ = 0;
};

} // namespace pv
