/*
 * Creates and clears the shared cell that weak handles read, and turns changes of the enabled flag
 * into awake, onEnable and onDisable calls.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/reflection.h"
#include "platform/core/scene.h"

namespace pv {

Component::~Component() {
    // Handles may outlive the component; clearing the shared cell makes them read null instead of
    // freed memory.
    if (life_) *life_ = nullptr;
}

const std::shared_ptr<Component*>& Component::lifeCell() const {
    if (!life_) life_ = std::make_shared<Component*>(const_cast<Component*>(this));
    return life_;
}

Scene& Component::scene() const {
    return node_->scene();
}
Engine& Component::engine() const {
    return node_->scene().engine();
}

std::string_view Component::typeName() const {
    return type_ ? std::string_view(type_->name) : std::string_view();
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Until the scene is live only the flag is kept and no hook runs.
    if (!node_ || !node_->scene().isLive() || destroyed_) return;
    if (on && node_->activeInHierarchy() && !enableDelivered_) {
        if (!awoken_) {
            awoken_ = true;
            awake();
        }
        // Set before the hook, so an onEnable that disables its own component still gets its
        // onDisable.
        enableDelivered_ = true;
        onEnable();
    } else if (!on && enableDelivered_) {
        enableDelivered_ = false;
        onDisable();
    }
}

} // namespace pv
