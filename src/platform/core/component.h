// Component: anything attached to a node. Engine components (bodies, colliders, renderers,
// interface elements) and game behaviours share these lifecycle hooks, dispatched by the scene:
//   awake      once, when the node is first active in the hierarchy (at load or later)
//   onEnable   after awake, and each time the component becomes active and enabled again
//   onDisable  when it stops being active and enabled (node deactivated, disabled, destroyed)
//   onDestroy  once, when the node or the component is destroyed
#pragma once

#include "platform/core/result.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

namespace pv {

class LoadContext;

class Node;
class Scene;
class Engine;
struct TypeInfo;

// Small dense numbers for component types, so that finding a component by type compares two
// numbers; whether one type derives from another is asked of dynamic_cast once per pair of types.
uint32_t typeSlot(std::type_index type);
template <class T>
uint32_t typeSlotOf() {
    static const uint32_t slot = typeSlot(typeid(T));
    return slot;
}

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    Node& node() const { return *node_; }
    Scene& scene() const;
    Engine& engine() const;

    // The registered type (null for a type that was never registered).
    const TypeInfo* type() const { return type_; }
    std::string_view typeName() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Node active in the hierarchy, component enabled and its onEnable delivered.
    bool isActiveAndEnabled() const { return enableDelivered_; }
    bool isDestroyed() const { return destroyed_; }
    // This component is a T or derives from one.
    template <class T>
    bool isA() const {
        if constexpr (std::is_same_v<std::remove_cv_t<T>, Component>) {
            return true;
        } else {
            const uint32_t query = typeSlotOf<T>();
            return slot_ == query ||
                   derives(query, [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; });
        }
    }

    // A cell that points at this component until it is freed; weak handles share it.
    const std::shared_ptr<Component*>& lifeCell() const;

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // Checks the settings once a scene file has set them; an error fails the load and names
    // the node (e.g. a collider with a non-positive size).
    virtual Result<void> validate() { return {}; }
    // Then counts what the settings will make it allocate towards the scene's limits.
    virtual Result<void> spendOnLoad(LoadContext&) { return {}; }

private:
    bool derives(uint32_t query, bool (*test)(const Component&)) const;

    friend class Node;
    friend class Scene;
    friend class Registry;
    template <class T>
    friend class TypeBuilder;

    Node* node_ = nullptr;
    const TypeInfo* type_ = nullptr;
    uint32_t slot_ = UINT32_MAX; // typeSlot of its own type, set when it joins a node
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableDelivered_ = false;
    bool destroyed_ = false;
    mutable std::shared_ptr<Component*> life_;
};

} // namespace pv
