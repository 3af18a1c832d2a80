#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/reflection.h"
#include "platform/core/scene.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace pv {

uint32_t typeSlot(std::type_index type) {
    static std::mutex lock;
    static std::unordered_map<std::type_index, uint32_t> slots;
    std::lock_guard<std::mutex> hold(lock);
    return slots.try_emplace(type, static_cast<uint32_t>(slots.size())).first->second;
}

namespace {
// Answers of dynamic_cast by (own type, asked type): 0 not asked yet, 1 no, 2 yes. Scenes are
// built on a loading thread too, so the entries are atomic; a race only asks twice.
constexpr uint32_t kSlots = 256;
std::atomic<uint8_t> derivesTable[kSlots * kSlots];
} // namespace

bool Component::derives(uint32_t query, bool (*test)(const Component&)) const {
    if (slot_ >= kSlots || query >= kSlots) return test(*this);
    std::atomic<uint8_t>& known = derivesTable[slot_ * kSlots + query];
    uint8_t v = known.load(std::memory_order_relaxed);
    if (v == 0) {
        v = test(*this) ? 2 : 1;
        known.store(v, std::memory_order_relaxed);
    }
    return v == 2;
}

Component::~Component() {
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
    if (!node_ || !node_->scene().isLive() || destroyed_) return;
    if (on && node_->activeInHierarchy() && !enableDelivered_) {
        if (!awoken_) {
            awoken_ = true;
            awake();
        }
        enableDelivered_ = true;
        onEnable();
    } else if (!on && enableDelivered_) {
        enableDelivered_ = false;
        onDisable();
    }
}

} // namespace pv
