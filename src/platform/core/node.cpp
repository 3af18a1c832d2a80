/*
 * Keeps the tree of nodes, their activity and their transforms. Each node owns its children and
 * components, and points back at its parent. In a live scene a change of parent or active flag
 * runs down the subtree through refreshActive, which delivers awake, onEnable and onDisable; those
 * hooks may change the tree again, so flags are set before a hook runs and read again after it. A
 * change of transform only marks the subtree dirty through invalidate, and the matrices are worked
 * out when next asked for.
 */
#include "platform/core/node.h"

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "platform/core/scene.h"

#include <cassert>

namespace pv {

Node::Node(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}
Node::~Node() = default;

std::string Node::path() const {
    if (!parent_ || parent_ == &scene_->root()) return name_;
    return parent_->path() + "/" + name_;
}

// An empty path gives this node. At each step the first living child of that name is taken for
// good: if two children are called "a" and only the second holds "b", "a/b" finds nothing.
Node* Node::findChild(std::string_view path) const {
    const Node* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const Node* next = nullptr;
        for (const auto& c : at->children_) {
            if (!c->destroyed_ && c->name_ == part) {
                next = c.get();
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
    }
    return const_cast<Node*>(at);
}

// Depth first, so a match deep under an earlier child comes before a later direct child of the
// same name.
Node* Node::findDescendant(std::string_view name) {
    for (const auto& c : children_) {
        if (c->destroyed_) continue;
        if (c->name_ == name) return c.get();
        if (Node* n = c->findDescendant(name)) return n;
    }
    return nullptr;
}

Node& Node::createChild(std::string name) {
    auto n = std::make_unique<Node>(*scene_, std::move(name));
    Node& ref = *n;
    n->parent_ = this;
    children_.push_back(std::move(n));
    if (scene_->isLive()) ref.refreshActive(activeInHierarchy_);
    return ref;
}

// Null means the scene's root. keepWorld keeps the position and rotation but not the scale, which
// stays local and so follows the new parent.
void Node::setParent(Node* newParent, bool keepWorld) {
    if (!newParent) newParent = &scene_->root();
    if (newParent == parent_) return;
    for (Node* p = newParent; p; p = p->parent_)
        assert(p != this && "a node cannot become its own descendant");
    // Read before the move, because both are worked out through parent_.
    Vec3 wp = position();
    Quat wr = rotation();
    // Holds the node while it is in neither list; erasing the entry while it still owned the node
    // would free it.
    std::unique_ptr<Node> self;
    auto& siblings = parent_->children_;
    for (auto it = siblings.begin(); it != siblings.end(); ++it) {
        if (it->get() == this) {
            self = std::move(*it);
            siblings.erase(it);
            break;
        }
    }
    parent_ = newParent;
    newParent->children_.push_back(std::move(self));
    if (keepWorld)
        setWorldPose(wp, wr);
    else
        invalidate();
    if (scene_->isLive()) refreshActive(newParent->activeInHierarchy_);
}

void Node::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    // The root has no parent, so for it only the flag changes.
    if (scene_->isLive() && parent_) refreshActive(parent_->activeInHierarchy_);
}

void Node::refreshActive(bool parentActive) {
    bool now = parentActive && active_ && !destroyed_;
    // No change here means none below, as the children depend on this value; a switched-off node
    // thus shields its whole subtree.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (now)
        deliverEnable();
    else
        deliverDisable();
    // By index: a hook may add children.
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->refreshActive(activeInHierarchy_);
}

// awake runs even for a disabled component, while onEnable waits until it is enabled. The size is
// read again each turn because a hook may add components; one that attach has already served is
// passed over by its flags.
void Node::deliverEnable() {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!activeInHierarchy_) return; // a hook switched the node off again
        if (c->destroyed_) continue;
        if (!c->awoken_) {
            // Set before the call, so a hook that leads back here cannot cause a second awake.
            c->awoken_ = true;
            c->awake();
        }
        if (c->enabled_ && !c->enableDelivered_ && activeInHierarchy_) {
            c->enableDelivered_ = true;
            c->onEnable();
        }
    }
}

void Node::deliverDisable() {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        // Only components that were told onEnable hear onDisable, and the flag is cleared first so
        // that a nested change does not tell them twice.
        if (c->enableDelivered_) {
            c->enableDelivered_ = false;
            c->onDisable();
        }
    }
}

void Node::attach(std::unique_ptr<Component> c, const std::type_info& type) {
    if (!c->type_) c->type_ = types().find(type);
    c->slot_ = typeSlot(type);
    c->node_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    // Registered before awake, so the scene already knows the component when its hooks run. If the
    // scene is not live or the node inactive, awake is left to deliverEnable.
    scene_->registerComponent(*raw);
    if (scene_->isLive() && activeInHierarchy_) {
        raw->awoken_ = true;
        raw->awake();
        if (raw->enabled_ && activeInHierarchy_ && !raw->destroyed_) {
            raw->enableDelivered_ = true;
            raw->onEnable();
        }
    }
}

Component& Node::addComponent(std::unique_ptr<Component> c) {
    Component& ref = *c;
    // Gives the object's own class, not Component, because Component has virtual methods.
    const std::type_info& t = typeid(ref);
    attach(std::move(c), t);
    return ref;
}

Component* Node::getComponent(std::string_view typeName) const {
    for (const auto& c : components_)
        if (!c->destroyed_ && c->typeName() == typeName) return c.get();
    return nullptr;
}

// Goes through the whole subtree even where it is already dirty, because the version must rise
// with each change. Code that writes a local transform field must call this, or the cached
// matrices stay old.
void Node::invalidate() {
    worldDirty_ = true;
    ++transformVersion_;
    if (watched_) ++scene_->watchedTransformChanges_;
    for (const auto& c : children_)
        c->invalidate();
}

void Node::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    invalidate();
}

void Node::setLocalRotation(Quat q) {
    localRotation_ = glm::normalize(q);
    invalidate();
}

void Node::setLocalScale(Vec3 s) {
    localScale_ = s;
    invalidate();
}

const Mat4& Node::localToWorld() const {
    if (worldDirty_) {
        // Scale applies first, then rotation, then translation. A child at x = 1 under an
        // unrotated parent at x = 10 with scale 2 lands at 10 + 2 * 1 = 12.
        Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(Mat4(1), localScale_);
        world_ = parent_ ? parent_->localToWorld() * local : local;
        worldDirty_ = false;
        inverseDirty_ = true;
    }
    return world_;
}

const Mat4& Node::worldToLocal() const {
    // Must come before the test below: inverseDirty_ is set only when the world matrix is rebuilt.
    const Mat4& world = localToWorld();
    if (inverseDirty_) {
        inverseWorld_ = glm::inverse(world);
        inverseDirty_ = false;
    }
    return inverseWorld_;
}

Vec3 Node::position() const {
    return Vec3(localToWorld()[3]);
}

// Multiplies the local rotations up to the root instead of taking them from the matrix, where
// scale is mixed in.
Quat Node::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Node::setPosition(Vec3 p) {
    // The 1 makes the parent's translation count: with a parent at x = 10 and scale 2, a world x
    // of 12 becomes (12 - 10) / 2 = 1.
    localPosition_ = parent_ ? Vec3(parent_->worldToLocal() * Vec4(p, 1)) : p;
    invalidate();
}

void Node::setRotation(Quat q) {
    // Solves parent rotation * local = q for local.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    invalidate();
}

void Node::setWorldPose(Vec3 p, Quat q) {
    if (parent_) {
        localPosition_ = Vec3(parent_->worldToLocal() * Vec4(p, 1));
        localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
    } else {
        localPosition_ = p;
        localRotation_ = glm::normalize(q);
    }
    invalidate();
}

void Node::rotate(Vec3 degrees, Space space) {
    // Multiplying on the right turns about the node's own axes, on the left about the world's.
    Quat turn = eulerToQuat(degrees);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * turn);
    else
        setRotation(turn * rotation());
}

// The isA callback alone decides the match; among several, the component attached first wins.
Component* findComponentOfType(Node& node, const std::type_info&, bool (*isA)(Component*)) {
    for (size_t i = 0; i < node.componentCount(); ++i)
        if (!node.component(i).isDestroyed() && isA(&node.component(i))) return &node.component(i);
    return nullptr;
}

} // namespace pv
