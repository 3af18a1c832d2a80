// Node: one object of the scene tree. Name, active flag, layer (0..31), tag, a transform
// (local position, rotation, scale; world matrix cached and invalidated down the tree), children
// and components. A node is active in the hierarchy when it and all its parents are active;
// only then do its behaviours get hooks and updates.
#pragma once

#include "platform/base/math.h"
#include "platform/core/component.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace pv {

class Scene;

enum class Space { Self, World };

class Node {
public:
    Node(Scene& scene, std::string name);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    Scene& scene() const { return *scene_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer & 31; }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    // "Canvas/InGame/Name" from the scene root.
    std::string path() const;

    // Activation. Changing it runs awake/onEnable/onDisable for the affected subtree at once.
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    bool isDestroyed() const { return destroyed_; }

    // Tree. Children are owned by their parent; the scene's root owns the top-level nodes.
    Node* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    Node& child(size_t i) const { return *children_[i]; }
    // Direct child by name, or a relative path "a/b/c".
    Node* findChild(std::string_view path) const;
    Node* findDescendant(std::string_view name);
    Node& createChild(std::string name);
    // Moves this node under another parent, keeping its world transform when asked.
    void setParent(Node* newParent, bool keepWorld = true);

    // Transform, local.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p);
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q);
    Vec3 localEulerAngles() const { return quatToEuler(localRotation_); }
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(eulerToQuat(degrees)); }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);

    // Transform, world.
    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return quatToEuler(rotation()); }
    void setEulerAngles(Vec3 degrees) { setRotation(eulerToQuat(degrees)); }
    // Local axes in world space.
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    // Turns by Euler angles (the engine's convention) about the node's own or the world axes.
    void rotate(Vec3 degrees, Space space = Space::Self);
    // Sets world position and rotation in one go (used by physics).
    void setWorldPose(Vec3 p, Quat q);

    const Mat4& localToWorld() const;
    // Kept with the world matrix: bodies write their poses back through it every step.
    const Mat4& worldToLocal() const;
    Vec3 transformPoint(Vec3 p) const { return Vec3(localToWorld() * Vec4(p, 1)); }
    Vec3 inverseTransformPoint(Vec3 p) const { return Vec3(worldToLocal() * Vec4(p, 1)); }
    Vec3 transformDirection(Vec3 d) const { return rotation() * d; }
    // Grows whenever this node's world transform changes (its own or a parent's set).
    uint64_t transformVersion() const { return transformVersion_; }
    // From now on this node's transform changes count in its scene's watchedTransformChanges(),
    // so a system following many nodes can tell at once that none of them has moved.
    void watchTransform() { watched_ = true; }

    // Components, in the order they were added.
    size_t componentCount() const { return components_.size(); }
    Component& component(size_t i) const { return *components_[i]; }
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (!c->isDestroyed() && c->template isA<T>()) return as<T>(c.get());
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        forEachComponent<T>([&](T& t) { out.push_back(&t); });
        return out;
    }
    // Calls f(T&) for each live component that is a T, without building a list.
    template <class T, class F>
    void forEachComponent(F&& f) const {
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (!c->isDestroyed() && c->template isA<T>()) f(*as<T>(c));
        }
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (T* t = getComponent<T>()) return t;
        for (const auto& ch : children_)
            if (includeInactive || ch->activeInHierarchy())
                if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    // By registered type name ("mainScript", "RigidBody").
    Component* getComponent(std::string_view typeName) const;
    // Adds a component; when the node is live and active, its awake and onEnable run at once.
    template <class T>
    T& addComponent() {
        auto c = std::make_unique<T>();
        T& ref = *c;
        attach(std::move(c), typeid(T));
        return ref;
    }
    Component& addComponent(std::unique_ptr<Component> c);

private:
    friend class Scene;
    template <class T>
    static T* as(Component* c) {
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<T*>(c);
        else
            return dynamic_cast<T*>(c);
    }
    void attach(std::unique_ptr<Component> c, const std::type_info& type);
    void invalidate();
    void refreshActive(bool parentActive);
    void deliverEnable();
    void deliverDisable();

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_ = true;
    bool activeInHierarchy_ = false; // set once the node is attached to the live tree
    bool destroyed_ = false;

    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;

    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    mutable Mat4 world_{1};
    mutable Mat4 inverseWorld_{1};
    mutable bool worldDirty_ = true;
    mutable bool inverseDirty_ = true;
    uint64_t transformVersion_ = 0;
    bool watched_ = false;
};

} // namespace pv
