/*
 * Carries a scene's components through their life, from activation through the frame phases to
 * removal. Behaviours sit in behaviours_ as plain pointers while the node tree owns them, so
 * removal must go through forget before the memory is freed. destroy only queues; applyDestroys
 * empties the queues, and hooks it calls may queue more.
 */
#include "platform/core/scene.h"

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"

#include <algorithm>

namespace pv {

// The scheduler keeps a reference to the engine's time, so the engine must outlive the scene.
Scene::Scene(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), delayedCalls_(engine.time()), routines_(engine.time()),
      root_(std::make_unique<Node>(*this, "")) {}

Scene::~Scene() {
    tearingDown_ = true;
    // Every component hears onDisable and onDestroy while the systems still exist.
    std::vector<Node*> order;
    // A lambda cannot name itself, so it receives itself as self. The resulting list has parents
    // before their children.
    auto collect = [&](auto& self, Node& n) -> void {
        order.push_back(&n);
        for (size_t i = 0; i < n.childCount(); ++i)
            self(self, n.child(i));
    };
    collect(collect, *root_);
    for (Node* n : order) {
        n->deliverDisable();
        for (size_t i = 0; i < n->componentCount(); ++i) {
            Component& c = n->component(i);
            if (c.destroyed_) continue;
            // Set before the hook, so that a destroy() call on this component from inside
            // onDestroy returns at once.
            c.destroyed_ = true;
            if (c.awoken_) c.onDestroy();
        }
    }
    // The order matters: routines go while the nodes their locals may refer to still exist, and
    // systems go last so that they outlive the components.
    behaviours_.clear();
    routines_.clear();
    root_.reset();
    systems_.clear();
}

Node& Scene::createNode(std::string name, Node* parent) {
    return (parent ? *parent : *root_).createChild(std::move(name));
}

Node* Scene::find(std::string_view path) const {
    return root_->findChild(path);
}

Node* Scene::findByName(std::string_view name) const {
    return root_->findDescendant(name);
}

void Scene::activate() {
    live_ = true;
    root_->activeInHierarchy_ = false;
    root_->refreshActive(true);
}

void Scene::registerComponent(Component& c) {
    if (auto* b = dynamic_cast<Behaviour*>(&c)) behaviours_.push_back(b);
}

void Scene::destroy(Node& node) {
    // The root cannot be destroyed, which is why destroyNow can rely on a parent. A node may be
    // queued twice; applyDestroys drops the repeat.
    if (node.destroyed_ || &node == root_.get()) return;
    pendingNodes_.push_back(&node);
}

void Scene::destroy(Component& component) {
    if (component.destroyed_) return;
    pendingComponents_.push_back(&component);
}

void Scene::runFixedStep(float dt) {
    // The count is taken up front, so behaviours added by a hook wait for the next step. Indexing
    // stays valid if the vector grows meanwhile.
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b->enableDelivered_ && b->started_) b->fixedUpdate();
    }
    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->fixedStep(dt);
}

void Scene::runStart() {
    // Behaviours enabled during a start run their own start in this pass too.
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (b->enableDelivered_ && !b->started_) {
            // Set before the call, so start() is not entered a second time for the same behaviour.
            b->started_ = true;
            b->start();
        }
    }
}

void Scene::runUpdate() {
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b->enableDelivered_ && b->started_) b->update();
    }
}

void Scene::applyDestroys() {
    // Destroy hooks may queue further destroys; keep going until none are left.
    while (!pendingNodes_.empty() || !pendingComponents_.empty()) {
        std::vector<Component*> comps;
        // Swapping leaves the member empty for hooks to fill while this batch is being walked.
        // Components go before nodes, because freeing a node would also free a queued component on
        // it.
        comps.swap(pendingComponents_);
        for (Component* c : comps)
            if (!c->destroyed_) destroyComponentNow(*c);
        std::vector<Node*> nodes;
        nodes.swap(pendingNodes_);
        // All queued pointers are valid here; drop those inside another queued subtree, which
        // goes with its ancestor.
        std::vector<Node*> tops;
        // With A, its child B and A again in the queue, B is skipped as nested and A is taken
        // once, so nothing is freed twice.
        for (Node* n : nodes) {
            if (n->destroyed_ || std::find(tops.begin(), tops.end(), n) != tops.end()) continue;
            bool nested = false;
            for (Node* p = n->parent_; p && !nested; p = p->parent_)
                nested = std::find(nodes.begin(), nodes.end(), p) != nodes.end();
            if (!nested) tops.push_back(n);
        }
        for (Node* n : tops)
            destroyNow(*n);
    }
}

// Removes a behaviour from the places that refer to it by pointer: the phase list, its delayed
// calls and its routines.
void Scene::forget(Component& c) {
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        std::erase(behaviours_, b);
        delayedCalls_.cancelAll(b);
        routines_.stopAll(b);
    }
}

void Scene::destroyComponentNow(Component& c) {
    if (c.enableDelivered_) {
        c.enableDelivered_ = false;
        c.onDisable();
    }
    c.destroyed_ = true;
    if (c.awoken_) c.onDestroy();
    // Comes after the hooks, so that delayed calls or routines begun in onDisable or onDestroy are
    // dropped too. The erase below frees c.
    forget(c);
    auto& list = c.node_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
}

void Scene::destroyNow(Node& node) {
    // onDisable runs from the node down through its subtree, onDestroy from the deepest children
    // back up to the node; then the whole subtree is freed.
    std::vector<Node*> order;
    auto collect = [&](auto& self, Node& n) -> void {
        order.push_back(&n);
        for (size_t i = 0; i < n.childCount(); ++i)
            self(self, n.child(i));
    };
    collect(collect, node);
    for (Node* n : order) {
        n->activeInHierarchy_ = false;
        n->deliverDisable();
    }
    // Walking the list backwards puts children before parents: for A with children B (holding C)
    // and D, the list is A, B, C, D and onDestroy runs D, C, B, A.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Node* n = *it;
        n->destroyed_ = true;
        for (size_t i = 0; i < n->componentCount(); ++i) {
            Component& c = n->component(i);
            c.destroyed_ = true;
            if (c.awoken_) c.onDestroy();
            forget(c);
        }
    }
    auto& siblings = node.parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == &node; });
    if (it != siblings.end()) siblings.erase(it);
}

} // namespace pv
