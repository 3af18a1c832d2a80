// Handle<T>: a weak reference to a component, for anything that keeps one beyond the current
// call (event bindings, a control's target graphic). It reads as null once the component is
// marked destroyed, and stays safe to read after the component has been freed.
#pragma once

#include "platform/core/component.h"

#include <memory>
#include <type_traits>

namespace pv {

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(T* component) { reset(component); }

    void reset(T* component = nullptr) {
        static_assert(std::is_base_of_v<Component, T>);
        cell_ = component ? component->lifeCell() : nullptr;
    }
    T* get() const {
        Component* c = cell_ ? *cell_ : nullptr;
        return c && !c->isDestroyed() ? static_cast<T*>(c) : nullptr;
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    // Set once, whatever has happened to the component since.
    bool isSet() const { return cell_ != nullptr; }

private:
    std::shared_ptr<Component*> cell_;
};

} // namespace pv
